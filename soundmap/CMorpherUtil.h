#pragma once

#include "presets/ProgramRecord.h"
#include "soundmap/CMorphEngine.h"
#include "soundmap/CMorpherArrowsComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>

class ISoundMapSupport;
struct PresetMapRecord;

// The morph gesture shared by the map view and the morph pad. Up to four source presets sit at
// points of the owning view; a press blends their sounds, each weighted by the inverse of its
// distance to the pointer, and gives the blend to the plug-in as its whole current program under
// the process lock; a drag re-blends and pushes only the live parameters; the release leaves an
// arrow from the press point to the release point on the view.
class CMorpherUtil
{
public:
    static constexpr int kSourceCount = CMorpherArrowsComponent::kSourceCount;
    static constexpr float kMinDistance = 0.000001f;
    static constexpr int kCursorSize = 16;

    CMorpherUtil() = default;
    virtual ~CMorpherUtil() = default;

    CMorpherUtil(const CMorpherUtil&) = delete;
    CMorpherUtil& operator=(const CMorpherUtil&) = delete;

    // Binds the gesture to its view and plug-in: the arrows overlay becomes a hidden child of
    // the owner, every slot is emptied and its block reset to a new program, and the owner takes
    // the morph cursor.
    void attach(juce::Component* newOwner, ISoundMapSupport* newSupport);

    // Blends the sources' blocks for a pointer at (x, y) of the owner into the work block. The
    // parts of the record that are not morphed come from the first slot holding a source.
    void morphAt(float x, float y);
    // The work block becomes the plug-in's current program, under the process lock.
    void applyPresetBlock();
    // The live parameters of the work block go straight to the plug-in.
    void applyLiveParameters();

    // A press with no source in any slot starts no gesture; drags and releases outside a
    // gesture do nothing.
    void mouseDown(const juce::MouseEvent& event);
    void mouseDrag(const juce::MouseEvent& event);
    void mouseUp(const juce::MouseEvent& event);

    // The cyan arrow of the last gesture, when it is shown; owners call it last in their paint.
    void paintOverlay(juce::Graphics& g);

    bool isArrowShown() const { return showArrow; }
    void hideArrow() { showArrow = false; }
    bool isDragging() const { return dragging; }

    const PresetMapRecord* getSource(int slot) const { return sources[(std::size_t)slot]; }
    juce::Point<float> getSourcePoint(int slot) const { return points[(std::size_t)slot]; }
    const ProgramRecord& getBlock(int slot) const { return blocks[(std::size_t)slot]; }
    const ProgramRecord& getWorkBlock() const { return work; }
    const CMorpherArrowsComponent* getArrows() const { return arrows.get(); }

    // The morph cursor's picture, 16 x 16, hot spot in its middle.
    static juce::Image makeCursorImage();

protected:
    int sourceMask() const;

    std::array<const PresetMapRecord*, kSourceCount> sources {};
    std::unique_ptr<CMorpherArrowsComponent> arrows;
    ISoundMapSupport* support = nullptr;
    CMorpherArrowsComponent::SourcePoints points {};
    std::array<ProgramRecord, kSourceCount> blocks {};
    ProgramRecord work {};
    CMorphEngine engine;
    bool dragging = false;
    bool showArrow = false;
    juce::Point<float> press;
    juce::Point<float> current;
    juce::Component* owner = nullptr;

private:
    juce::Point<float> toFractions(juce::Point<float> point) const;
};
