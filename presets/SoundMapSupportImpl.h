#pragma once

#include "presets/ISoundMapSupport.h"
#include "presets/ProcessLockImpl.h"

#include <cstdint>
#include <map>
#include <string>

// The generic part of the sound-map support: the table of mapped parameter ranges, the weights
// and morph modes of the parameters, the instrument categories, the preset ids and the process
// lock. The plug-in object supplies the rest from its preset library.
class SoundMapSupportImpl : public ISoundMapSupport, public ProcessLockImpl
{
public:
    // Bit 0 of a range's flags marks parameters pushed live while the map is dragged.
    static constexpr int32_t kRangeLive = 1;
    static constexpr int kMaxRanges = 8;

    SoundMapSupportImpl();

    void addParameterRange(int firstIndex, int lastIndex, int32_t flags);

    static int encodePresetId(int bank, int subBank, int preset);
    static void decodePresetId(int id, int& bank, int& subBank, int& preset);

    // The category of a sub-bank by its exact name, else the first keyword found in the
    // lower-cased preset name, else 0.
    int categoryOf(const std::string& subBankName, const std::string& presetName) const;

    int nextParameter(int index) override;
    float getParameterWeight(int index) override;
    bool isLiveParameter(int index) override;
    int getParameterMorphMode(int index) override;
    void getParameterFeatures(std::vector<float>& features, const ProgramRecord* record) override;
    bool reservedQueryA() override { return false; }
    bool reservedQueryB() override { return false; }
    std::atomic<int>* getProcessLock() override { return getProcessLockCounter(); }
    void raiseProcessLock() override { ProcessLockImpl::raiseProcessLock(); }
    void lowerProcessLock() override { ProcessLockImpl::lowerProcessLock(); }

private:
    struct ParameterRange
    {
        int16_t first;
        int16_t last;
        int32_t flags;
    };

    void initCategoryMap();

    ParameterRange ranges[kMaxRanges] {};
    int rangeCount = 0;
    std::map<std::string, int> categoryMap;
};
