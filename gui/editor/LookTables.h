#pragma once

#include "platform/vstgui/CColor.h"

// The instrument's knob, switch and button looks: the picture of each look index and its frame
// size; its display styles and choice lists. The look registry fills its tables from them and
// the artwork sizes each control it labels, and draws the controls of the transition pictures,
// by them.
namespace looktables
{

inline constexpr int kKnobFrames = 64;

struct KnobRow
{
    int bitmap;
    int width;
    int height;
    // Wheels: no circular mode, frames bottom to top; the pitch wheel also springs back.
    bool wheel;
    bool springsBack;
};

inline constexpr KnobRow kKnobLooks[] = {
    {200, 28, 27, false, false}, {201, 25, 27, false, false}, {202, 27, 28, false, false},
    {205, 27, 27, false, false}, {210, 29, 26, false, false}, {211, 25, 27, false, false},
    {220, 11, 81, true, false},  {221, 11, 81, true, true},   {240, 15, 15, false, false},
    {250, 22, 22, false, false},
};

struct SwitchRow
{
    int bitmap;
    int width;
    int height;
    int frames;
    bool transparent;
    bool reversed;
};

inline constexpr SwitchRow kSwitchLooks[] = {
    {300, 17, 23, 2, false, true}, {301, 17, 23, 2, false, true}, {310, 20, 11, 2, true, true},
    {350, 19, 36, 3, false, false}, {351, 24, 9, 2, false, true}, {352, 14, 18, 2, true, false},
    {353, 7, 27, 3, false, false},  {429, 44, 16, 2, false, true},
};

inline constexpr int kNoBitmap = -1;
inline constexpr int kDefaultSize = -1;

struct ButtonRow
{
    int bitmap;
    bool transparent;
    int width;
    int rowHeight;
};

inline constexpr ButtonRow kButtonLooks[] = {
    {400, false, kDefaultSize, kDefaultSize}, {401, false, kDefaultSize, kDefaultSize},
    {301, false, 17, 23},                     {420, false, kDefaultSize, kDefaultSize},
    {421, false, kDefaultSize, kDefaultSize}, {422, false, kDefaultSize, kDefaultSize},
    {423, false, kDefaultSize, kDefaultSize}, {424, false, kDefaultSize, kDefaultSize},
    {425, false, kDefaultSize, kDefaultSize}, {426, false, kDefaultSize, kDefaultSize},
    {427, false, kDefaultSize, kDefaultSize}, {428, true, kDefaultSize, kDefaultSize},
    {352, true, kDefaultSize, kDefaultSize},  {kNoBitmap, false, 0, 0},
    {429, true, kDefaultSize, kDefaultSize},
};

// Text displays: size, font size, colour and alignment (0 left, 1 centred).
inline constexpr int kAlignLeft = 0;
inline constexpr int kAlignCentre = 1;

struct DisplayRow
{
    int width;
    int height;
    int fontSize;
    CColor color;
    int alignment;
};

inline constexpr CColor kPaleCyan {193, 243, 239, 255};
inline constexpr CColor kDimCyan {174, 223, 221, 255};
inline constexpr CColor kGrey {127, 127, 127, 255};

inline constexpr DisplayRow kDisplayStyles[] = {
    {48, 11, 10, kBlackCColor, kAlignCentre},
    {26, 11, 9, kDimCyan, kAlignCentre},
    {80, 10, 9, kPaleCyan, kAlignLeft},
    {20, 10, 9, kPaleCyan, kAlignCentre},
};

// Choice lists: font size, text colours enabled and disabled, entries (the unused ones null).
// List 8 holds "All" only until the voice count fills it.
inline constexpr int kMaxChoiceEntries = 8;

struct ChoiceRow
{
    int fontSize;
    CColor enabled;
    CColor disabled;
    const char* entries[kMaxChoiceEntries];
};

inline constexpr ChoiceRow kChoiceLists[] = {
    {9, kPaleCyan, kPaleCyan, {"Osc A VS", "Osc A V5", "none"}},
    {9, kPaleCyan, kPaleCyan, {"Osc B VS", "Osc B V5", "none"}},
    {9, kPaleCyan, kPaleCyan, {"Osc C VS", "none"}},
    {9, kPaleCyan, kPaleCyan, {"Osc D VS", "none"}},
    {10, kPaleCyan, kGrey, {"OFF", "0 > 3", "1 > 3", "2 > 3", "0 >< 3", "1 >< 3", "2 >< 3"}},
    {10, kPaleCyan, kGrey, {"C", "1", "2", "3", "4", "5", "6", "7"}},
    {10, kBlackCColor, kGrey, {"Tri", "Square", "Saw", "Ramp", "Random"}},
    {10, kBlackCColor, kGrey, {"Low Pass", "High Pass", "Band Pass", "Band Reject"}},
    {10, kBlackCColor, kGrey, {"All"}},
};

} // namespace looktables
