/*
 * Holds the classic panel's placement as compile-time tables, one row per control and one per
 * section, with the tags that tie button rows to their actions. A row's kind decides how its other
 * fields are read. Van5Panel goes through the control rows once, in its constructor, so a new knob
 * or switch needs only a row, while a new button also needs its tag handled in buttonPressed.
 */
#pragma once

#include "gui/editor/PanelControl.h"

// The classic layout, in main-panel pixels, in the order the panel creates its controls (also
// the order of drawing and of hit testing). The panel builds from it and the artwork draws each
// control's label and each section's frame from it.
struct Van5Control
{
    // Each kind has its own case in the Van5Panel constructor; a kind added here creates nothing
    // until it gets one there.
    enum Kind
    {
        knob,
        toggle,
        button,
        // The table must keep one row of this kind, because Van5Panel uses its programmer pointer
        // without a null check.
        programmer
    };

    Kind kind;
    // Numbered separately for each kind: look 1 of a knob and look 1 of a switch are unrelated.
    // The programmer row has -1, as its case does not read the field.
    int look;
    // The parameter of a knob or switch; the tag of a button.
    int parameter;
    // Main-panel position, from which the panel subtracts its own origin: the first knob, at 41,
    // 296, is added at 41 - x0, 296 - y0.
    int x;
    int y;
    // Null where the control has no label; those rows also set the place to none.
    const char* label;
    LabelPlace place = LabelPlace::below;
};

struct Van5PanelLayout
{
    using C = Van5Control;

    // Tags must differ from one another, since buttonPressed tells buttons apart by tag alone.
    // They are not parameter numbers: the oscillator A WIDTH knob has parameter 0 and nothing to
    // do with this button.
    static constexpr int kPortamentoTag = 0;
    // One past the last program tag (1 + 8 = 9), so the program range check leaves it out. With
    // more programs this tag would have to move.
    static constexpr int kNextBankTag = 9;
    static constexpr int kFirstProgramTag = 1;
    // Must match the number of program button rows in the table, whose tags run from 1 to 8.
    static constexpr int kPrograms = 8;
    // Reached in two ways: the MODE switch row is bound to this parameter, and the portamento
    // button steps it to the next glide mode.
    static constexpr int kPortamentoModeParameter = 139;
    // The picture rows of a program button: its lamp lit or dark.
    static constexpr int kLitVariant = 0;
    // setProgramDisplay gives this variant to each program button that does not stand for the
    // current preset.
    static constexpr int kDarkVariant = 1;

    // The program rows must stay in ascending tag order, because Van5Panel collects those buttons
    // as it meets them. If rows 1 and 2 changed places, preset 0 would light the button labelled
    // 2.
    static constexpr Van5Control kControls[] = {
        {C::knob, 0, 55, 41, 296, "FILT ENV"},
        {C::knob, 0, 56, 89, 296, "OSC B"},
        {C::toggle, 0, 127, 136, 297, "FRQ A"},
        {C::toggle, 0, 128, 164, 297, "PW A"},
        {C::toggle, 0, 129, 192, 297, "FILT"},
        {C::toggle, 0, 116, 55, 352, "SYNC"},
        {C::knob, 0, 51, 90, 350, "RATE"},
        {C::toggle, 0, 117, 137, 352, "SAW"},
        {C::toggle, 0, 119, 165, 352, "TRI"},
        {C::toggle, 0, 118, 193, 352, "SQR"},
        {C::knob, 0, 54, 44, 403, "LFO-NS"},
        {C::toggle, 0, 122, 82, 405, "FRQ A"},
        {C::toggle, 0, 123, 110, 405, "FRQ B"},
        {C::toggle, 0, 124, 138, 405, "PW A"},
        {C::toggle, 0, 125, 166, 405, "PW B"},
        {C::toggle, 0, 126, 194, 405, "FILT"},
        {C::knob, 1, 1, 233, 296, "FREQ"},
        {C::toggle, 0, 109, 277, 297, "SAW"},
        {C::toggle, 0, 108, 305, 297, "PULSE"},
        {C::knob, 1, 0, 344, 296, "WIDTH"},
        {C::toggle, 0, 110, 388, 297, "SYNC"},
        {C::knob, 1, 4, 233, 350, "FREQ"},
        {C::knob, 1, 3, 282, 350, "FINE"},
        {C::toggle, 0, 112, 327, 352, "SAW"},
        {C::toggle, 0, 113, 355, 352, "TRI"},
        {C::toggle, 0, 111, 383, 352, "PULSE"},
        {C::knob, 1, 2, 421, 350, "WIDTH"},
        {C::toggle, 0, 114, 464, 352, "LO"},
        {C::toggle, 0, 115, 492, 352, "KEYB"},
        {C::knob, 1, 144, 234, 403, "BEND"},
        {C::knob, 1, 102, 282, 403, "GLIDE"},
        {C::button, 1, kPortamentoTag, 328, 405, nullptr, LabelPlace::none},
        {C::toggle, 3, kPortamentoModeParameter, 347, 398, "MODE"},
        {C::knob, 1, 60, 431, 296, "OSC A"},
        {C::knob, 1, 61, 479, 296, "OSC B"},
        {C::knob, 1, 62, 527, 296, "NOISE"},
        {C::knob, 1, 17, 592, 296, "CUTOFF"},
        {C::knob, 1, 19, 639, 296, "RESO"},
        {C::knob, 1, 20, 687, 296, "ENV AMT"},
        {C::knob, 1, 21, 734, 296, "KEYB"},
        {C::knob, 1, 24, 592, 349, "ATTACK"},
        {C::knob, 1, 25, 639, 349, "DECAY"},
        {C::knob, 1, 26, 687, 349, "SUSTAIN"},
        {C::knob, 1, 27, 734, 349, "RELEASE"},
        {C::knob, 3, 107, 799, 296, "TUNE"},
        {C::toggle, 1, 142, 852, 297, "A440"},
        {C::toggle, 1, 141, 899, 297, "UNISON"},
        {C::knob, 3, 136, 945, 296, "DETUNE"},
        {C::knob, 2, 28, 799, 350, "ATTACK"},
        {C::knob, 2, 29, 847, 350, "DECAY"},
        {C::knob, 2, 30, 895, 350, "SUSTAIN"},
        {C::knob, 2, 31, 943, 350, "RELEASE"},
        {C::toggle, 0, 138, 801, 405, "RELEASE"},
        {C::knob, 3, 106, 845, 403, "VOLUME"},
        {C::toggle, 1, 137, 897, 405, "HOLD"},
        {C::toggle, 1, 140, 945, 405, "LEGATO"},
        {C::programmer, -1, -1, 517, 404, nullptr, LabelPlace::none},
        {C::button, 0, kNextBankTag, 483, 405, "BANK"},
        {C::button, 2, 1, 563, 405, "1"},
        {C::button, 2, 2, 591, 405, "2"},
        {C::button, 2, 3, 618, 405, "3"},
        {C::button, 2, 4, 646, 405, "4"},
        {C::button, 2, 5, 673, 405, "5"},
        {C::button, 2, 6, 701, 405, "6"},
        {C::button, 2, 7, 728, 405, "7"},
        {C::button, 2, 8, 756, 405, "8"},
    };

    // The sections, in three rows across the band (the filter and the amplifier keep their
    // envelopes in the row below them).
    static constexpr PanelSection kSections[] = {
        {{27, 282, 193, 59}, "POLY MOD"},
        {{224, 282, 191, 59}, "OSCILLATOR A"},
        {{420, 282, 143, 59}, "MIXER"},
        {{577, 282, 196, 59}, "FILTER"},
        {{786, 282, 197, 59}, "MASTER"},
        {{27, 341, 193, 55}, "LFO"},
        {{224, 341, 291, 55}, "OSCILLATOR B"},
        {{577, 341, 196, 55}, "FILTER ENVELOPE"},
        {{786, 341, 197, 55}, "AMP ENVELOPE"},
        {{27, 396, 193, 51}, "WHEEL MOD"},
        {{224, 396, 155, 51}, "BEND & GLIDE"},
        {{470, 396, 303, 51}, "PROGRAMS"},
        {{786, 396, 197, 51}, "PERFORMANCE"},
    };
};
