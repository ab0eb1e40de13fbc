/*
 * Turns mouse gestures into blended sounds. attach must run first: it resets the slots, links the
 * engine to the support object and creates the arrow overlay. A press or drag goes through
 * morphAt, which weighs the filled slots by their nearness and lets the engine blend them into the
 * work record. A press then sends that whole record to the plug-in, while a drag sends only the
 * live parameters. On release the overlay gives way to one arrow, which paintOverlay draws from
 * the stored press and end points.
 */
#include "soundmap/CMorpherUtil.h"

#include "presets/ISoundMapSupport.h"
#include "presets/ProcessLockScope.h"

#include <algorithm>
#include <cmath>

namespace
{

constexpr float kOverlayThickness = 3.0f;
const juce::Colour kOverlayColour(0, 255, 255);

// The name and the path of a record are zero-filled: a blend never claims a preset file.
void clearNameAndPath(ProgramRecord& record)
{
    unsigned char* bytes = record.data();
    std::fill_n(bytes + ProgramRecord::kProgramNameOffset, ProgramRecord::kProgramNameSize, 0);
    std::fill_n(bytes + ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, 0);
}

} // namespace

void CMorpherUtil::attach(juce::Component* newOwner, ISoundMapSupport* newSupport)
{
    owner = newOwner;
    support = newSupport;
    engine.setSupport(newSupport);

    arrows = std::make_unique<CMorpherArrowsComponent>();
    // The overlay keeps this address, so later changes to the points show without another attach.
    arrows->attach(owner, &points);

    for (int k = 0; k < kSourceCount; ++k)
    {
        sources[(std::size_t)k] = nullptr;
        ProgramRecord& block = blocks[(std::size_t)k];
        resetProgramRecord(block);
        block.setIntAt(ProgramRecord::kControlMapIdOffset, 0);
        clearNameAndPath(block);
    }
    clearNameAndPath(work);

    // The hot spot is the middle of the image, where the cross meets.
    if (owner != nullptr)
        owner->setMouseCursor(juce::MouseCursor(makeCursorImage(), kCursorSize / 2, kCursorSize / 2));
}

void CMorpherUtil::morphAt(float x, float y)
{
    std::array<float, kSourceCount> weights {};
    bool copied = false;
    for (int k = 0; k < kSourceCount; ++k)
    {
        if (sources[(std::size_t)k] == nullptr)
            continue;
        const juce::Point<float> point = points[(std::size_t)k];
        const float dx = x - point.x;
        const float dy = y - point.y;
        const float distance = std::sqrt(dx * dx + dy * dy);
        // Weight is the inverse of the distance: sources 100 and 300 away weigh 0.01 and 0.0033,
        // so the nearer one has three quarters of the blend. The lower bound avoids a division by
        // zero on the point itself.
        weights[(std::size_t)k] = 1.0f / std::max(distance, kMinDistance);
        if (!copied)
        {
            // The first filled slot supplies the base for whatever the engine does not write. It
            // is copied anew on every call, so a drag does not build on its own earlier result.
            work.copyFrom(blocks[(std::size_t)k]);
            copied = true;
        }
    }
    // Empty slots still have weight 0 here, and the engine leaves them out.
    engine.morph(work, blocks, weights);
}

void CMorpherUtil::applyPresetBlock()
{
    if (support == nullptr)
        return;
    // Held until the function returns, so that it spans the replacement of the program.
    const ProcessLockScope lock(*support);
    support->setCurrentPresetData(&work);
}

void CMorpherUtil::applyLiveParameters()
{
    if (support == nullptr)
        return;
    // Values are read from the work record, so morphAt has to run before this.
    for (int p = support->nextParameter(-1); p >= 0; p = support->nextParameter(p))
        if (support->isLiveParameter(p))
            support->setParameterValue(p, nullptr, support->getParameterValue(p, &work));
}

void CMorpherUtil::mouseDown(const juce::MouseEvent& event)
{
    const int mask = sourceMask();
    // Without a source dragging stays false, and the drag and release that follow are ignored too.
    if (mask == 0)
        return;
    dragging = true;
    showArrow = false;
    const juce::Point<float> position = event.position;
    // The blend must be finished before applyPresetBlock sends the work record.
    morphAt(position.x, position.y);
    applyPresetBlock();
    if (arrows != nullptr)
        arrows->show(position, mask);
    // Kept as fractions so that the arrow follows a resize: 128 on a width of 512 is 0.25, drawn
    // at 256 once the width is 1024.
    press = current = toFractions(position);
}

void CMorpherUtil::mouseDrag(const juce::MouseEvent& event)
{
    if (!dragging)
        return;
    const juce::Point<float> position = event.position;
    morphAt(position.x, position.y);
    applyLiveParameters();
    if (arrows != nullptr)
        arrows->moveTo(position);
    current = toFractions(position);
}

void CMorpherUtil::mouseUp(const juce::MouseEvent&)
{
    if (!dragging)
        return;
    if (arrows != nullptr)
        arrows->setVisible(false);
    dragging = false;
    // Lets paintOverlay draw from now on; the repaint below brings the arrow up.
    showArrow = true;
    if (owner != nullptr)
        owner->repaint();
}

void CMorpherUtil::paintOverlay(juce::Graphics& g)
{
    if (!showArrow || owner == nullptr)
        return;
    // Gives the caller its colour back when the function ends.
    const juce::Graphics::ScopedSaveState saved(g);
    const float w = (float)owner->getWidth();
    const float h = (float)owner->getHeight();
    g.setColour(kOverlayColour);
    CMorpherArrowsComponent::drawMorphArrow(g, {w * press.x, h * press.y}, {w * current.x, h * current.y},
                                            kOverlayThickness);
}

juce::Image CMorpherUtil::makeCursorImage()
{
    // a ring with a cross through it, black inside a white rim so that it shows on any ground
    constexpr float s = (float)kCursorSize;
    constexpr float c = s / 2;
    juce::Image image(juce::Image::ARGB, kCursorSize, kCursorSize, true);
    juce::Graphics g(image);
    // White goes first: the thinner black strokes on top leave a rim of 1 on either side.
    for (const auto& [colour, width] : {std::pair(juce::Colours::white, 3.0f), std::pair(juce::Colours::black, 1.0f)})
    {
        g.setColour(colour);
        g.drawEllipse(c - 5.0f, c - 5.0f, 10.0f, 10.0f, width);
        g.drawLine(c, 1.0f, c, s - 1.0f, width);
        g.drawLine(1.0f, c, s - 1.0f, c, width);
    }
    return image;
}

int CMorpherUtil::sourceMask() const
{
    int mask = 0;
    // Bit k stands for slot k, so slots 0 and 2 give 1 + 4 = 5.
    for (int k = 0; k < kSourceCount; ++k)
        if (sources[(std::size_t)k] != nullptr)
            mask |= 1 << k;
    return mask;
}

juce::Point<float> CMorpherUtil::toFractions(juce::Point<float> point) const
{
    // a view without width or height has no fraction to give: the arrow then starts at its corner
    const float w = owner != nullptr ? (float)owner->getWidth() : 0.0f;
    const float h = owner != nullptr ? (float)owner->getHeight() : 0.0f;
    return {w > 0.0f ? point.x / w : 0.0f, h > 0.0f ? point.y / h : 0.0f};
}
