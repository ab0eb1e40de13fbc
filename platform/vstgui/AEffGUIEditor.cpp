#include "platform/vstgui/AEffGUIEditor.h"

#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/DisplayErrorTrap.h"
#include "platform/vstgui/MessagePump.h"
#include "platform/vstgui/ProtocolAtoms.h"

#include <juce_events/juce_events.h>

namespace
{

// A host call into an editor, under the display's error trap. What the host ends inside it is
// finished after the trap has gone (CallScope), so a plug-in deleted there may shut the toolkit
// down and close its display connection.
class TrappedCall : public vst::AEffEditor::CallScope
{
    const DisplayErrorTrap trap;
};

} // namespace

AEffGUIEditor::AEffGUIEditor(vst::AudioEffect* effect) : vst::AEffEditor(effect)
{
}

bool AEffGUIEditor::getRect(vst::ERect** result)
{
    if (result == nullptr)
        return false;
    *result = &rect;
    return true;
}

bool AEffGUIEditor::open(void* parentWindow)
{
    juce::MessageManager::getInstance()->setCurrentThreadAsMessageThread();
    // Every window of the editor is made while it is open: its frame in the host's window, and
    // without one the top-level windows (the Sound MAP's, menus, dialogs) all the same.
    ProtocolAtoms::make();
    systemWindow = parentWindow;
    return true;
}

void AEffGUIEditor::close()
{
    systemWindow = nullptr;
}

void AEffGUIEditor::idle()
{
    if (frame != nullptr)
        frame->idle();
}

bool AEffGUIEditor::onKeyDown(vst::VstKeyCode& keyCode)
{
    return frame != nullptr && frame->onKeyDown(keyCode) != -1;
}

bool AEffGUIEditor::onKeyUp(vst::VstKeyCode& keyCode)
{
    return frame != nullptr && frame->onKeyUp(keyCode) != -1;
}

std::unique_ptr<vst::AEffEditor::CallScope> AEffGUIEditor::enterCall()
{
    return std::make_unique<TrappedCall>();
}

void AEffGUIEditor::draw(vst::ERect* /*area*/)
{
    if (frame != nullptr)
        frame->invalidRect({0, 0, frame->getViewSize().width(), frame->getViewSize().height()});
}

void AEffGUIEditor::frameResized(int width, int height)
{
    rect.right = (int16_t)(rect.left + width);
    rect.bottom = (int16_t)(rect.top + height);
}

void AEffGUIEditor::pumpMessages()
{
    MessagePump::run();
}

void AEffGUIEditor::pumpIdleMessages()
{
    MessagePump::runForIdle();
}
