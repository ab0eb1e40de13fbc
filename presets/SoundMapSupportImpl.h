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

    // A preset whose bank, sub-bank and preset indices are all below kDecimalLimit has the id
    // (bank + 1) x 1000000 + (sub-bank + 1) x 1000 + (preset + 1), below kPackedBase. Any other
    // preset in the first kPackedBanks banks, the first kPackedSubBanks sub-banks of its bank and
    // the first kPackedPresets presets of its sub-bank has kPackedBase plus its three indices
    // packed in bit fields, up to 2,073,741,823. No other preset has an id.
    static constexpr int kDecimalLimit = 999;
    static constexpr int kPackedBase = 1000000000;
    static constexpr int kPackedBankBits = 10;
    static constexpr int kPackedSubBankBits = 6;
    static constexpr int kPackedPresetBits = 14;
    static constexpr int kPackedBanks = 1 << kPackedBankBits;
    static constexpr int kPackedSubBanks = 1 << kPackedSubBankBits;
    static constexpr int kPackedPresets = 1 << kPackedPresetBits;

    // The id of the preset at those indices; -1 (none) when no id carries them.
    static int encodePresetId(int bank, int subBank, int preset);
    // The indices of an id, read in the form its size tells; -1 gives bank -1, sub-bank -1 and
    // preset -2, and so does an id past the packed form's last.
    static void decodePresetId(int id, int& bank, int& subBank, int& preset);
    // How many presets, from the first on, of the sub-bank at those indices have an id.
    static int presetsWithId(int bank, int subBank);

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
