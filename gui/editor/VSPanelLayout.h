#pragma once

#include "gui/editor/PanelControl.h"

// The vector layouts, in main-panel pixels: both create the same controls in the same order
// (also the order of drawing and of hit testing) and differ in positions and in the knob looks.
// The panel builds from it and the artwork draws each control's label and each section's frame
// from it. A box of size 0 x 0 places a control that takes its size from its look.
struct VsControl
{
    enum Kind
    {
        waveDisplay,
        knob,
        toggle,
        joystick,
        choice,
        voiceChoice,
        envelope,
        button,
        tabs
    };

    Kind kind;
    // The look (knob, switch, button), choice list or display style of the VS layout and of the
    // Hybrid layout.
    int vsLook;
    int hybridLook;
    // The parameter of a knob, switch, choice or display, the first of the joystick's two; the
    // tag of a button; the envelope (1, 2) of an envelope editor.
    int parameter;
    LayoutBox vs;
    LayoutBox hybrid;
    const char* label;
    LabelPlace place = LabelPlace::below;
};

// A page of the tabbed area and its button; a button box with x < 0 means the layout shows no
// button for the page, and a page a layout lacks is not created.
struct VsTab
{
    int page;
    int buttonLook;
    bool inVs;
    bool inHybrid;
    LayoutBox vsButton;
    LayoutBox hybridButton;
};

struct VSPanelLayout
{
    using C = VsControl;

    static constexpr int kJoystickYParameter = 58;
    static constexpr int kOpenEnvelope1Tag = 5;
    static constexpr int kOpenEnvelope2Tag = 6;
    static constexpr int kEnvelopeWidth = 144;
    static constexpr int kEnvelopeHeight = 61;
    static constexpr int kVoiceSelectionParameter = 210;
    static constexpr int kVoiceListChanged = 211;
    static constexpr int kVoiceCountParameter = 192;
    static constexpr int kJoystickPicture = 230;
    static constexpr int kJoystickSpare = 9;
    // The wave displays take the size of their display style.
    static constexpr int kWaveDisplayWidth = 48;
    static constexpr int kWaveDisplayHeight = 11;

    static constexpr VsControl kControls[] = {
        {C::waveDisplay, 0, 0, 5, {79, 220, 0, 0}, {81, 30, 0, 0}, "WAVE A", LabelPlace::left},
        {C::knob, 0, 4, 7, {38, 238, 0, 0}, {38, 45, 0, 0}, "FREQ"},
        {C::knob, 0, 4, 6, {86, 238, 0, 0}, {87, 45, 0, 0}, "FINE"},
        {C::waveDisplay, 0, 0, 8, {80, 277, 0, 0}, {81, 88, 0, 0}, "WAVE B", LabelPlace::left},
        {C::knob, 0, 4, 10, {39, 296, 0, 0}, {38, 102, 0, 0}, "FREQ"},
        {C::knob, 0, 4, 9, {87, 296, 0, 0}, {87, 102, 0, 0}, "FINE"},
        {C::waveDisplay, 0, 0, 11, {81, 334, 0, 0}, {81, 145, 0, 0}, "WAVE C", LabelPlace::left},
        {C::knob, 0, 4, 13, {39, 352, 0, 0}, {37, 161, 0, 0}, "FREQ"},
        {C::knob, 0, 4, 12, {87, 352, 0, 0}, {86, 161, 0, 0}, "FINE"},
        {C::waveDisplay, 0, 0, 14, {83, 390, 0, 0}, {80, 202, 0, 0}, "WAVE D", LabelPlace::left},
        {C::knob, 0, 4, 16, {40, 408, 0, 0}, {37, 218, 0, 0}, "FREQ"},
        {C::knob, 0, 4, 15, {88, 408, 0, 0}, {86, 218, 0, 0}, "FINE"},
        {C::joystick, -1, -1, 57, {125, 219, 109, 116}, {126, 30, 109, 116}, nullptr, LabelPlace::none},
        {C::knob, 0, 4, 180, {143, 352, 0, 0}, {143, 161, 0, 0}, "TIME 1"},
        {C::knob, 0, 4, 181, {191, 352, 0, 0}, {191, 161, 0, 0}, "TIME 2"},
        {C::knob, 0, 4, 182, {143, 408, 0, 0}, {143, 218, 0, 0}, "TIME 3"},
        {C::knob, 0, 4, 183, {191, 408, 0, 0}, {191, 218, 0, 0}, "TIME 4"},
        {C::toggle, 4, 4, 185, {208, 335, 0, 0}, {207, 146, 0, 0}, "MIX ENV", LabelPlace::left},
        {C::choice, 7, 7, 190, {328, 220, 54, 10}, {329, 31, 54, 10}, "TYPE", LabelPlace::left},
        {C::knob, 1, 5, 59, {247, 237, 0, 0}, {248, 47, 0, 0}, "ENV"},
        {C::knob, 1, 5, 22, {295, 237, 0, 0}, {296, 47, 0, 0}, "CUTOFF"},
        {C::knob, 1, 5, 23, {343, 237, 0, 0}, {345, 47, 0, 0}, "RESO"},
        {C::voiceChoice, 8, 8, kVoiceSelectionParameter, {511, 220, 22, 10}, {511, 31, 22, 10}, "VOICE", LabelPlace::left},
        {C::knob, 1, 5, 63, {400, 237, 0, 0}, {401, 47, 0, 0}, "LEVEL"},
        {C::knob, 1, 5, 209, {448, 237, 0, 0}, {451, 47, 0, 0}, "PAN"},
        {C::knob, 1, 5, 52, {250, 407, 0, 0}, {249, 219, 0, 0}, "RATE"},
        {C::toggle, 0, 0, 120, {302, 408, 0, 0}, {301, 221, 0, 0}, "SYNC"},
        {C::choice, 6, 6, 188, {336, 390, 48, 10}, {335, 202, 48, 10}, "WAVE", LabelPlace::left},
        {C::knob, 1, 5, 53, {401, 407, 0, 0}, {401, 219, 0, 0}, "RATE"},
        {C::toggle, 0, 0, 121, {453, 408, 0, 0}, {453, 221, 0, 0}, "SYNC"},
        {C::choice, 6, 6, 189, {487, 390, 48, 10}, {486, 202, 48, 10}, "WAVE", LabelPlace::left},
        {C::envelope, -1, -1, 1, {237, 291, kEnvelopeWidth, kEnvelopeHeight}, {238, 101, kEnvelopeWidth, kEnvelopeHeight},
         nullptr, LabelPlace::none},
        {C::button, 1, 1, kOpenEnvelope1Tag, {302, 352, 0, 0}, {301, 163, 0, 0}, "EDIT"},
        {C::envelope, -1, -1, 2, {389, 291, kEnvelopeWidth, kEnvelopeHeight}, {389, 101, kEnvelopeWidth, kEnvelopeHeight},
         nullptr, LabelPlace::none},
        {C::button, 1, 1, kOpenEnvelope2Tag, {453, 352, 0, 0}, {453, 163, 0, 0}, "EDIT"},
        {C::tabs, -1, -1, -1, {543, 234, 432, 206}, {544, 46, 434, 208}, nullptr, LabelPlace::none},
    };

    // The sections of each layout: the wave oscillators with the vector joystick and its mix
    // envelope, the VS filter and the amplifier with their envelopes, and the two LFOs.
    static constexpr PanelSection kVsSections[] = {
        {{27, 213, 210, 234}, "VECTOR OSCILLATORS"},
        {{236, 213, 150, 175}, "VS FILTER"},
        {{386, 213, 151, 175}, "AMPLIFIER"},
        {{236, 388, 150, 59}, "LFO 1"},
        {{386, 388, 151, 59}, "LFO 2"},
    };
    static constexpr PanelSection kHybridSections[] = {
        {{27, 22, 210, 240}, "VECTOR OSCILLATORS"},
        {{237, 22, 149, 176}, "VS FILTER"},
        {{386, 22, 151, 176}, "AMPLIFIER"},
        {{237, 198, 149, 64}, "LFO 1"},
        {{386, 198, 151, 64}, "LFO 2"},
    };

    static constexpr LayoutBox kNoButton {-1, -1, 0, 0};
    static constexpr VsTab kTabs[] = {
        {0, 3, true, true, {546, 236, 0, 0}, {547, 48, 0, 0}},
        {1, 4, true, true, kNoButton, {617, 48, 0, 0}},
        {2, 5, true, true, {616, 236, 0, 0}, {687, 48, 0, 0}},
        {3, 6, true, true, {686, 236, 0, 0}, {757, 48, 0, 0}},
        {4, 7, true, false, {756, 236, 0, 0}, kNoButton},
    };
    static constexpr int kMatrixPage = 0;
    static constexpr int kRoutingPage = 1;
    static constexpr int kEnvelopePage = 2;
    static constexpr int kEffectPage = 3;
    static constexpr int kPlayModePage = 4;
};
