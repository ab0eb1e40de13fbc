#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

struct PresetMapRecord;

// The small instrument shape that stands for a preset on the map, and the instrument icon of the
// list, the filter, the navigator and the morph pad. Its type is its record's when it has one,
// else the one its owner set. The toggle state marks a highlighted preset with a red outline.
class PresetMapButton : public juce::ShapeButton
{
public:
    static constexpr int kSize = 16;

    PresetMapButton(const PresetMapRecord* record, int type);
    explicit PresetMapButton(const juce::String& componentName);

    const PresetMapRecord* getRecord() const { return record; }
    int getEffectiveType() const;

    // The type shown when the button has no record.
    void setType(int newType);

    void paintButton(juce::Graphics& g, bool over, bool down) override;

private:
    const PresetMapRecord* record;
    int type;
};
