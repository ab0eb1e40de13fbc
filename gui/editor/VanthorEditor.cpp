#include "gui/editor/VanthorEditor.h"

#include "plugin/VanthorV.h"

#include <juce_gui_basics/juce_gui_basics.h>

VanthorEditor::VanthorEditor(VanthorV* plugin) : vst::AEffEditor(plugin), plugin(plugin)
{
    const int height = kHeight + (plugin->wantsEditorOffset() ? kOffsetHeight : 0);
    rect = {0, 0, (int16_t)height, (int16_t)kWidth};
    plugin->setEditor(this);
}

VanthorEditor::~VanthorEditor()
{
    close();
}

bool VanthorEditor::getRect(vst::ERect** result)
{
    *result = &rect;
    return true;
}

bool VanthorEditor::open(void* parentWindow)
{
    AEffEditor::open(parentWindow);
    closing = false;
    window = std::make_unique<juce::Component>("Vanthor-V2");
    window->setOpaque(true);
    int x = 0;
    int y = 0;
    plugin->getViewPosition(x, y);
    window->setBounds(x, y + (plugin->wantsEditorOffset() ? kOffsetHeight : 0), kWidth, kHeight);
    window->addToDesktop(0, parentWindow);
    window->setVisible(true);
    guiOpen = true;
    return true;
}

void VanthorEditor::close()
{
    closing = true;
    guiOpen = false;
    window.reset();
    plugin->flushPreferences();
    AEffEditor::close();
}

void VanthorEditor::idle()
{
    // The host's UI thread is JUCE's message thread while the editor is open: pump its queue
    // before the editor's own idle work.
    if (guiOpen && juce::MessageManager::getInstanceWithoutCreating() != nullptr)
        juce::MessageManager::getInstance()->runDispatchLoopUntil(0);
    plugin->processAssignmentRequests();
}

bool VanthorEditor::onWheel(float /*distance*/)
{
    return false;
}

void VanthorEditor::setParameter(int /*index*/, float /*value*/)
{
}

void VanthorEditor::setIntParameter(int /*index*/, int /*value*/)
{
}

void VanthorEditor::noteOn(int note)
{
    if (note >= 0 && note < 128)
        litKeys[note] = true;
}

void VanthorEditor::noteOff(int note)
{
    if (note == -1)
        for (auto& key : litKeys)
            key = false;
    else if (note >= 0 && note < 128)
        litKeys[note] = false;
}

bool VanthorEditor::isKeyLit(int note) const
{
    return note >= 0 && note < 128 && litKeys[note].load();
}

void VanthorEditor::showMidiChannel(int /*channel*/)
{
}

void VanthorEditor::refreshPresetDisplay()
{
}
