/*
 * Holds the constant table that ties each 4-byte field of the program record to its offset, type,
 * parameter index, text key and default, and answers lookups in it. The table is written in offset
 * order while callers ask by parameter index, so a second array, filled from the table at compile
 * time, turns an index into a table position. Key lookups scan the table instead. Compile-time
 * assertions check the row count and the gapless parameter block, so a slip there stops the build.
 * As all of it is constant data, lookups need no set-up call and no lock, and the pointers they
 * return stay valid for the life of the process.
 */
#include "presets/ProgramRecordLayout.h"

#include <array>
#include <bit>

namespace
{

// Offset, type, parameter index, key, whether a new program sets it, default.
constexpr RecordField kFields[] = {
    {36, RecordFieldType::floatField, 0, "WIDTH_OSC1", true, 0.5f},
    {40, RecordFieldType::floatField, 1, "COARSE_TUNE_OSC1", true, 0.5f},
    {44, RecordFieldType::floatField, 108, "SQUARE_OSC1", true, 0.0f},
    {48, RecordFieldType::floatField, 109, "SAW_OSC1", true, 1.0f},
    {52, RecordFieldType::floatField, 110, "SYNCHRO_OSC1", true, 0.0f},
    {56, RecordFieldType::floatField, 2, "WIDTH_OSC2", true, 0.5f},
    {60, RecordFieldType::floatField, 3, "FINE_TUNE_OSC2", true, 0.0f},
    {64, RecordFieldType::floatField, 4, "COARSE_TUNE_OSC2", true, 0.5f},
    {68, RecordFieldType::floatField, 111, "SQUARE_OSC2", true, 0.0f},
    {72, RecordFieldType::floatField, 112, "SAW_OSC2", true, 1.0f},
    {76, RecordFieldType::floatField, 113, "TRIANGLE_OSC2", true, 0.0f},
    {80, RecordFieldType::floatField, 114, "LOFREQ_OSC2", true, 0.0f},
    {84, RecordFieldType::floatField, 115, "KEYB_OSC2", true, 1.0f},
    {88, RecordFieldType::floatField, 5, "WIDTH_OSC_TABLE1", true, 0.5f},
    {92, RecordFieldType::floatField, 6, "FINE_TUNE_OSC_TABLE1", true, 0.0f},
    {96, RecordFieldType::floatField, 7, "COARSE_TUNE_OSC_TABLE1", true, 0.5f},
    {100, RecordFieldType::floatField, 8, "WIDTH_OSC_TABLE2", true, 0.5f},
    {104, RecordFieldType::floatField, 9, "FINE_TUNE_OSC_TABLE2", true, 0.0f},
    {108, RecordFieldType::floatField, 10, "COARSE_TUNE_OSC_TABLE2", true, 0.5f},
    {112, RecordFieldType::floatField, 11, "WIDTH_OSC_TABLE3", true, 0.5f},
    {116, RecordFieldType::floatField, 12, "FINE_TUNE_OSC_TABLE3", true, 0.0f},
    {120, RecordFieldType::floatField, 13, "COARSE_TUNE_OSC_TABLE3", true, 0.5f},
    {124, RecordFieldType::floatField, 14, "WIDTH_OSC_TABLE4", true, 0.5f},
    {128, RecordFieldType::floatField, 15, "FINE_TUNE_OSC_TABLE4", true, 0.0f},
    {132, RecordFieldType::floatField, 16, "COARSE_TUNE_OSC_TABLE4", true, 0.5f},
    {136, RecordFieldType::floatField, 17, "CUTOFF_FILTER", true, 0.5f},
    {140, RecordFieldType::floatField, 18, "CUTOFF_FINE_FILTER", true, 0.5f},
    {144, RecordFieldType::floatField, 19, "RESONANCE_FILTER", true, 0.5f},
    {148, RecordFieldType::floatField, 20, "AMOUNT_ENVELOPPE_FILTER", true, 0.0f},
    {152, RecordFieldType::floatField, 21, "KEYB_FILTER", true, 1.0f},
    {156, RecordFieldType::floatField, 22, "VS_FILTER_CUT", true, 0.0f},
    {160, RecordFieldType::floatField, 23, "VS_FILTER_REZ", true, 0.0f},
    {164, RecordFieldType::floatField, 190, "VS_FILTER_TYPE", true, 0.0f},
    {168, RecordFieldType::floatField, 24, "ATTACK_ENV_FILTER", true, 0.0f},
    {172, RecordFieldType::floatField, 25, "DECAY_ENV_FILTER", true, 0.0f},
    {176, RecordFieldType::floatField, 26, "SUSTAIN_ENV_FILTER", true, 1.0f},
    {180, RecordFieldType::floatField, 27, "RELEASE_ENV_FILTER", true, 0.0f},
    {184, RecordFieldType::floatField, 28, "ATTACK_ENV_VCA", true, 0.0f},
    {188, RecordFieldType::floatField, 29, "DECAY_ENV_VCA", true, 0.0f},
    {192, RecordFieldType::floatField, 30, "SUSTAIN_ENV_VCA", true, 1.0f},
    {196, RecordFieldType::floatField, 31, "RELEASE_ENV_VCA", true, 0.0f},
    {200, RecordFieldType::floatField, 32, "NIVEAU_POINT0_ENV1", true, 0.0f},
    {204, RecordFieldType::floatField, 33, "TEMPS_POINT1_ENV1", true, 0.0f},
    {208, RecordFieldType::floatField, 34, "NIVEAU_POINT1_ENV1", true, 1.0f},
    {212, RecordFieldType::floatField, 35, "TEMPS_POINT2_ENV1", true, 0.3f},
    {216, RecordFieldType::floatField, 36, "NIVEAU_POINT2_ENV1", true, 0.6f},
    {220, RecordFieldType::floatField, 37, "TEMPS_POINT3_ENV1", true, 0.3f},
    {224, RecordFieldType::floatField, 38, "NIVEAU_POINT3_ENV1", true, 0.6f},
    {228, RecordFieldType::floatField, 39, "TEMPS_POINT4_ENV1", true, 0.2f},
    {232, RecordFieldType::floatField, 41, "TEMPS_POINT4A_ENV1", true, 0.4f},
    {236, RecordFieldType::floatField, 40, "NIVEAU_POINT4_ENV1", true, 0.0f},
    {240, RecordFieldType::floatField, 166, "VS_ENV1_LOOP_MODE", true, 0.0f},
    {244, RecordFieldType::floatField, 167, "VS_ENV1_LOOP_REPEAT", true, 0.0f},
    {248, RecordFieldType::floatField, 42, "NIVEAU_POINT0_ENV2", true, 0.0f},
    {252, RecordFieldType::floatField, 43, "TEMPS_POINT1_ENV2", true, 0.0f},
    {256, RecordFieldType::floatField, 44, "NIVEAU_POINT1_ENV2", true, 1.0f},
    {260, RecordFieldType::floatField, 45, "TEMPS_POINT2_ENV2", true, 0.2f},
    {264, RecordFieldType::floatField, 46, "NIVEAU_POINT2_ENV2", true, 1.0f},
    {268, RecordFieldType::floatField, 47, "TEMPS_POINT3_ENV2", true, 0.2f},
    {272, RecordFieldType::floatField, 48, "NIVEAU_POINT3_ENV2", true, 1.0f},
    {276, RecordFieldType::floatField, 49, "TEMPS_POINT4_ENV2", true, 0.2f},
    {280, RecordFieldType::floatField, 50, "TEMPS_POINT4A_ENV2", true, 0.4f},
    {284, RecordFieldType::floatField, 168, "VS_ENV2_LOOP_MODE", true, 0.0f},
    {288, RecordFieldType::floatField, 169, "VS_ENV2_LOOP_REPEAT", true, 0.0f},
    {292, RecordFieldType::floatField, 170, "MIXER_ENV_PX0", true, 0.5f},
    {296, RecordFieldType::floatField, 171, "MIXER_ENV_PY0", true, 0.5f},
    {300, RecordFieldType::floatField, 172, "MIXER_ENV_PX1", true, 0.5f},
    {304, RecordFieldType::floatField, 173, "MIXER_ENV_PY1", true, 0.5f},
    {308, RecordFieldType::floatField, 174, "MIXER_ENV_PX2", true, 0.5f},
    {312, RecordFieldType::floatField, 175, "MIXER_ENV_PY2", true, 0.5f},
    {316, RecordFieldType::floatField, 176, "MIXER_ENV_PX3", true, 0.5f},
    {320, RecordFieldType::floatField, 177, "MIXER_ENV_PY3", true, 0.5f},
    {324, RecordFieldType::floatField, 178, "MIXER_ENV_PX4", true, 0.5f},
    {328, RecordFieldType::floatField, 179, "MIXER_ENV_PY4", true, 0.5f},
    {332, RecordFieldType::floatField, 180, "MIXER_ENV_T1", true, 0.2f},
    {336, RecordFieldType::floatField, 181, "MIXER_ENV_T2", true, 0.2f},
    {340, RecordFieldType::floatField, 182, "MIXER_ENV_T3", true, 0.2f},
    {344, RecordFieldType::floatField, 183, "MIXER_ENV_T4", true, 0.2f},
    {348, RecordFieldType::floatField, 184, "MIXER_ENV_T4A", true, 0.2f},
    {352, RecordFieldType::floatField, 185, "MIXER_ENV_ON", true, 0.0f},
    {356, RecordFieldType::floatField, 186, "MIXER_ENV_LOOP_MODE", true, 0.0f},
    {360, RecordFieldType::floatField, 187, "MIXER_ENV_LOOP_REPEAT", true, 0.0f},
    {364, RecordFieldType::floatField, 51, "SPEED_LFO", true, 0.5f},
    {368, RecordFieldType::floatField, 116, "SYNCHRO_LFO", true, 0.0f},
    {372, RecordFieldType::floatField, 117, "SAW_LFO", true, 0.0f},
    {376, RecordFieldType::floatField, 118, "SQUARE_LFO", true, 0.0f},
    {380, RecordFieldType::floatField, 119, "TRIANGLE_LFO", true, 0.0f},
    {384, RecordFieldType::floatField, 52, "VS_LFO1_RATE", true, 0.5f},
    {388, RecordFieldType::floatField, 120, "VS_LFO1_SYNC", true, 0.0f},
    {392, RecordFieldType::floatField, 188, "VS_LFO1_WAVE", true, 0.0f},
    {396, RecordFieldType::floatField, 53, "VS_LFO2_RATE", true, 0.5f},
    {400, RecordFieldType::floatField, 121, "VS_LFO2_SYNC", true, 0.0f},
    {404, RecordFieldType::floatField, 189, "VS_LFO2_WAVE", true, 0.0f},
    {408, RecordFieldType::floatField, 54, "WHEEL_LFO_NOISE", true, 0.0f},
    {412, RecordFieldType::floatField, 122, "WHEEL_FREQ_A", true, 0.0f},
    {416, RecordFieldType::floatField, 123, "WHEEL_FREQ_B", true, 0.0f},
    {420, RecordFieldType::floatField, 124, "WHEEL_PW_A", true, 0.0f},
    {424, RecordFieldType::floatField, 125, "WHEEL_PW_B", true, 0.0f},
    {428, RecordFieldType::floatField, 126, "WHEEL_FILTRE", true, 0.0f},
    {432, RecordFieldType::floatField, 55, "POLY_ENV_FILTER", true, 0.0f},
    {436, RecordFieldType::floatField, 56, "POLY_OSC_B", true, 0.0f},
    {440, RecordFieldType::floatField, 127, "POLY_FREQ_A", true, 0.0f},
    {444, RecordFieldType::floatField, 128, "POLY_PW_A", true, 0.0f},
    {448, RecordFieldType::floatField, 129, "POLY_FILTRE", true, 0.0f},
    {452, RecordFieldType::floatField, 96, "RATE_CHORUS", true, 0.5f},
    {456, RecordFieldType::floatField, 97, "DEPTH_CHORUS", true, 0.5f},
    {460, RecordFieldType::floatField, 98, "DRY_WET_CHORUS", true, 0.0f},
    {464, RecordFieldType::floatField, 130, "ON_CHORUS", true, 0.0f},
    {468, RecordFieldType::floatField, 131, "CHORUS_TYPE", true, 0.0f},
    {472, RecordFieldType::floatField, 99, "FEEDBACK_LEFT_DELAY", true, 0.5f},
    {476, RecordFieldType::floatField, 100, "FEEDBACK_RIGHT_DELAY", true, 0.5f},
    {480, RecordFieldType::floatField, 101, "DRY_WET_DELAY", true, 0.0f},
    {484, RecordFieldType::floatField, 132, "TIME_LEFT_DELAY", true, 0.5f},
    {488, RecordFieldType::floatField, 133, "TIME_RIGHT_DELAY", true, 0.5f},
    {492, RecordFieldType::floatField, 134, "SYNCHRO_DELAY", true, 0.0f},
    {496, RecordFieldType::floatField, 135, "ON_DELAY", true, 0.0f},
    {500, RecordFieldType::floatField, 157, "SOURCE_AUDIO1", true, 1.0f},
    {504, RecordFieldType::floatField, 158, "SOURCE_AUDIO2", true, 1.0f},
    {508, RecordFieldType::floatField, 159, "SOURCE_AUDIO3", true, 0.0f},
    {512, RecordFieldType::floatField, 160, "SOURCE_AUDIO4", true, 0.0f},
    {516, RecordFieldType::floatField, 57, "PAD_X", true, 0.5f},
    {520, RecordFieldType::floatField, 58, "PAD_Y", true, 0.5f},
    {524, RecordFieldType::floatField, 59, "VS_FILTER_AMOUNT", true, 1.0f},
    {528, RecordFieldType::floatField, 60, "MIXER_OSCA", true, 1.0f},
    {532, RecordFieldType::floatField, 61, "MIXER_OSCB", true, 1.0f},
    {536, RecordFieldType::floatField, 62, "MIXER_NOISE", true, 0.0f},
    {540, RecordFieldType::floatField, 161, "PAD_MIXE_FILTRE_VS", true, 1.0f},
    {544, RecordFieldType::floatField, 162, "PAD_MIXE_FILTRE_VAN5", true, 1.0f},
    {548, RecordFieldType::floatField, 165, "FILTRE_VS_FILTRE_VAN5", true, 0.0f},
    {552, RecordFieldType::floatField, 163, "NOISE_ON_FILTER_VS", true, 0.0f},
    {556, RecordFieldType::floatField, 164, "NOISE_ON_FILTER_V5", true, 0.0f},
    {560, RecordFieldType::intField, 194, "MATRIX_LINE_1", true, 0.0f},
    {564, RecordFieldType::intField, 195, "MATRIX_LINE_2", true, 0.0f},
    {568, RecordFieldType::intField, 196, "MATRIX_LINE_3", true, 0.0f},
    {572, RecordFieldType::intField, 197, "MATRIX_LINE_4", true, 0.0f},
    {576, RecordFieldType::intField, 198, "MATRIX_LINE_5", true, 64.0f},
    {580, RecordFieldType::intField, 199, "MATRIX_LINE_6", true, 0.0f},
    {584, RecordFieldType::intField, 200, "MATRIX_LINE_7", true, 0.0f},
    {588, RecordFieldType::intField, 201, "MATRIX_LINE_8", true, 0.0f},
    {592, RecordFieldType::intField, 202, "MATRIX_LINE_9", true, 0.0f},
    {596, RecordFieldType::intField, 203, "MATRIX_LINE_10", true, 0.0f},
    {600, RecordFieldType::intField, 204, "MATRIX_LINE_11", true, 0.0f},
    {604, RecordFieldType::intField, -1, "MATRIX_LINE_12", true, 0.0f},
    {608, RecordFieldType::intField, -1, "MATRIX_LINE_13", true, 0.0f},
    {612, RecordFieldType::floatField, 145, "MATRIX_AMOUNT1", true, 0.0f},
    {616, RecordFieldType::floatField, 146, "MATRIX_AMOUNT2", true, 0.0f},
    {620, RecordFieldType::floatField, 147, "MATRIX_AMOUNT3", true, 0.5f},
    {624, RecordFieldType::floatField, 148, "MATRIX_AMOUNT4", true, 0.5f},
    {628, RecordFieldType::floatField, 149, "MATRIX_AMOUNT5", true, 1.0f},
    {632, RecordFieldType::floatField, 150, "MATRIX_AMOUNT6", true, 0.5f},
    {636, RecordFieldType::floatField, 151, "MATRIX_AMOUNT7", true, 0.0f},
    {640, RecordFieldType::floatField, 152, "MATRIX_AMOUNT8", true, 0.0f},
    {644, RecordFieldType::floatField, 153, "MATRIX_AMOUNT9", true, 0.0f},
    {648, RecordFieldType::floatField, 154, "MATRIX_AMOUNT10", true, 0.5f},
    {652, RecordFieldType::floatField, 155, "MATRIX_AMOUNT11", true, 0.5f},
    {656, RecordFieldType::floatField, 136, "VOICE_DETUNE", true, 0.0f},
    {660, RecordFieldType::floatField, 137, "KEYBOARD_HOLD", true, 0.0f},
    {664, RecordFieldType::floatField, 138, "RELEASE_ON", true, 1.0f},
    {668, RecordFieldType::floatField, 102, "PORTAMENTO", true, 0.5f},
    {672, RecordFieldType::floatField, 139, "PORTAMENTO_ON", true, 0.0f},
    {676, RecordFieldType::floatField, 140, "LEGATO_ON", true, 0.0f},
    {680, RecordFieldType::floatField, 142, "SELECT_A440", true, 0.0f},
    {684, RecordFieldType::floatField, 143, "COARSE_BENDER_OSC", true, 0.0f},
    {688, RecordFieldType::floatField, 191, "MODE_JEUX", true, 1.0f},
    {692, RecordFieldType::floatField, 141, "UNISSON", true, 0.0f},
    {696, RecordFieldType::floatField, 192, "NBR_VOICES", true, 0.09375f},
    {700, RecordFieldType::floatField, 103, "PITCH_WHEEL_CONTROL", true, 0.5f},
    {704, RecordFieldType::floatField, 144, "PITCH_BEND_RANGE", true, std::bit_cast<float>(0x3F1745D1u)},
    {708, RecordFieldType::floatField, 104, "MODULATION_WHEEL_CONTROL", true, 0.0f},
    {712, RecordFieldType::floatField, 216, "FOOT_WHEEL_CONTROL", true, 0.0f},
    {716, RecordFieldType::floatField, 105, "AFTERTOUCH_CONTROL", true, 0.0f},
    {720, RecordFieldType::floatField, 63, "VS_VCA_VOL", true, 1.0f},
    {724, RecordFieldType::floatField, 64, "VS_VCA_PAN1", true, 0.5f},
    {728, RecordFieldType::floatField, 65, "VS_VCA_PAN2", true, 0.5f},
    {732, RecordFieldType::floatField, 66, "VS_VCA_PAN3", true, 0.5f},
    {736, RecordFieldType::floatField, 67, "VS_VCA_PAN4", true, 0.5f},
    {740, RecordFieldType::floatField, 68, "VS_VCA_PAN5", true, 0.5f},
    {744, RecordFieldType::floatField, 69, "VS_VCA_PAN6", true, 0.5f},
    {748, RecordFieldType::floatField, 70, "VS_VCA_PAN7", true, 0.5f},
    {752, RecordFieldType::floatField, 71, "VS_VCA_PAN8", true, 0.5f},
    {756, RecordFieldType::floatField, 72, "VS_VCA_PAN9", true, 0.5f},
    {760, RecordFieldType::floatField, 73, "VS_VCA_PAN10", true, 0.5f},
    {764, RecordFieldType::floatField, 74, "VS_VCA_PAN11", true, 0.5f},
    {768, RecordFieldType::floatField, 75, "VS_VCA_PAN12", true, 0.5f},
    {772, RecordFieldType::floatField, 76, "VS_VCA_PAN13", true, 0.5f},
    {776, RecordFieldType::floatField, 77, "VS_VCA_PAN14", true, 0.5f},
    {780, RecordFieldType::floatField, 78, "VS_VCA_PAN15", true, 0.5f},
    {784, RecordFieldType::floatField, 79, "VS_VCA_PAN16", true, 0.5f},
    {788, RecordFieldType::floatField, 80, "VS_VCA_PAN17", true, 0.5f},
    {792, RecordFieldType::floatField, 81, "VS_VCA_PAN18", true, 0.5f},
    {796, RecordFieldType::floatField, 82, "VS_VCA_PAN19", true, 0.5f},
    {800, RecordFieldType::floatField, 83, "VS_VCA_PAN20", true, 0.5f},
    {804, RecordFieldType::floatField, 84, "VS_VCA_PAN21", true, 0.5f},
    {808, RecordFieldType::floatField, 85, "VS_VCA_PAN22", true, 0.5f},
    {812, RecordFieldType::floatField, 86, "VS_VCA_PAN23", true, 0.5f},
    {816, RecordFieldType::floatField, 87, "VS_VCA_PAN24", true, 0.5f},
    {820, RecordFieldType::floatField, 88, "VS_VCA_PAN25", true, 0.5f},
    {824, RecordFieldType::floatField, 89, "VS_VCA_PAN26", true, 0.5f},
    {828, RecordFieldType::floatField, 90, "VS_VCA_PAN27", true, 0.5f},
    {832, RecordFieldType::floatField, 91, "VS_VCA_PAN28", true, 0.5f},
    {836, RecordFieldType::floatField, 92, "VS_VCA_PAN29", true, 0.5f},
    {840, RecordFieldType::floatField, 93, "VS_VCA_PAN30", true, 0.5f},
    {844, RecordFieldType::floatField, 94, "VS_VCA_PAN31", true, 0.5f},
    {848, RecordFieldType::floatField, 95, "VS_VCA_PAN32", true, 0.5f},
    {852, RecordFieldType::floatField, 106, "VOLUME_GENERAL", true, 0.5f},
    {856, RecordFieldType::floatField, 107, "TUNE_GENERAL", true, 0.5f},
    {860, RecordFieldType::floatField, 206, "FICHIER_MENU", false, 0.0f},
    {864, RecordFieldType::floatField, 207, "BANQUE_MENU", false, 0.0f},
    {868, RecordFieldType::floatField, 208, "INSTRUMENT_MENU", false, 0.0f},
    {1048, RecordFieldType::floatField, 193, "MIDI_CHANNEL", false, 0.0f},
    {1052, RecordFieldType::floatField, 156, "SYNTH_MODE", false, 0.0f},
};

// Taken from the table itself, so an added row reaches the map without further edits; the
// assertion on the count below has to be changed along with it. The cast to int keeps comparisons
// with the int loop counter signed on both sides.
constexpr int kNumFields = static_cast<int>(std::size(kFields));

// Position in kFields of each parameter index's field, -1 for an index without one.
constexpr std::array<std::int16_t, ProgramRecordLayout::kNumParameters> makeParameterMap()
{
    // Parameter order and offset order differ, which is why the map is needed: index 108 sits at
    // offset 44 in position 2, and index 41 (offset 232) comes before index 40 (offset 236).
    // Positions run up to 210, more than a signed 8-bit integer holds, hence the 16-bit elements.
    std::array<std::int16_t, ProgramRecordLayout::kNumParameters> map {};
    // Zero is a real position, that of the field at offset 36, so a map left at zeros would send
    // every index without a field to WIDTH_OSC1. After the loop, -1 remains at 205, at 209 to 215
    // and at 217 to 222, which is 14 of the 223 indices.
    map.fill(-1);
    // Walks the table rows, not the indices: 211 rows, of which two are skipped, set 209 entries.
    // Each index must stand in one row only. If two rows named the same index, the later one would
    // win and the earlier one could be reached only by its key or through fields().
    for (int i = 0; i < kNumFields; ++i)
    {
        // The last two matrix lines carry -1, which would lie outside the array as a subscript.
        // They stay reachable by key and through getMatrixLine and setMatrixLine. A table index of
        // 223 or more would fall outside as well, but as the map is computed in a constant
        // expression, that is a build error and not a stray write.
        if (kFields[i].parameter >= 0)
            map[kFields[i].parameter] = static_cast<std::int16_t>(i);
    }
    return map;
}

// Being constexpr, the map is finished before the program starts, so static objects in other
// source files can look up fields while they are being constructed. Traced for index 193: its row
// at offset 1048 follows the 206 block words and the three selectors, so the entry holds 209. For
// index 194 the entry is (560 - 36) / 4 = 131.
constexpr auto kParameterMap = makeParameterMap();

// The table is ordered by offset, one 4-byte word after the other through the parameter block.
constexpr bool isContiguousBlock()
{
    // 206 is the size of the parameter block in words, 824 / 4. resetProgramRecord relies on the
    // block being covered completely: it writes one default per row, so a word without a row would
    // keep its old content in a new program.
    for (int i = 0; i < 206; ++i)
    {
        // Row i must lie at 36 + 4 * i: row 0 at 36, row 131 at 560, where the matrix lines start,
        // and row 205 at 856. Exact equality rules out gaps, overlaps and rows out of order. The
        // default flag is required too, because a reset skips rows without it. Types, parameter
        // indices, keys and default values are not compared with anything here, so they need care
        // when a row is edited.
        if (kFields[i].offset != 36 + 4 * i || !kFields[i].hasDefault)
            return false;
    }
    // The first row behind the block has to start where the block ends, 36 + 824 = 860, the bank
    // selector. Later rows are left out of the check because they do not follow on: after 868
    // comes 1048, with the preset path and the program name in between. Those are text and have no
    // rows in this table.
    return kFields[206].offset == 860;
}

// 206 block words, three selectors, the MIDI channel and the synth mode. The check that follows
// reads row 206, so it needs at least 207 rows to be evaluated at all.
static_assert(kNumFields == 211);
// Dropping a row or changing an offset inside the block fails here. This matters for data that is
// already saved: the offsets are the persisted format, so a word that moved would be read from an
// existing record as a different parameter. Exchanging the parameter indices or keys of two rows
// still compiles, although it changes the meaning of saved data in the same way.
static_assert(isContiguousBlock());

} // namespace

// resetProgramRecord walks this span to write the defaults. It refers to the static table without
// copying it, so a caller may keep it. The rows include two with parameter -1 and five without a
// default, so a caller has to test those members before using the index or the default value.
std::span<const RecordField> ProgramRecordLayout::fields()
{
    return kFields;
}

// Needs two array reads and no search, which suits its callers: hasField, getParameter and
// storeParameter go through it on each call. Index 40 gives position 50 and so the row at offset
// 236; index 205 gives -1 and so nullptr.
const RecordField* ProgramRecordLayout::fieldForParameter(int index)
{
    // Has to come before the subscript, since operator[] of std::array is not required to check
    // its range. -1 and 223 are turned away here, while 222 passes and gets its nullptr from the
    // -1 stored in the map.
    if (index < 0 || index >= kNumParameters)
        return nullptr;
    const int position = kParameterMap[index];
    // Position 0 is valid and belongs to parameter 0, so the test is for a negative position, not
    // for zero. The address points into the static table: the caller does not free it, and two
    // lookups of the same index return the same pointer.
    return position < 0 ? nullptr : &kFields[position];
}

// Compares the text with one row after another, from the lowest offset up, so a text that is no
// key costs 211 comparisons. Unlike fieldForParameter it also finds MATRIX_LINE_12 and
// MATRIX_LINE_13. Their rows have parameter -1, which storeParameter refuses, so a value for them
// has to be written by the row's offset and type or with setMatrixLine.
const RecordField* ProgramRecordLayout::findKey(std::string_view key)
{
    for (const RecordField& field : kFields)
    {
        // The comparison views the key as a string_view, so the lengths must agree as well as the
        // characters: "MATRIX_LINE_10" does not stop at the earlier row "MATRIX_LINE_1". The text
        // passed in needs no terminator, so it may be a slice of a longer line. As no key occurs
        // twice, the first match is the only one.
        if (key == field.key)
            return &field;
    }
    return nullptr;
}
