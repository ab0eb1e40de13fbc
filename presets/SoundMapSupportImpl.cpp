/*
 * Answers questions about parameters, preset ids and instrument categories from fixed tables and
 * from the ranges added at run time. nextParameter walks those ranges in the order they were
 * added, and getParameterFeatures follows that walk to build a feature vector, so the order of
 * adding decides the layout of the vector. The id functions use no object state: presetsWithId
 * sets the limits that encodePresetId checks against, and decodePresetId reverses both id forms.
 * categoryOf tries the map filled by the constructor before it falls back on the keyword table.
 */
#include "presets/SoundMapSupportImpl.h"

#include <cctype>

namespace
{

// The text must be in lower case, since only the preset name is lowered before the search.
struct Keyword
{
    const char* text;
    int category;
};

// Searched in this order; the first keyword found in the preset name wins.
constexpr Keyword kKeywords[] = {
    {"bass", 2},   {"brass", 6}, {"horn", 6},   {"trump", 6},  {"tromb", 6},  {"sax", 6},
    {"flute", 2},  {"wind", 2},  {"string", 9}, {"piano", 11}, {"organ", 11}, {"clav", 11},
    {"harpsi", 11}, {"perc", 7}, {"drum", 7},   {"seq", 8},    {"arp", 8},    {"noise", 4},
    {"fx", 4},     {"pad", 1},   {"lead", 3},   {"syn", 3},    {"square", 3}, {"sqr", 3},
    {"saw", 3},    {"guit", 10}, {"key", 11},   {"gtr", 10},   {"git", 10},
};

struct WeightRange
{
    int first;
    int last;
    float weight;
};

// Both ends of a row are included and no two rows overlap, so their order doesn't matter. An index
// in no row, such as 106 or 140, weighs 0.
constexpr WeightRange kWeights[] = {
    {0, 4, 6.0f},      {5, 16, 4.5f},     {17, 23, 18.0f},   {24, 27, 5.0f},    {28, 31, 4.0f},
    {32, 53, 3.0f},    {54, 56, 1.5f},    {57, 62, 2.0f},    {63, 95, 4.0f},    {96, 101, 1.0f},
    {102, 105, 1.5f},  {108, 115, 2.0f},  {116, 121, 3.0f},  {122, 129, 1.5f},  {130, 135, 1.0f},
    {145, 155, 0.5f},  {166, 166, 5.0f / 6.0f}, {168, 168, 5.0f / 6.0f}, {186, 186, 5.0f / 6.0f},
    {167, 167, 4.0f / 7.0f}, {169, 169, 4.0f / 7.0f}, {187, 187, 4.0f / 7.0f}, {170, 185, 3.0f},
    {188, 189, 0.75f}, {190, 190, 2.0f},
};

} // namespace

SoundMapSupportImpl::SoundMapSupportImpl()
{
    initCategoryMap();
}

void SoundMapSupportImpl::initCategoryMap()
{
    const std::pair<const char*, int> entries[] = {
        {"Pads", 1},        {"Bass", 2},         {"Basses", 2},        {"Basses2", 2},      {"QX_Basses", 2},
        {"Leads", 3},       {"QX_Leads", 3},     {"Effects", 4},       {"EFX", 4},          {"SFX", 4},
        {"Synth", 5},       {"FM", 5},           {"Brass", 6},         {"Brasses", 6},      {"WoodWind", 6},
        {"WoodWinds", 6},   {"Horns", 6},        {"QX_Horns", 6},      {"Percussion", 7},   {"Percussions", 7},
        {"Percussive", 7},  {"Percussives", 7},  {"Arpeggio", 8},      {"QX_Arpeggio", 8},  {"Sequenced", 8},
        {"Sequences", 8},   {"Sequences_arp", 8}, {"Strings", 9},      {"Guitar", 10},      {"Guitars", 10},
        {"Keyboards", 11},  {"QX_Keyboards", 11}, {"Organ", 11},
    };
    for (const auto& [name, category] : entries)
        categoryMap.emplace(name, category);
}

void SoundMapSupportImpl::addParameterRange(int firstIndex, int lastIndex, int32_t flags)
{
    if (rangeCount < kMaxRanges)
        ranges[rangeCount++] = {(int16_t)firstIndex, (int16_t)lastIndex, flags};
}

int SoundMapSupportImpl::presetsWithId(int bank, int subBank)
{
    if (bank < 0 || subBank < 0)
        return 0;
    // The packed form reaches further here, so it sets the count: bank 0, sub-bank 0 has 16384
    // ids, while bank 0, sub-bank 64 has only the 999 decimal ones.
    if (bank < kPackedBanks && subBank < kPackedSubBanks)
        return kPackedPresets;
    return bank < kDecimalLimit && subBank < kDecimalLimit ? kDecimalLimit : 0;
}

int SoundMapSupportImpl::encodePresetId(int bank, int subBank, int preset)
{
    if (preset < 0 || preset >= presetsWithId(bank, subBank))
        return -1;
    if (bank < kDecimalLimit && subBank < kDecimalLimit && preset < kDecimalLimit)
        return (bank + 1) * 1000000 + (subBank + 1) * 1000 + (preset + 1);
    // For bank 2, sub-bank 3, preset 1000 this is 1000000000 + 2 x 1048576 + 3 x 16384 + 1000 =
    // 1002147304.
    return kPackedBase + (bank << (kPackedSubBankBits + kPackedPresetBits)) + (subBank << kPackedPresetBits) + preset;
}

void SoundMapSupportImpl::decodePresetId(int id, int& bank, int& subBank, int& preset)
{
    if (id < kPackedBase)
    {
        // Id 2003005 gives preset 4, sub-bank 2 and bank 1. Division rounds toward zero, so -1
        // needs no case of its own to give -1, -1 and -2.
        preset = id % 1000 - 1;
        subBank = id / 1000 - (id / 1000000) * 1000 - 1;
        bank = id / 1000000 - 1;
        return;
    }
    const int packed = id - kPackedBase;
    if (packed >= kPackedBanks * kPackedSubBanks * kPackedPresets)
    {
        bank = -1;
        subBank = -1;
        preset = -2;
        return;
    }
    bank = packed >> (kPackedSubBankBits + kPackedPresetBits);
    subBank = (packed >> kPackedPresetBits) & (kPackedSubBanks - 1);
    preset = packed & (kPackedPresets - 1);
}

int SoundMapSupportImpl::categoryOf(const std::string& subBankName, const std::string& presetName) const
{
    const auto found = categoryMap.find(subBankName);
    if (found != categoryMap.end())
        return found->second;
    std::string lower = presetName;
    for (char& c : lower)
        c = (char)std::tolower((unsigned char)c);
    // Table order decides, not the place in the name: "Pad Strings" is 9, because "string" comes
    // before "pad" in the table.
    for (const Keyword& keyword : kKeywords)
        if (lower.find(keyword.text) != std::string::npos)
            return keyword.category;
    return 0;
}

int SoundMapSupportImpl::nextParameter(int index)
{
    if (rangeCount == 0)
        return -1;
    // Any negative index starts the walk, and -1 ends it, so a range must not hold negative
    // indices.
    if (index < 0)
        return ranges[0].first;
    for (int r = 0; r < rangeCount; ++r)
    {
        if (index < ranges[r].first || index > ranges[r].last)
            continue;
        if (index + 1 <= ranges[r].last)
            return index + 1;
        return r + 1 < rangeCount ? ranges[r + 1].first : -1;
    }
    return -1;
}

float SoundMapSupportImpl::getParameterWeight(int index)
{
    for (const WeightRange& range : kWeights)
        if (index >= range.first && index <= range.last)
            return range.weight;
    return 0.0f;
}

bool SoundMapSupportImpl::isLiveParameter(int index)
{
    for (int r = 0; r < rangeCount; ++r)
        if (index >= ranges[r].first && index <= ranges[r].last)
            return (ranges[r].flags & kRangeLive) != 0;
    return false;
}

int SoundMapSupportImpl::getParameterMorphMode(int index)
{
    // Within 1..16 this leaves out 2, 5, 8, 11 and 14.
    const bool tuning = index >= 1 && index <= 16 && index % 3 != 2;
    return tuning || (index >= 194 && index <= 204) ? 1 : 0;
}

void SoundMapSupportImpl::getParameterFeatures(std::vector<float>& features, const ProgramRecord* record)
{
    // Values are appended without clearing the vector. A parameter of weight 0 still takes a
    // place, so the length depends on the ranges alone.
    for (int index = nextParameter(-1); index >= 0; index = nextParameter(index))
        features.push_back(getParameterWeight(index) * getParameterValue(index, record));
}
