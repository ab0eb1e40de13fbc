#pragma once

#include <string_view>

// The weights of the feature groups of the map builder, shared by every plug-in instance of the
// process and never saved: "Inst" (instrument, 1), "Att" (attributes, 10; shown and edited
// only), "Par" (parameters, 7) and "Matx" (modulation matrix, 2). The settings dialog writes them
// on the user-interface thread while the builder's thread may read them.
class MapFeatureWeights
{
public:
    // The weight of a key, 0 for any other key.
    static float get(std::string_view key);
    // Sets the weight of a key; any other key changes nothing.
    static void set(std::string_view key, float value);

    static constexpr std::string_view kKeys[] = {"Inst", "Att", "Par", "Matx"};
};
