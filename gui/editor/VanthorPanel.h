#pragma once

#include "gui/editor/AboutListener.h"
#include "gui/editor/FxEditListener.h"
#include "gui/editor/PageChangedListener.h"
#include "gui/framework/ABitmapAnimListener.h"
#include "gui/framework/APanel.h"
#include "gui/framework/AParameterReceptor.h"

#include <string>

class ABitmapAnim;
class CBitmap;
class KeybPanel;
class VSPanel;
class Van5Panel;
class VanthorAboutWindow;
class VanthorFxEditWindow;
class VanthorGuiInterface;
class VanthorInterface;

// The root of the editor's panel tree, 1010 x 660 under the toolbar. It shows the layout of the
// synth mode (0 Van5, 1 VS, 2 Hybrid): a background picture and the mode's panels, with the
// keyboard strip in every mode. The Van5 and VS layouts hide the top 180 rows and shrink the
// window when resizing is on; a change of mode plays picture transitions when animations are
// on, the panels arriving and leaving at named frames. It also opens and closes the about
// window and the Van5 layout's effect window.
class VanthorPanel : public APanel,
                     public PageChangedListener,
                     public AParameterReceptor,
                     public ABitmapAnimListener,
                     public AboutListener,
                     public FxEditListener
{
public:
    // The four transitions: Van5 <-> Hybrid, VS <-> Hybrid, Van5 <-> VS and the Hybrid settling.
    enum Transition
    {
        kVan5Hybrid,
        kVsHybrid,
        kVan5Vs,
        kHybridSettle,
        kTransitionCount
    };

    // Becomes the frame's root; no mode is shown until the first one is applied in idle.
    VanthorPanel(AFrame* frame, VanthorInterface* model, VanthorGuiInterface* looks);
    ~VanthorPanel() override;

    // Every mode change goes through here; the next idle applies it.
    void pageChanged(int mode) override;
    void setMode(int mode, bool deferred);
    // Rows hidden above the visible area; 0 when resizing is off or the host refuses window
    // sizes. A change resizes the frame and the host window.
    void setPanelOffset(int offset);

    void idle() override;
    void drawBackground(CDrawContext* context, const CRect& rect, const CPoint& offset, int alpha) override;

    void parameterChanged(int index, float value) override;
    void setHighlight(float /*state*/) override {}

    void animationFinished(ABitmapAnim* animation) override;
    void frameReached(ABitmapAnim* animation, const std::string& name) override;

    void openAboutWindow() override;
    void closeAboutWindow() override;
    void openFxEditWindow() override;
    void closeFxEditWindow() override;

    int getMode() const { return mode; }
    int getPanelOffset() const { return offset; }
    bool isAnimating() const { return animating; }
    bool isAboutOpen() const { return aboutOpen; }
    bool isFxEditOpen() const { return fxEditOpen; }
    Van5Panel* getVan5Panel() const { return van5Panel; }
    VSPanel* getVsPanel() const { return vsPanel; }
    VSPanel* getHybridVsPanel() const { return hybridVsPanel; }
    KeybPanel* getKeybPanel() const { return keybPanel; }
    ABitmapAnim* getAnimation(Transition transition) const { return animations[transition]; }
    VanthorAboutWindow* getAboutWindow() const { return aboutWindow; }
    VanthorFxEditWindow* getFxEditWindow() const { return fxEditWindow; }

private:
    void createChildren();
    // Lets the cache release every transition frame, then has the first frames of the runs that
    // can leave the current mode decoded ahead, at idle.
    void prepareRunsFromMode();
    void hideAnimation(ABitmapAnim* animation);
    // Takes the current mode's background picture, and lets the cache release the one before.
    void showModeBackground();
    void addHybridPanels();
    void removeHybridPanels();
    void addOnce(AComponent* panel);
    // The Van5 panel's programs are enabled in the Van5 layout only.
    void showVan5Programs();
    // Starts the first run of a change and returns the panel offset it shows.
    int startTransition(int from, int to);
    void actOn(const std::string& name);
    void settle(ABitmapAnim* animation);
    void openWindow(AWindow* window, int wx, int wy);

    VanthorInterface* parameterBridge;
    VanthorGuiInterface* guiBridge;
    // Held with a reference of the panel's own.
    CBitmap* background = nullptr;
    bool backgroundCovers = false;
    Van5Panel* van5Panel = nullptr;
    VSPanel* vsPanel = nullptr;
    VSPanel* hybridVsPanel = nullptr;
    KeybPanel* keybPanel = nullptr;
    bool animationsOn = true;
    bool animating = false;
    bool programsShown = true;
    // Whether the window has shown the whole panel once: frames are decoded ahead only from then
    // on, so they do not delay the first picture.
    bool shownOnce = false;
    ABitmapAnim* animations[kTransitionCount] {};
    VanthorAboutWindow* aboutWindow = nullptr;
    bool aboutOpen = false;
    VanthorFxEditWindow* fxEditWindow = nullptr;
    bool fxEditOpen = false;
    bool resizeOn = true;
    // The host refused a window size: the whole layout shows in every mode.
    bool hostKeepsSize = false;
    bool changing = false;
    bool inIdle = false;
    // The named frame reached during the current idle pass, and the follow-up of a run that
    // ended in it; a late tick can bring both.
    std::string rangeName;
    std::string followUp;
    ABitmapAnim* finishedAnimation = nullptr;
    int mode = -1;
    int offset = -1;
    int pendingMode = 0;
    bool modePending = false;
};
