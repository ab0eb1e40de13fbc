#pragma once

#include "soundmap/PresetMapButton.h"
#include "soundmap/ViewportNavigator.h"

#include <memory>

struct PresetMapRecord;

// The browser's thumbnail of the sound map, with a small red-outlined instrument marker at the
// current preset.
class CMapNavigator : public juce::ViewportNavigator
{
public:
    static constexpr int kMarkerSize = 9;

    explicit CMapNavigator(juce::ViewportExt* viewport = nullptr);

    // The marker shows exactly when there is a record, at its place on the thumbnail.
    void setCurrentRecord(const PresetMapRecord* record);

    const PresetMapButton& getMarker() const { return *marker; }

private:
    std::unique_ptr<PresetMapButton> marker;
};
