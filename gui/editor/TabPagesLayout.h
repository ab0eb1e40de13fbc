#pragma once

// The pages of the tabbed area of the VS and Hybrid layouts, in page pixels (434 x 208): the
// modulation matrix grid, the routing page, the effect page and the play-mode page. The pages
// place their controls from these tables and the artwork draws each control's label from them.
struct PageControl
{
    int parameter;
    int x;
    int y;
    const char* label;
};

struct TabPagesLayout
{
    // Modulation matrix: a row per source line, a column per destination.
    static constexpr int kVsRows = 8;
    static constexpr int kVsColumns = 15;
    static constexpr int kHybridRows = 11;
    static constexpr int kHybridColumns = 24;
    static constexpr int kHighlightX = 68;
    static constexpr int kHighlightY = 67;
    static constexpr int kLineX = 71;
    static constexpr int kLineY = 74;
    static constexpr int kLineWidth = 360;
    static constexpr int kCellWidth = 13;
    static constexpr int kCellHeight = 11;
    static constexpr int kAmountX = 390;
    static constexpr int kFirstMaskParameter = 194;
    static constexpr int kFirstAmountParameter = 145;
    static constexpr int kAmountStyle = 1;
    // The page's picture in each layout, and the cell picture (off and on frames).
    static constexpr int kVsMatrixBackground = 1013;
    static constexpr int kHybridMatrixBackground = 1011;
    static constexpr int kCellPicture = 311;
    // Bit c of row r's mask: row r may route to column c.
    static constexpr int kAllowedMasks[kHybridRows] = {0xFFDC7F, 0xFFD37F, 0xFFFF7F, 0xFFF5FF, 0x47C070, 0xFFCF3F,
                                                       0xFFCF7F, 0x404F40, 0xA05F7F, 0x00407F, 0x7FCF7F};

    // Routing page: the sources of the mixer inputs A..D (choices 67 x 12) and the routing switches.
    static constexpr int kFirstSourceParameter = 157;
    static constexpr int kSourceChoices = 4;
    static constexpr int kSourceX = 31;
    static constexpr int kSourceY = 94;
    static constexpr int kSourceStep = 22;
    static constexpr int kSourceWidth = 67;
    static constexpr int kSourceHeight = 12;
    static constexpr PageControl kRoutingSwitches[] = {
        {161, 249, 66, "MIXER > VS FILTER"}, {162, 249, 160, "MIXER > V5 FILTER"}, {163, 249, 50, "NOISE > VS FILTER"},
        {164, 249, 172, "NOISE > V5 FILTER"}, {165, 290, 87, "VS > V5 FILTER"}};

    // Effect page.
    static constexpr int kChorusTypeParameter = 131;
    static constexpr PageControl kEffectKnobs[] = {{96, 55, 82, "RATE"},     {97, 102, 82, "DEPTH"},    {98, 149, 82, "DRY-WET"},
                                                   {132, 255, 82, "TIME L"}, {133, 302, 82, "TIME R"},  {101, 349, 82, "DRY-WET"},
                                                   {99, 255, 132, "FDBK L"}, {100, 302, 132, "FDBK R"}};
    static constexpr PageControl kEffectSync{134, 354, 136, "SYNC"};
    static constexpr PageControl kChorusTypes[] = {{131, 89, 136, "1"}, {131, 107, 136, "2"}, {131, 125, 136, "3"}};

    // Play-mode page.
    static constexpr int kGlideModeParameter = 139;
    static constexpr PageControl kPlayKnobs[] = {{107, 83, 82, "TUNE"},    {136, 224, 82, "DETUNE"}, {144, 302, 82, "BEND RANGE"},
                                                 {106, 83, 133, "VOLUME"}, {102, 224, 133, "GLIDE"}};
    static constexpr PageControl kPlaySwitches[] = {{142, 135, 85, "A440"}, {141, 182, 85, "UNISON"},
                                                    {137, 135, 136, "HOLD"}, {140, 182, 136, "LEGATO"}};
    static constexpr PageControl kGlideButton{139, 278, 136, "GLIDE MODE"};
    static constexpr PageControl kGlideSwitch{139, 296, 131, ""};
};
