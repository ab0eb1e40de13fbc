#pragma once

#include "gui/framework/AParameterReceptor.h"
#include "gui/framework/ScrollablePane.h"

class CBitmap;
class GuiInterface;
class InstrumentInterface;

// The graphic editor of a five-point rate/level envelope: P0 at time 0, each next point one
// segment time further, a fixed sustain stretch before the release, whose end P4 is reached by
// a curve. Dragging a point changes the time of the segment ending there (x) and its level
// (y); the page's loop range is marked above the picture. In MIDI-learn mode a press picks the
// parameter to learn. A compact editor draws a framed picture without handles or marker
// pictures, and is edited exactly as a full one.
class EnvEditor : public ScrollablePane, public AParameterReceptor
{
public:
    static constexpr int kRates = 4;
    static constexpr int kLevels = 5;

    // Level parameters of -1 stand for a level that stays 0.
    EnvEditor(InstrumentInterface* model, GuiInterface* looks, int width, int height, const int (&rates)[kRates],
              const int (&levels)[kLevels], int loopParameter);
    ~EnvEditor() override;

    void parameterChanged(int index, float value) override;
    void setHighlight(float) override {}

    void drawWorld(float xLeft, float xRight, float yBottom, float yTop, int viewPixelsX, int viewPixelsY) override;
    bool onWorldMouseDown(float wx, float wy, long buttons) override;
    bool onWorldMouseUp(float wx, float wy, long buttons) override;
    bool onWorldMouseHover(float wx, float wy, long buttons) override;
    bool onWorldMouseDrag(float wx, float wy) override;

    // The point (1..5 for P0..P4) nearest to a world position, the lower one on a tie; -1 when
    // the nearest lies further than 0.1.
    int pointAt(float wx, float wy) const;
    // Selects the point under a press and sends its parameters again; false when none is near.
    bool pickPoint(float wx, float wy);

    void setCompact(bool state) { compact = state; }
    bool isCompact() const { return compact; }
    int getSelected() const { return selected; }
    float getPointX(int i) const { return pointX[i]; }
    float getPointY(int i) const { return pointY[i]; }
    float getDragFactor() const { return dragFactor; }

    static constexpr float kSustainGap = 0.2f;

private:
    void updatePoints();
    void drawRelease();
    void drawLoopMarkers();
    // Writes a value clamped into the parameter range; nothing for a missing parameter.
    void write(int parameter, float value);
    void learnAt(float wx, float wy, long buttons);

    InstrumentInterface* model;
    GuiInterface* looks;
    CBitmap* handles[kLevels];
    CBitmap* loopEnd;
    CBitmap* loopStart;
    float dragFactor = kNormalFactor;
    float pressX = 0.0f;
    float pressY = 0.0f;
    float pressTime = 0.0f;
    float pressLevel = 0.0f;
    int rateParameters[kRates];
    int loopParameter;
    int levelParameters[kLevels];
    int loopMode = 0;
    float rates[kRates] = {};
    float pointX[kLevels] = {};
    float pointY[kLevels] = {};
    int selected = -1;
    bool compact = false;

    static constexpr float kNormalFactor = 1.0f;
    static constexpr float kFineFactor = 5.0f;
};
