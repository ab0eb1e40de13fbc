#pragma once

#include "gui/framework/Transform2D.h"
#include "presets/CPreset.h"
#include "presets/SysexDumpReader.h"

#include <array>
#include <string>

// A preset built from one program of a hardware dump: its parameter entries in the key and value
// forms of a "Parametres" file, the program name the dump carried, and the transform that turns
// the hardware's vector-mix points into the plug-in's mixer plane.
class CVanthorPreset : public CPreset
{
public:
    // The hardware's mix plane is turned by this angle about its centre (63, 63) and scaled by the
    // square root of 2 to fill the plug-in's square. The angle is just short of an eighth of a
    // turn, and exactly this value: it decides on which side of a step the corner points land.
    static constexpr float kMixRotation = 0.785379f;
    static constexpr float kMixCentre = 63.0f;
    static constexpr int kProgramNameLength = 8;

    CVanthorPreset();
    virtual ~CVanthorPreset() = default;

    // Entries of a Van5 program: its fixed mode entries, then every switch and value of the
    // 24-byte record.
    void importVan5Dump(const SysexDumpReader::Van5Record& record);

    // Entries of a VS program, and its program name.
    void importVsDump(const SysexDumpReader::VsRecord& record);

    // Stores a 0..127 hardware value under key in the given form (float, int or encoded).
    void storeDumpValue(int form, const char* key, int v);

    // Stores value / divisor under the key of a parameter index.
    void storeValue(int parameter, int value, int divisor);

    // The program name of a VS dump ("" for a Van5 program).
    const char* getProgramName() const { return programName_.data(); }

    // A plain preset node with this preset's name and entries. The library's nodes are owned and
    // destroyed as CPreset, so an imported preset enters a tree as such a copy.
    CPreset* createTreePreset() const;

private:
    void storeForm(int form, const std::string& key, float x);
    // Stores value / divisor under the key of a VS parameter, held to 0..largest (matrix-line
    // masks are stored as they are).
    void storeValueByKey(const char* key, int value, int divisor, int largest = 1);
    void storeText(const char* key, const char* value);
    void readProgramName(const SysexDumpReader::VsRecord& record);
    void storeMixPoints(const SysexDumpReader::VsRecord& record);
    void storeMatrix(const SysexDumpReader::VsRecord& record);

    Transform2D transform_;
    std::array<char, kProgramNameLength + 1> programName_ {};
};
