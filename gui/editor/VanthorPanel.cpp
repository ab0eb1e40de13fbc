#include "gui/editor/VanthorPanel.h"

#include "gui/editor/BridgeIndices.h"
#include "gui/editor/KeybPanel.h"
#include "gui/editor/VSPanel.h"
#include "gui/editor/Van5Panel.h"
#include "gui/editor/VanthorAboutWindow.h"
#include "gui/editor/VanthorFxEditWindow.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/editor/VanthorPanelLayout.h"
#include "gui/framework/ABitmapAnim.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/os/FreedMemory.h"
#include "platform/vstgui/ImageBlit.h"

#include <algorithm>

namespace
{

using PanelLayout = VanthorPanelLayout;

// Per mode (Van5, VS, Hybrid): its background picture and the rows it hides above it.
constexpr int kBackgrounds[] = {1001, 1002, 1000};
constexpr int kOffsets[] = {PanelLayout::kCompactOffset, PanelLayout::kCompactOffset, 0};

constexpr int kFramesPerSecond = 5;
// Frames of a run decoded before it starts: its first, drawn at once; the run decodes the next
// ones itself while that frame shows.
constexpr int kLeadFrames = 1;

// What follows the end of a run: the settling into the Hybrid layout, and the two ways out of it.
constexpr char kTrapOn[] = "trapon";
constexpr char kTrapOffVan5[] = "trapoff5";
constexpr char kTrapOffVs[] = "trapoffvs";

// In the order of VanthorPanel::Transition.
constexpr PanelLayout::TransitionStrip kStrips[] = {PanelLayout::kVan5Hybrid, PanelLayout::kVsHybrid, PanelLayout::kVan5Vs, PanelLayout::kSettle};

int lastFrame(VanthorPanel::Transition transition)
{
    return kStrips[transition].frames - 1;
}

void place(AComponent* component, const LayoutBox& box)
{
    component->setBounds(box.x, box.y, box.width, box.height);
}

} // namespace

VanthorPanel::VanthorPanel(AFrame* frame, VanthorInterface* model, VanthorGuiInterface* looks)
    : APanel(model, looks), parameterBridge(model), guiBridge(looks)
{
    setBounds(0, 0, PanelLayout::kWidth, PanelLayout::kHeight);
    if (frame != nullptr)
        frame->setRoot(this);
    createChildren();
    if (guiBridge != nullptr)
    {
        guiBridge->setPageListener(this);
        guiBridge->setAboutListener(this);
        guiBridge->setFxEditListener(this);
        for (int index : {vanthorindex::kSynthMode, vanthorindex::kAnimationsOn, vanthorindex::kResizeOn})
            guiBridge->addReceptor(index, this);
    }
    if (parameterBridge != nullptr)
    {
        animationsOn = parameterBridge->getParameter(vanthorindex::kAnimationsOn) > 0.5f;
        resizeOn = parameterBridge->getParameter(vanthorindex::kResizeOn) > 0.5f;
    }
}

VanthorPanel::~VanthorPanel()
{
    if (guiBridge != nullptr)
    {
        for (int index : {vanthorindex::kSynthMode, vanthorindex::kAnimationsOn, vanthorindex::kResizeOn})
            guiBridge->removeReceptor(index, this);
        guiBridge->setPageListener(nullptr);
        guiBridge->setAboutListener(nullptr);
        guiBridge->setFxEditListener(nullptr);
    }
    closeAboutWindow();
    closeFxEditWindow();
    removeAll();
    delete van5Panel;
    delete hybridVsPanel;
    delete vsPanel;
    delete keybPanel;
    bool framesHeld = false;
    for (ABitmapAnim* animation : animations)
    {
        framesHeld = animation->release() || framesHeld;
        delete animation;
    }
    // The transition frames the animations held go back to the system with them.
    if (framesHeld)
        os::returnFreedMemory();
    delete aboutWindow;
    delete fxEditWindow;
    if (background != nullptr)
        background->forget();
}

void VanthorPanel::createChildren()
{
    van5Panel = new Van5Panel(parameterBridge, guiBridge, PanelLayout::kVan5Panel.x, PanelLayout::kVan5Panel.y);
    vsPanel = new VSPanel(parameterBridge, guiBridge, PanelLayout::kVsPanel.x, PanelLayout::kVsPanel.y, false);
    hybridVsPanel = new VSPanel(parameterBridge, guiBridge, PanelLayout::kHybridVsPanel.x, PanelLayout::kHybridVsPanel.y, true);
    keybPanel = new KeybPanel(parameterBridge, guiBridge, PanelLayout::kKeyboardPanel.x, PanelLayout::kKeyboardPanel.y);
    place(van5Panel, PanelLayout::kVan5Panel);
    place(vsPanel, PanelLayout::kVsPanel);
    place(hybridVsPanel, PanelLayout::kHybridVsPanel);
    place(keybPanel, PanelLayout::kKeyboardPanel);

    for (int t = 0; t < kTransitionCount; ++t)
    {
        const PanelLayout::TransitionStrip& strip = kStrips[t];
        auto* animation = new ABitmapAnim(strip.firstId, strip.frames);
        place(animation, PanelLayout::kTransition);
        animation->addListener(this);
        animation->setFps(kFramesPerSecond);
        animation->setStepMode(true);
        for (int n = 0; n < strip.nameCount; ++n)
            animation->setFrameName(strip.names[n].frame, strip.names[n].name);
        animations[t] = animation;
        add(animation);
        animation->setVisible(false);
    }

    aboutWindow = new VanthorAboutWindow(parameterBridge, guiBridge);
    fxEditWindow = new VanthorFxEditWindow(parameterBridge, guiBridge);
}

void VanthorPanel::prepareRunsFromMode()
{
    bool framesHeld = false;
    for (ABitmapAnim* animation : animations)
        framesHeld = animation->release() || framesHeld;
    // Handing pages back costs the next allocations their faults: only when frames went.
    if (framesHeld)
        os::returnFreedMemory();
    if (!animationsOn || mode < 0)
        return;
    // The first frames of every run that can leave this mode; a run decodes the rest itself.
    switch (mode)
    {
    case 0:
        animations[kVan5Vs]->preload(lastFrame(kVan5Vs), -1, kLeadFrames);
        animations[kVan5Hybrid]->preload(0, 1, kLeadFrames);
        break;
    case 1:
        animations[kVan5Vs]->preload(0, 1, kLeadFrames);
        animations[kVsHybrid]->preload(lastFrame(kVsHybrid), -1, kLeadFrames);
        break;
    default:
        animations[kHybridSettle]->preload(lastFrame(kHybridSettle), -1, kLeadFrames);
        break;
    }
}

void VanthorPanel::hideAnimation(ABitmapAnim* animation)
{
    animation->setVisible(false);
    animation->release();
}

void VanthorPanel::showVan5Programs()
{
    // While a transition runs the Van5 panel shows the programs as the layout it lies in does:
    // not under the Hybrid's upper panel.
    const bool enabled = animating ? !contains(hybridVsPanel) : mode == 0;
    if (enabled != programsShown)
    {
        programsShown = enabled;
        van5Panel->setProgrammerEnabled(enabled);
    }
}

void VanthorPanel::addOnce(AComponent* panel)
{
    if (!contains(panel))
        add(panel);
}

void VanthorPanel::pageChanged(int newMode)
{
    pendingMode = std::clamp(newMode, 0, 2);
    modePending = true;
}

void VanthorPanel::parameterChanged(int index, float value)
{
    switch (index)
    {
    case vanthorindex::kSynthMode:
        // A corrupt chunk may carry any value here; the engine plays the nearest mode, and so
        // does the panel.
        pageChanged(vanthorindex::choiceOf(value, 0, 2));
        break;
    case vanthorindex::kAnimationsOn:
    {
        const bool on = value > 0.5f;
        if (on == animationsOn)
            break;
        animationsOn = on;
        // A running transition finishes as it began; the frames follow at its end.
        if (!animating)
            prepareRunsFromMode();
        break;
    }
    case vanthorindex::kResizeOn:
        resizeOn = value > 0.5f;
        break;
    default:
        break;
    }
}

void VanthorPanel::showModeBackground()
{
    // Only the picture of the mode shown stays decoded: each is as large as the panel. The panel
    // holds a reference of its own, as another editor may show the picture the cache lets go.
    const int id = kBackgrounds[mode];
    if (background != nullptr && background->getResourceId() != id)
    {
        BitmapCache::release(background->getResourceId());
        exchangeReference(background, static_cast<CBitmap*>(nullptr));
    }
    exchangeReference(background, BitmapCache::getBitmap(id));
    // An opaque picture of the panel's size hides the fill under it, which can then be left out.
    const juce::Image& image = background->getImage();
    backgroundCovers =
        image.isValid() && image.getWidth() >= width && image.getHeight() >= height && imageblit::isOpaque(image);
}

void VanthorPanel::addHybridPanels()
{
    add(hybridVsPanel);
    add(van5Panel);
}

void VanthorPanel::removeHybridPanels()
{
    remove(hybridVsPanel);
    remove(van5Panel);
}

void VanthorPanel::setMode(int newMode, bool deferred)
{
    // Inside an idle pass the change waits for the next one.
    if (deferred || inIdle)
    {
        pageChanged(newMode);
        return;
    }
    newMode = std::clamp(newMode, 0, 2);
    if (newMode == mode)
        return;
    changing = true;
    closeAboutWindow();
    closeFxEditWindow();
    removeAll();
    const int oldMode = mode;
    int newOffset = offset;
    if (!animationsOn || oldMode < 0)
    {
        mode = newMode;
        if (mode == 0)
            add(van5Panel);
        else if (mode == 1)
            add(vsPanel);
        else
            addHybridPanels();
        add(keybPanel);
        showModeBackground();
        newOffset = kOffsets[mode];
        prepareRunsFromMode();
    }
    else
    {
        newOffset = startTransition(oldMode, newMode);
        mode = newMode;
    }
    showVan5Programs();
    changing = false;
    invalidate();
    // The window changes size once the new content is in place, so the rows it gains are drawn
    // in the same pass.
    setPanelOffset(newOffset);
}

int VanthorPanel::startTransition(int from, int to)
{
    for (ABitmapAnim* animation : animations)
        add(animation);
    animating = true;
    add(keybPanel);
    ABitmapAnim* van5Hybrid = animations[kVan5Hybrid];
    ABitmapAnim* van5Vs = animations[kVan5Vs];
    ABitmapAnim* vsHybrid = animations[kVsHybrid];
    ABitmapAnim* hybridSettle = animations[kHybridSettle];
    // The runs of this change: the first starts now, the second follows it.
    ABitmapAnim* first = nullptr;
    ABitmapAnim* second = nullptr;
    int newOffset = offset;
    if (from == 0 && to == 1)
    {
        newOffset = PanelLayout::kCompactOffset;
        first = van5Vs;
        add(van5Panel);
        van5Vs->play(lastFrame(kVan5Vs), lastFrame(kVan5Vs), -1);
    }
    else if (from == 0 && to == 2)
    {
        newOffset = 0;
        first = van5Hybrid;
        second = hybridSettle;
        add(van5Panel);
        van5Hybrid->play(0, lastFrame(kVan5Hybrid), 1);
        hybridSettle->preload(0, 1, kLeadFrames);
    }
    else if (from == 1 && to == 0)
    {
        first = van5Vs;
        add(vsPanel);
        van5Vs->play(0, lastFrame(kVan5Vs), 1);
    }
    else if (from == 1 && to == 2)
    {
        newOffset = 0;
        first = vsHybrid;
        second = hybridSettle;
        add(vsPanel);
        vsHybrid->play(lastFrame(kVsHybrid), lastFrame(kVsHybrid), -1);
        hybridSettle->preload(0, 1, kLeadFrames);
    }
    else
    {
        first = hybridSettle;
        second = to == 0 ? van5Hybrid : vsHybrid;
        addHybridPanels();
        hybridSettle->play(lastFrame(kHybridSettle), lastFrame(kHybridSettle), -1);
        if (to == 0)
            van5Hybrid->preload(lastFrame(kVan5Hybrid), -1, kLeadFrames);
        else
            vsHybrid->preload(0, 1, kLeadFrames);
    }
    first->setVisible(true);
    // What this change will not show leaves the cache; a run still going keeps its frames.
    for (ABitmapAnim* animation : animations)
        if (animation != first && animation != second && !animation->isPlaying())
            animation->release();
    return newOffset;
}

void VanthorPanel::idle()
{
    if (modePending)
    {
        modePending = false;
        setMode(pendingMode, false);
    }
    if (changing)
        return;
    inIdle = true;
    finishedAnimation = nullptr;
    rangeName.clear();
    followUp.clear();
    // What the last pass drew: the whole panel once the window has shown it.
    shownOnce = shownOnce || isDrawn();
    APanel::idle();
    // Animations off the child list still decode the frames of the runs that can come next,
    // once the window has shown the panel.
    for (ABitmapAnim* animation : animations)
        if (shownOnce && !contains(animation))
            animation->idle();
    // A late tick can end a run and reach its last frame together: the frame's panels come
    // first, then what follows the run.
    actOn(rangeName);
    actOn(followUp);
    if (!rangeName.empty() || !followUp.empty())
        showVan5Programs();
    if (finishedAnimation != nullptr && animating)
        hideAnimation(finishedAnimation);
    else if (finishedAnimation != nullptr)
        settle(finishedAnimation);
    inIdle = false;
}

void VanthorPanel::actOn(const std::string& name)
{
    ABitmapAnim* van5Hybrid = animations[kVan5Hybrid];
    ABitmapAnim* vsHybrid = animations[kVsHybrid];
    ABitmapAnim* hybridSettle = animations[kHybridSettle];
    if (name == kTrapOn)
    {
        hideAnimation(van5Hybrid);
        hideAnimation(vsHybrid);
        // Taken out and put back, so they lie above the animations.
        removeHybridPanels();
        addHybridPanels();
        hybridSettle->setVisible(true);
        hybridSettle->play(0, lastFrame(kHybridSettle), 1);
    }
    else if (name == kTrapOffVan5)
    {
        hideAnimation(hybridSettle);
        van5Hybrid->play(lastFrame(kVan5Hybrid), lastFrame(kVan5Hybrid), -1);
        van5Hybrid->setVisible(true);
        addOnce(hybridVsPanel);
        addOnce(van5Panel);
    }
    else if (name == kTrapOffVs)
    {
        // The Hybrid panels stay on the run's first frame.
        hideAnimation(hybridSettle);
        vsHybrid->setVisible(true);
        vsHybrid->play(0, lastFrame(kVsHybrid), 1);
    }
    else if (name == PanelLayout::kAddVan5)
    {
        if (mode == 0)
            addOnce(van5Panel);
    }
    else if (name == PanelLayout::kRemoveVan5)
        remove(van5Panel);
    else if (name == PanelLayout::kAddHybrid)
    {
        if (mode == 2)
        {
            addOnce(hybridVsPanel);
            addOnce(van5Panel);
        }
    }
    else if (name == PanelLayout::kRemoveHybrid)
        removeHybridPanels();
    else if (name == PanelLayout::kRemoveHybridVs)
        remove(hybridVsPanel);
    else if (name == PanelLayout::kAddVs)
    {
        if (mode == 1)
            addOnce(vsPanel);
    }
    else if (name == PanelLayout::kRemoveVs)
        remove(vsPanel);
}

void VanthorPanel::settle(ABitmapAnim* animation)
{
    animation->setVisible(false);
    if (mode == 1)
        addOnce(vsPanel);
    showVan5Programs();
    showModeBackground();
    invalidate();
    setPanelOffset(kOffsets[mode]);
    prepareRunsFromMode();
}

void VanthorPanel::animationFinished(ABitmapAnim* animation)
{
    const bool intoHybrid = animation == animations[kVan5Hybrid] || animation == animations[kVsHybrid];
    const bool outOfHybrid = animation == animations[kHybridSettle];
    if (intoHybrid && mode == 2)
        followUp = kTrapOn;
    else if (outOfHybrid && mode == 0)
        followUp = kTrapOffVan5;
    else if (outOfHybrid && mode == 1)
        followUp = kTrapOffVs;
    else
    {
        // After a change during a transition two runs can overlap: the layout settles when the
        // last of them ends.
        finishedAnimation = animation;
        animating = std::any_of(std::begin(animations), std::end(animations),
                                [animation](ABitmapAnim* other) { return other != animation && other->isPlaying(); });
    }
}

void VanthorPanel::frameReached(ABitmapAnim* /*animation*/, const std::string& name)
{
    rangeName = name;
}

void VanthorPanel::drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha)
{
    if (!backgroundCovers || alpha != 255)
    {
        context->setFillColor(kBlackCColor);
        context->fillRect(rect);
    }
    if (background != nullptr)
        background->drawAlphaBlend(context, rect, {offset.h + x, offset.v + y}, static_cast<unsigned char>(alpha));
    if (!animating)
        return;
    // During a transition the animation frame under a panel is its background, so what the panel
    // redraws is drawn on the frame once, not over its last drawing.
    for (AComponent* child : getChildren())
        for (ABitmapAnim* animation : animations)
            if (child == animation && animation->isShown())
                animation->drawFramePart(context, rect, {offset.h + x - animation->getX(), offset.v + y - animation->getY()},
                                              alpha);
}

void VanthorPanel::setPanelOffset(int newOffset)
{
    if (!resizeOn || hostKeepsSize)
        newOffset = 0;
    if (newOffset == offset)
        return;
    if (frame != nullptr && !frame->setSize(width, height - newOffset, newOffset))
    {
        // The host keeps its window as it is: the panel shows what the frame shows, and from
        // then on the whole layout, as with resizing off, without asking again.
        hostKeepsSize = true;
        offset = frame->getViewOffset();
        return;
    }
    offset = newOffset;
}

void VanthorPanel::openWindow(AWindow* window, int wx, int wy)
{
    window->setPosition(wx, wy);
    add(window);
}

void VanthorPanel::openAboutWindow()
{
    if (aboutOpen)
    {
        closeAboutWindow();
        return;
    }
    closeFxEditWindow();
    openWindow(aboutWindow, (width - aboutWindow->getWidth()) / 2, (height - aboutWindow->getHeight()) / 2);
    aboutWindow->restartCredits();
    aboutOpen = true;
    moveFocusTo(aboutWindow);
}

void VanthorPanel::closeAboutWindow()
{
    if (!aboutOpen)
        return;
    remove(aboutWindow);
    invalidate();
    aboutOpen = false;
}

void VanthorPanel::openFxEditWindow()
{
    switch (mode)
    {
    case 0:
        if (fxEditOpen)
        {
            closeFxEditWindow();
            return;
        }
        closeAboutWindow();
        // Centred between the wood cheeks, at the top of the rows the window shows.
        openWindow(fxEditWindow, (width - fxEditWindow->getWidth()) / 2, std::max(offset, 0));
        fxEditOpen = true;
        moveFocusTo(fxEditWindow);
        break;
    case 1:
        vsPanel->showEffectTab();
        break;
    case 2:
        hybridVsPanel->showEffectTab();
        break;
    default:
        break;
    }
}

void VanthorPanel::closeFxEditWindow()
{
    if (!fxEditOpen)
        return;
    remove(fxEditWindow);
    invalidate();
    fxEditOpen = false;
}
