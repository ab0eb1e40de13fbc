#pragma once

#include "gui/framework/AComponent.h"
#include "gui/framework/AParameterReceptor.h"
#include "gui/framework/Transform2D.h"

#include <vector>

class GuiInterface;
class InstrumentInterface;
class MixerEnvPoint;

// The looping five-point path of the vector mixer, drawn inside the mix diamond: the unit square
// of mix positions turned by -45 degrees and shrunk about its centre, so that A, B, C and D sit
// at the left, top, right and bottom corners. The point handles are children of the page; a press
// on one selects its point here and the drag that follows moves it. While a point is dragged the
// looks hear its share of each oscillator under the editor-only indices 212..215.
class MixerEnvEditor : public AComponent, public AParameterReceptor
{
public:
    MixerEnvEditor(InstrumentInterface* model, GuiInterface* looks);
    ~MixerEnvEditor() override;

    // Appends a handle and places it from the current values of its two parameters.
    void addPoint(MixerEnvPoint* point, int xParameter, int yParameter);
    void updatePoint(int index);
    void pointPressed(int index, int px, int py, long buttons);

    void parameterChanged(int index, float value) override;
    void setHighlight(float) override {}

    void draw(CDrawContext* context, int ox, int oy) override;
    bool onMouseDown(int px, int py, long buttons) override;
    bool onMouseDrag(int px, int py, long buttons) override;
    bool onMouseUp(int px, int py, long buttons) override;

    int getSelected() const { return selected; }
    float getPointX(int index) const { return pathX[index]; }
    float getPointY(int index) const { return pathY[index]; }

    static constexpr int kPoints = 5;

private:
    // The centre of point i's handle relative to the editor's top-left corner.
    void handleOffset(int index, int& hx, int& hy) const;
    void notifyShares(float a, float b, float c, float d);

    InstrumentInterface* model;
    GuiInterface* looks;
    int selected = -1;
    std::vector<MixerEnvPoint*> points;
    float dragFactor = kNormalFactor;
    int pressX = 0;
    int pressY = 0;
    float pressValueX = 0.0f;
    float pressValueY = 0.0f;
    float pathX[kPoints] = {};
    float pathY[kPoints] = {};
    Transform2D forward;
    Transform2D inverse;

    static constexpr float kNormalFactor = 1.0f;
    static constexpr float kFineFactor = 5.0f;
};
