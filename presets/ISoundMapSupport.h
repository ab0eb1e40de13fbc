#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

class ProductSettings;
class ProgramRecord;

// What the sound map browser needs of a plug-in instance: the parameters that take part in the
// map and in morphing, whole program records, the presets by numeric id with their names and
// instrument categories, the paths of the map files, and the process lock that silences the
// instance while its sound is exchanged.
class ISoundMapSupport
{
public:
    // Presets of one sub-bank that have no id, and so no place on the map: the first one's index
    // and how many there are from it on.
    struct PresetsWithoutId
    {
        std::string bank;
        std::string subBank;
        int first = 0;
        int count = 0;
    };

    virtual ~ISoundMapSupport() = default;

    // Next mapped parameter after index (-1 starts); -1 at the end.
    virtual int nextParameter(int index) = 0;
    virtual float getParameterWeight(int index) = 0;
    virtual bool isLiveParameter(int index) = 0;
    // 0 weighted mean, 1 value of the heaviest source, 2 rounded weighted mean.
    virtual int getParameterMorphMode(int index) = 0;

    virtual ProgramRecord* initPresetData(ProgramRecord* record) = 0;
    virtual ProgramRecord* getCurrentPresetData(ProgramRecord* record) = 0;
    virtual void setCurrentPresetData(const ProgramRecord* record) = 0;
    virtual void releasePresetData(ProgramRecord* record) = 0;
    virtual void getParameterFeatures(std::vector<float>& features, const ProgramRecord* record) = 0;
    virtual void getMatrixFeatures(std::vector<float>& features, const ProgramRecord* record) = 0;
    virtual void notifyPresetChanged() = 0;
    virtual void closeBrowserWindow() = 0;
    virtual float getParameterValue(int index, const ProgramRecord* record) = 0;
    virtual void setParameterValue(int index, ProgramRecord* record, float value) = 0;

    // Presets by id (SoundMapSupportImpl::encodePresetId); -1 is none. The walk from -1 leaves
    // out the presets that have no id.
    virtual int nextPresetId(int id) = 0;
    // The preset the instance has selected, whether its sound was edited since or not; -1 when it
    // has no id.
    virtual int getCurrentPresetId() = 0;
    // Every sub-bank of the library with presets that have no id, in the order of the walk.
    virtual std::vector<PresetsWithoutId> getPresetsWithoutId() = 0;
    virtual void loadPreset(int id) = 0;
    // The sound of the preset of that id as a load gives it, read into the block, while the
    // instance's own sound and selection stay as they are; false when the preset's file does not
    // open (the block then holds the defaults of a new program).
    virtual bool readPresetData(int id, ProgramRecord* record) = 0;
    virtual std::string getPresetName(int id) = 0;
    virtual std::string getBankName(int id) = 0;
    virtual std::int16_t getPresetCategory(int id) = 0;
    virtual bool reservedQueryA() = 0;
    virtual bool reservedQueryB() = 0;

    virtual ProductSettings* getFileContext() = 0;
    virtual std::string getPresetCachePath() = 0;
    virtual std::string getMapBackgroundPath(bool absolute) = 0;
    // The lock counter; non-zero silences the instance's audio callbacks.
    virtual std::atomic<int>* getProcessLock() = 0;

    // Taking and giving back the process lock; the take returns once no audio callback is inside
    // its render any more.
    virtual void raiseProcessLock() = 0;
    virtual void lowerProcessLock() = 0;
};
