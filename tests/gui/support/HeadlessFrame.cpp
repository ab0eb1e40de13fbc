/*
 * Runs a panel tree in a CFrame that is given no window. Mouse points go straight into the
 * CFrame's handlers, and idle ticks the panel frame before the CFrame, so changes made by the
 * first are there when the second redraws. render and pixel tick first, so their pictures include
 * what the test has just changed.
 */
#include "tests/gui/support/HeadlessFrame.h"

#include "gui/framework/AFrame.h"
#include "gui/framework/APanel.h"

// The rectangles are given by their edges: with top 20 and height 100 the panel frame is 80 rows
// high. The CFrame must be built first because the panel frame receives it; the member order in
// the class ensures that.
HeadlessFrame::HeadlessFrame(int width, int height, int top, InstrumentInterface* model, GuiInterface* looks)
    : cframe(new CFrame({0, 0, width, height}, nullptr, nullptr)),
      panelFrame(new AFrame({0, top, width, height}, nullptr, 0, nullptr, {0, 0}, cframe, model, looks))
{
    cframe->addView(panelFrame);
}

HeadlessFrame::~HeadlessFrame()
{
    // The panel frame is closed while the CFrame that holds it still exists; forget then gives up
    // this object's reference to the CFrame.
    panelFrame->close();
    cframe->forget();
}

void HeadlessFrame::setRoot(APanel* root)
{
    panelFrame->setRoot(root);
    panelFrame->setDirty(true);
}

void HeadlessFrame::mouseDown(int x, int y, long buttons)
{
    CPoint where {x, y};
    lastMouse = where;
    cframe->onMouseDown(where, buttons);
}

void HeadlessFrame::mouseMove(int x, int y, long buttons)
{
    CPoint where {x, y};
    lastMouse = where;
    cframe->onMouseMoved(where, buttons);
}

void HeadlessFrame::mouseUp(int x, int y, long buttons)
{
    CPoint where {x, y};
    lastMouse = where;
    cframe->onMouseUp(where, buttons);
}

void HeadlessFrame::click(int x, int y, long buttons)
{
    mouseDown(x, y, buttons);
    mouseUp(x, y, buttons);
}

void HeadlessFrame::idle()
{
    CPoint mouse;
    cframe->getCurrentMouseLocation(mouse);
    panelFrame->idleAt(mouse.h, mouse.v);
    cframe->idle();
}

const juce::Image& HeadlessFrame::render()
{
    idle();
    return cframe->render();
}

CColor HeadlessFrame::pixel(int x, int y)
{
    // Each call runs a whole tick; to compare several pixels of one picture, call render once and
    // use pixelOf on it.
    return pixelOf(render(), x, y);
}

CColor pixelOf(const juce::Image& image, int x, int y)
{
    const juce::Colour colour = image.getPixelAt(x, y);
    return {colour.getRed(), colour.getGreen(), colour.getBlue(), colour.getAlpha()};
}

juce::File writeTestPicture(const juce::Image& image, const juce::String& name)
{
    const juce::File folder(VANTHOR_TEST_OUTPUT_DIR);
    folder.createDirectory();
    const juce::File file = folder.getChildFile(name + ".png");
    // A JUCE file stream appends to an existing file, so the picture of an earlier run has to go
    // first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
    return file;
}

bool samePixels(const juce::Image& a, const juce::Image& b)
{
    // Equal sizes are settled first, so the loops stay inside both images.
    if (a.getWidth() != b.getWidth() || a.getHeight() != b.getHeight())
        return false;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt(x, y).getARGB() != b.getPixelAt(x, y).getARGB())
                return false;
    return true;
}
