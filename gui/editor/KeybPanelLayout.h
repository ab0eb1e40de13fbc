#pragma once

#include "gui/editor/LayoutBox.h"

// The keyboard strip under every layout, in main-panel pixels: the keys, the two wheels and the
// two picture areas that open the about window.
struct KeybPanelLayout
{
    static constexpr LayoutBox kKeyboard{104, 513, 869, 133};
    static constexpr int kPitchWheelLook = 7;
    static constexpr int kPitchWheelParameter = 103;
    static constexpr int kModulationWheelLook = 6;
    static constexpr int kModulationWheelParameter = 104;
    // The about plates are buttons without a picture.
    static constexpr int kPlateLook = 13;
    static constexpr LayoutBox kPitchWheel{50, 536, 11, 81};
    static constexpr LayoutBox kModulationWheel{76, 536, 11, 81};
    static constexpr LayoutBox kMakerPlate{98, 463, 88, 36};
    static constexpr LayoutBox kNamePlate{807, 467, 123, 28};
};
