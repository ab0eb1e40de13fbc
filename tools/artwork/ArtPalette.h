#pragma once

#include <juce_graphics/juce_graphics.h>

// The colours of the instrument's look, in one place.
struct ArtPalette
{
    // Pure green marks the pixels a keyed picture leaves transparent; no picture uses it otherwise.
    static inline const juce::Colour key{0xff00ff00};

    // Van5 panel: charcoal from top to bottom, walnut end cheeks, warm grey section lines and
    // off-white labels.
    static inline const juce::Colour charcoalTop{0xff1e1f22};
    static inline const juce::Colour charcoalBottom{0xff26282c};
    static inline const juce::Colour charcoalMid{0xff232428};
    static inline const juce::Colour walnutLight{0xff6a4429};
    static inline const juce::Colour walnutDark{0xff2f1c10};
    static inline const juce::Colour sectionLine{0xff6b655a};
    static inline const juce::Colour label{0xffe9e4d8};
    static inline const juce::Colour dimLabel{0xffb9b3a6};

    // VS panel: slate blue-grey.
    static inline const juce::Colour slate{0xff22262d};
    static inline const juce::Colour slateTop{0xff20242a};
    static inline const juce::Colour slateBottom{0xff262b33};
    static inline const juce::Colour slateLine{0xff5b6470};
    static inline const juce::Colour capMetalLight{0xff3a4049};
    static inline const juce::Colour capMetalDark{0xff181b20};

    // Toolbar strip.
    static inline const juce::Colour toolbar{0xff232428};
    static inline const juce::Colour toolbarFace{0xff303236};
    static inline const juce::Colour toolbarFaceLow{0xff2a2b2f};
    static inline const juce::Colour toolbarBorder{0xff47494e};
    static inline const juce::Colour toolbarPressed{0xff18191b};

    // Lamps and segments.
    static inline const juce::Colour ledOn{0xffff3b22};
    static inline const juce::Colour ledHot{0xffffc8b4};
    static inline const juce::Colour ledOff{0xff451812};
    static inline const juce::Colour segmentOff{0xff3a1410};
    static inline const juce::Colour ledWindow{0xff140807};

    // Accent of selected handles, loop markers and the matrix crosshair.
    static inline const juce::Colour accent{0xffe2703a};

    // Keyboard.
    static inline const juce::Colour ivoryTop{0xfff4efe2};
    static inline const juce::Colour ivoryBottom{0xffdcd4c0};
    static inline const juce::Colour ebony{0xff121214};
    static inline const juce::Colour keyBed{0xff0c0c0d};
    static inline const juce::Colour felt{0xff3a1514};
};
