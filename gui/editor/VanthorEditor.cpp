#include "gui/editor/VanthorEditor.h"

#include "gui/editor/BridgeIndices.h"
#include "gui/editor/VanthorBar.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorPanel.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/BitmapCache.h"
#include "platform/os/FreedMemory.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/DisplayErrorTrap.h"
#include "plugin/GuiUtilities.h"
#include "plugin/VanthorV.h"
#include "presets/FileDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace
{

constexpr int kHighlightBase = 100000;
constexpr int kToolbarBitmap = 128;
// Redraw passes run at most once every 34 ms.
constexpr int64_t kRedrawInterval = 33;

// The parts of a closed editor's window, torn down together under the display's error trap (the
// host's window may be gone): menus, dialogs and modal windows first (a dialog closed here answers
// as cancelled), then the tree, then the frame, and the last editor to close lets every picture go,
// and the heap gives their pages back.
class ClosedVanthorWindow : public vst::AEffEditor::Leftover
{
public:
    ClosedVanthorWindow(CFrame* frame, AFrame* aframe, VanthorBar* toolbar,
                        std::unique_ptr<VanthorInterface> parameterBridge,
                        std::unique_ptr<VanthorGuiInterface> guiInterface)
        : frame(frame), aframe(aframe), toolbar(toolbar), parameterBridge(std::move(parameterBridge)),
          guiInterface(std::move(guiInterface))
    {
    }

    ~ClosedVanthorWindow() override
    {
        const DisplayErrorTrap trap;
        juce::PopupMenu::dismissAllActiveMenus();
        FileDialogs::get().closeAll();
        if (auto* modal = juce::ModalComponentManager::getInstanceWithoutCreating())
            modal->cancelAllModalComponents();
        if (aframe != nullptr)
        {
            // The learn window hangs in the panel tree: it goes before the tree does.
            if (parameterBridge != nullptr)
                parameterBridge->closeMidiLearnWindow();
            aframe->close();
            frame->removeView(toolbar, false);
            frame->removeView(aframe, false);
            toolbar->forget();
            aframe->forget();
        }
        parameterBridge.reset();
        guiInterface.reset();
        frame->forget();
        AEffGUIEditor::pumpMessages();
        if (BitmapCache::removeUser())
            os::returnFreedMemory();
    }

    ClosedVanthorWindow(const ClosedVanthorWindow&) = delete;
    ClosedVanthorWindow& operator=(const ClosedVanthorWindow&) = delete;

private:
    CFrame* frame;
    AFrame* aframe;
    VanthorBar* toolbar;
    std::unique_ptr<VanthorInterface> parameterBridge;
    std::unique_ptr<VanthorGuiInterface> guiInterface;
};

} // namespace

VanthorEditorInterface* createVanthorEditor(VanthorV* plugin)
{
    return new VanthorEditor(plugin);
}

VanthorEditor::VanthorEditor(VanthorV* plugin) : AEffGUIEditor(plugin), plugin(plugin)
{
    const int height = kHeight + (plugin->wantsEditorOffset() ? kOffsetHeight : 0);
    rect = {0, 0, (int16_t)height, (int16_t)kWidth};
    plugin->setEditor(this);
}

VanthorEditor::~VanthorEditor()
{
    // A plug-in that goes with its editor open closes the windows outside the host's calls into
    // the editor: under the same error trap as those. One whose editor is closed has no window
    // left and makes no request of the display. No window's code is below (a plug-in the host
    // closes inside one of its calls is deleted once the calls have ended), so the windows go now,
    // with the plug-in.
    const auto scope = frame != nullptr ? enterCall() : nullptr;
    const auto window = closeWindow();
}

bool VanthorEditor::open(void* parentWindow)
{
    AEffGUIEditor::open(parentWindow);
    // The pictures stay decoded while any editor of the process is open.
    BitmapCache::addUser();
    editorThread = juce::Thread::getCurrentThreadId();
    // What waited for a window that closed is not shown in the new one.
    echoes.clear();
    if (parameterBridge == nullptr)
        parameterBridge = std::make_unique<VanthorInterface>(plugin);
    if (guiInterface == nullptr)
        guiInterface = std::make_unique<VanthorGuiInterface>();
    parameterBridge->setGuiInterface(guiInterface.get());
    guiInterface->setInstrumentInterface(parameterBridge.get());
    // A corrupt chunk may carry any mode value: the panel shows the nearest mode, as the engine plays it.
    pendingMode = vanthorindex::choiceOf(parameterBridge->getParameter(vanthorindex::kSynthMode), 0, 2);

    int x = 0;
    int y = 0;
    plugin->getViewPosition(x, y);
    if (plugin->wantsEditorOffset())
        y = kOffsetHeight;
    frame = new CFrame({x, y, x + kWidth, y + kHeight}, parentWindow, this);
    aframe = new AFrame({x, y + kToolbarHeight, x + kWidth, y + kHeight}, this, 0, nullptr, {0, 0}, frame,
                        parameterBridge.get(), guiInterface.get());
    aframe->setFrame(frame);
    toolbar = new VanthorBar({x, y, x + kWidth, y + kToolbarHeight}, frame, BitmapCache::getBitmap(kToolbarBitmap),
                             parameterBridge.get(), guiInterface.get());
    auto* panel = new VanthorPanel(aframe, parameterBridge.get(), guiInterface.get());
    panel->setBounds(0, 0, kWidth, kHeight - kToolbarHeight);
    frame->addView(toolbar);
    frame->addView(aframe);
    modeChangePending = true;
    closing = false;
    guiOpen = true;
    return true;
}

void VanthorEditor::close()
{
    // The code of the window that called the host, if it did, finishes on the parts it holds,
    // whichever thread the close comes from.
    if (auto window = closeWindow())
        finishAfterCalls(std::move(window));
}

std::unique_ptr<vst::AEffEditor::Leftover> VanthorEditor::closeWindow()
{
    closing = true;
    guiOpen = false;
    AEffGUIEditor::close();
    std::unique_ptr<Leftover> window;
    if (frame != nullptr)
    {
        window = std::make_unique<ClosedVanthorWindow>(frame, aframe, toolbar, std::move(parameterBridge),
                                                       std::move(guiInterface));
        frame = nullptr;
        aframe = nullptr;
        toolbar = nullptr;
    }
    modeChangePending = false;
    echoes.clear();
    plugin->flushPreferences();
    closing = false;
    return window;
}

void VanthorEditor::idle()
{
    if (closing)
        return;
    if (guiOpen)
    {
        editorThread = juce::Thread::getCurrentThreadId();
        pumpIdleMessages();
        drainEchoes();
        plugin->tellUnreadPreset();
    }
    // Learn results from the audio thread are completed before the pass, so the learn window
    // shows them in the same idle.
    plugin->processAssignmentRequests();
    // The clock is wall time: a step back makes the pass due rather than holding it.
    const int64_t now = getTimeMs();
    const int64_t since = now - lastRedrawTime;
    const bool due = lastRedrawTime < 0 || since > kRedrawInterval || since < 0;
    if (aframe != nullptr && frame != nullptr)
    {
        CPoint mouse;
        frame->getCurrentMouseLocation(mouse);
        int hostX = 0;
        int hostY = 0;
        if (frame->getPosition(hostX, hostY))
            aframe->notifyHostPosition(hostX, hostY);
        if (due && aframe->isVisible())
            aframe->idleAt(mouse.h, mouse.v);
        if (toolbar != nullptr)
            toolbar->idle();
    }
    if (due)
        lastRedrawTime = now;

    if (modeChangePending)
    {
        modeChangePending = false;
        if (VanthorPanel* panel = getPanel())
            panel->pageChanged(pendingMode);
    }
    AEffGUIEditor::idle();
}

VanthorPanel* VanthorEditor::getPanel() const
{
    // Read from the frame each time, so no pointer outlives the tree it points into.
    return aframe != nullptr ? dynamic_cast<VanthorPanel*>(aframe->getRoot()) : nullptr;
}

bool VanthorEditor::onKeyDown(vst::VstKeyCode& keyCode)
{
    return !closing && aframe != nullptr && aframe->onKeyDown(static_cast<const vst::VstKeyCode&>(keyCode));
}

bool VanthorEditor::onWheel(float /*distance*/)
{
    return false;
}

void VanthorEditor::draw(vst::ERect* area)
{
    if (aframe != nullptr)
        AEffGUIEditor::draw(area);
}

void VanthorEditor::valueChanged(CControl* /*control*/)
{
}

bool VanthorEditor::onEditorThread() const
{
    return juce::Thread::getCurrentThreadId() == editorThread.load();
}

void VanthorEditor::dispatchParameter(int index, float value)
{
    if (guiInterface == nullptr)
        return;
    if (index >= kHighlightBase)
        guiInterface->highlightChanged(index - kHighlightBase, value);
    else
        guiInterface->parameterChanged(index, value);
}

void VanthorEditor::drainEchoes()
{
    echoes.drain([this](int index, float value) { dispatchParameter(index, value); },
                 [this](int index, int value) {
                     if (guiInterface != nullptr)
                         guiInterface->intParameterChanged(index, value);
                 },
                 [this](int parameter, float colour) { dispatchParameter(kHighlightBase + parameter, colour); },
                 [this](int note, int velocity) { dispatchNote(note, velocity); },
                 [this] {
                     if (guiInterface != nullptr)
                         guiInterface->notifyPresetChanged();
                 });
}

void VanthorEditor::dispatchNote(int note, int velocity)
{
    if (guiInterface == nullptr)
        return;
    if (velocity > 0)
        guiInterface->showNoteOn(note, velocity);
    else
        guiInterface->showNoteOff(note);
}

void VanthorEditor::setParameter(int index, float value)
{
    if (closing || !guiOpen)
        return;
    if (onEditorThread())
    {
        // Shown at once, a change may make, show or hide a window (the Sound MAP's): the host's
        // call is then one into the editor's windows, under the same error trap.
        const auto scope = enterCall();
        dispatchParameter(index, value);
    }
    else if (index >= kHighlightBase)
        echoes.postHighlight(index - kHighlightBase, value);
    else
        echoes.postValue(index, value);
}

void VanthorEditor::setIntParameter(int index, int value)
{
    if (closing || !guiOpen)
        return;
    if (!onEditorThread())
        echoes.postInt(index, value);
    else if (guiInterface != nullptr)
        guiInterface->intParameterChanged(index, value);
}

void VanthorEditor::noteOn(int note, int velocity)
{
    if (closing || !guiOpen)
        return;
    if (onEditorThread())
        dispatchNote(note, velocity);
    else
        echoes.postNote(note, velocity);
}

void VanthorEditor::noteOff(int note)
{
    if (closing || !guiOpen)
        return;
    if (onEditorThread())
        dispatchNote(note, 0);
    else
        echoes.postNote(note, 0);
}

void VanthorEditor::showMidiChannel(int channel)
{
    setParameter(vanthorindex::kMidiChannel, (float)channel);
}

void VanthorEditor::closeSoundMap()
{
    if (toolbar != nullptr)
        toolbar->closeSoundMapWindow();
}

void VanthorEditor::refreshPresetDisplay()
{
    if (closing || !guiOpen)
        return;
    if (!onEditorThread())
        echoes.postRefresh();
    else if (guiInterface != nullptr)
        guiInterface->notifyPresetChanged();
}
