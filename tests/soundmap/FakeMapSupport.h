#pragma once

#include "presets/ProductSettings.h"
#include "presets/ProgramRecord.h"
#include "presets/SoundMapSupportImpl.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>

// A plug-in's sound-map side over a small made-up library: the generic parameter walk, weights
// and lock of the product, presets held in memory, the map files below the user data folder.
// It records how the process lock was held while presets were loaded, and which presets were read.
class FakeMapSupport : public SoundMapSupportImpl
{
public:
    struct Preset
    {
        std::string name;
        std::string bank;
        int category = 0;
        std::map<int, float> parameters; // the rest keep the defaults of a new program
    };

    FakeMapSupport(ProductSettings* settings, std::vector<Preset> presets)
        : settings(settings), presets(std::move(presets))
    {
        addParameterRange(0, 107, kRangeLive);
        addParameterRange(108, 155, 0);
        addParameterRange(156, 204, 0);
        resetProgramRecord(current);
    }

    ProgramRecord* initPresetData(ProgramRecord* record) override
    {
        resetProgramRecord(*record);
        return record;
    }
    ProgramRecord* getCurrentPresetData(ProgramRecord* record) override
    {
        record->copyFrom(current);
        return record;
    }
    void setCurrentPresetData(const ProgramRecord* record) override
    {
        lockWhileApplying.push_back(getProcessLock()->load());
        current.copyFrom(*record);
    }
    void releasePresetData(ProgramRecord*) override {}
    void getMatrixFeatures(std::vector<float>&, const ProgramRecord*) override {}
    void notifyPresetChanged() override {}
    void closeBrowserWindow() override {}
    float getParameterValue(int index, const ProgramRecord* record) override { return record->getParameter(index); }
    void setParameterValue(int index, ProgramRecord* record, float value) override
    {
        if (record == nullptr)
            pushedLive.push_back(index);
        (record != nullptr ? *record : current).storeParameter(index, value);
    }
    int getParameterMorphMode(int index) override
    {
        const auto mode = morphModes.find(index);
        return mode != morphModes.end() ? mode->second : SoundMapSupportImpl::getParameterMorphMode(index);
    }

    // Ids 1001001, 1001002, ... : every preset in one sub-bank of bank 0.
    int nextPresetId(int id) override
    {
        const int next = id < 0 ? 0 : id - kFirstId + 1;
        return next < (int)presets.size() ? kFirstId + next : -1;
    }
    int getCurrentPresetId() override { return loadedId; }
    std::vector<PresetsWithoutId> getPresetsWithoutId() override { return presetsWithoutId; }
    void loadPreset(int id) override
    {
        lockWhileLoading.push_back(getProcessLock()->load());
        loadedIds.push_back(id);
        if (onLoad)
            onLoad(id);
        soundOf(id, current);
        loadedId = id;
    }
    bool readPresetData(int id, ProgramRecord* record) override
    {
        readIds.push_back(id);
        if (onRead)
            onRead(id);
        soundOf(id, *record);
        return true;
    }
    std::string getPresetName(int id) override { return at(id).name; }
    std::string getBankName(int id) override { return at(id).bank; }
    std::int16_t getPresetCategory(int id) override { return (std::int16_t)at(id).category; }
    ProductSettings* getFileContext() override { return settings; }
    std::string getPresetCachePath() override
    {
        ++cachePathCalls;
        if (onMapFilePath)
            onMapFilePath();
        return "save/presetCache.dat";
    }
    std::string getMapBackgroundPath(bool absolute) override
    {
        if (!absolute)
        {
            ++relativeBackgroundPathCalls;
            if (onMapFilePath)
                onMapFilePath();
        }
        return absolute ? std::string(std::getenv("VANTHOR_USER_DATA")) + "/save/mapBackground.png"
                        : "save/mapBackground.png";
    }

    static constexpr int kFirstId = 1001001;

    // The calls that come before the cache and the picture are written, told to any thread, and
    // a hook run at each of them.
    std::atomic<int> cachePathCalls {0};
    std::atomic<int> relativeBackgroundPathCalls {0};
    std::function<void()> onMapFilePath;

    std::vector<int> lockWhileLoading;
    int loadedId = -1;
    std::function<void(int)> onLoad;
    std::vector<int> loadedIds;
    // The presets read without being loaded, and a call made before each is read.
    std::vector<int> readIds;
    std::function<void(int)> onRead;
    // The lock counter at every whole-program write, and the parameters written straight into
    // the current program.
    std::vector<int> lockWhileApplying;
    std::vector<int> pushedLive;
    // Morph modes that replace the product's for single parameters.
    std::map<int, int> morphModes;
    // What the library holds past the ids, as a test sets it.
    std::vector<PresetsWithoutId> presetsWithoutId;

    const ProgramRecord& currentRecord() const { return current; }

private:
    const Preset& at(int id) const { return presets.at((std::size_t)(id - kFirstId)); }

    void soundOf(int id, ProgramRecord& record) const
    {
        resetProgramRecord(record);
        for (const auto& [index, value] : at(id).parameters)
            record.storeParameter(index, value);
    }

    ProductSettings* settings;
    std::vector<Preset> presets;
    ProgramRecord current;
};
