#include "presets/PresetDatabase.h"

#include <algorithm>

PresetDatabase::PresetDatabase(ProductSettings* settings) : settings(settings)
{
}

PresetDatabase::~PresetDatabase() = default;

void PresetDatabase::addListener(PresetTreeListener* listener)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    if (std::find(listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back(listener);
}

void PresetDatabase::removeListener(PresetTreeListener* listener)
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    listeners.erase(std::remove(listeners.begin(), listeners.end(), listener), listeners.end());
}

void PresetDatabase::clearLists()
{
    std::lock_guard<std::recursive_mutex> guard(lock);
    listeners.clear();
}

int PresetDatabase::countRunningInstances() const
{
    return 0;
}

void PresetDatabase::scanRoot()
{
}

int PresetDatabase::getBankCount() const
{
    return 0;
}

int PresetDatabase::getSubBankCount(int /*bankIndex*/) const
{
    return 0;
}

int PresetDatabase::getPresetCount(int /*bankIndex*/, int /*subBankIndex*/) const
{
    return -1;
}

int PresetDatabase::findBank(const char* /*name*/) const
{
    return -1;
}
