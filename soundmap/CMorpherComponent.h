#pragma once

#include "soundmap/CMorpherUtil.h"
#include "soundmap/PresetMapButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <memory>
#include <string>

class ISoundMapSupport;

// The morph pad: the browser's four snapshots sit at the north, east, south and west edges of a
// 512 x 512 square, each with its name and instrument icon, and a press or drag on the pad blends
// their sounds. A click on an icon asks the browser, by action message, to load that snapshot.
class CMorpherComponent : public juce::Component,
                          public CMorpherUtil,
                          public juce::ActionBroadcaster,
                          public juce::Button::Listener
{
public:
    static constexpr int kSize = 512;
    static constexpr int kIconSize = 32;

    // Slot indices of the snapshots.
    static constexpr int kNorth = 0;
    static constexpr int kEast = 1;
    static constexpr int kSouth = 2;
    static constexpr int kWest = 3;

    explicit CMorpherComponent(ISoundMapSupport& support);

    void paint(juce::Graphics& g) override;
    void resized() override;
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseDrag(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;
    void buttonClicked(juce::Button* button) override;

    // The slot takes the record and a copy of the plug-in's current program as its sound. A slot
    // outside 0..3 or a missing record changes nothing.
    void setSnapshot(const PresetMapRecord* record, int slot);

    // The map distances between every two snapshots, one line per pair, as put on the clipboard.
    std::string comparisonReport() const;
    // Puts the comparison report on the system clipboard.
    void showComparison() const;

    const juce::Label& getNameLabel(int slot) const { return *labels[(std::size_t)slot]; }
    const PresetMapButton& getIcon(int slot) const { return *icons[(std::size_t)slot]; }

    // The pad's background picture, drawn once at the pad's size.
    static juce::Image makeBackgroundImage();

private:
    std::array<std::unique_ptr<juce::Label>, kSourceCount> labels;
    std::array<std::unique_ptr<PresetMapButton>, kSourceCount> icons;
    juce::Image backgroundImage;
};
