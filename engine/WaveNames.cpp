#include "engine/WaveNames.h"

// Display texts of the waves, in table order; the trailing blanks are part of the texts.
const char* const WaveNames[kWaveCount] = {
    "032: sine ", "033: sawtooth ", "034: square", "035: vs1  ",
    "036: vs2  ", "037: 37 ", "038: 38", "039: vs3 ",
    "040: junk1 ", "041: junk2 ", "042: banjo1 ", "043: triplus9 ",
    "044: 44 ", "045: pulse2 ", "046: pulse3 ", "047: clarinet1 ",
    "048: metalbas 6 ", "049: menu  ", "050: feedbck1  ", "051: piano1  ",
    "052: dw#4  ", "053: dw#8  ", "054: 54 ", "055: hitop1  ",
    "056: 56", "057: 57 ", "058: 58 ", "059: bellorga  ",
    "060: Bassbell  ", "061: tine1  ", "062: synbell  ", "063: 63 ",
    "064: orient1  ", "065: highpipe  ", "066: g1  ", "067: v1  ",
    "068: tp1  ", "069: tp2 ", "070: clarinet2  ", "071: w2",
    "072: st2", "073: p1", "074: sar", "075: vocal1",
    "076: vocal2", "077: harm", "078: bass", "079: guit",
    "080: les", "081: wwd", "082: obo ", "083: hrp ",
    "084: add3 ", "085: hack1 ", "086: hack2 ", "087: hack3 ",
    "088: spec1 ", "089: spec3 ", "090: spec4 ", "091: spec5 ",
    "092: spec6 ", "093: spec8 ", "094: clarinet3 ", "095: corn1 ",
    "096: flut2 ", "097: oboe6 ", "098: tuba1 ", "099: new1 ",
    "100: new3 ", "101: fn1 ", "102: fn2 ", "103: fn5 ",
    "104: fn6 ", "105: fn7 ", "106: fn8 ", "107: fn9 ",
    "108: fn10 ", "109: fn14 ", "110: fn15 ", "111: fn16 ",
    "112: fo1 ", "113: bell partials 1", "114: 114", "115: sawtooth 3rd 5th",
    "116: sine 5th", "117: sine 2 oct", "118: sine 4 oct", "119: sawtooth 5th",
    "120: sawtooth 2 oct", "121: square 5th", "122: square oct+5th", "123: square 2 oct",
    "124: piano2 ", "125: bell partials 2", "126: blank", "127: noise",
};
