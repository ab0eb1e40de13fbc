#pragma once

#include "presets/PresetTreeListener.h"

#include <mutex>
#include <vector>

class ProductSettings;

// The process-wide preset library shared by every plug-in instance: banks of sub-banks of
// presets, plus the "All" pseudo-bank that comes after the real banks.
class PresetDatabase
{
public:
    explicit PresetDatabase(ProductSettings* settings);
    ~PresetDatabase();

    void addListener(PresetTreeListener* listener);
    void removeListener(PresetTreeListener* listener);
    void clearLists();

    int countRunningInstances() const;
    void scanRoot();

    // Real banks; the "All" pseudo-bank has the index equal to this count.
    int getBankCount() const;
    int getSubBankCount(int bankIndex) const;
    int getPresetCount(int bankIndex, int subBankIndex) const;
    int findBank(const char* name) const;

private:
    ProductSettings* settings;
    mutable std::recursive_mutex lock;
    std::vector<PresetTreeListener*> listeners;
};
