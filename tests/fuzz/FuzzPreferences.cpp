#include "tests/fuzz/FuzzSupport.h"

#include "plugin/jucePreferencesManagerImplementation.h"

#include <cstdint>

// The preferences file "VanthorV.prefs", loaded into the process-wide store (emptied first, so
// that keys do not pile up from one input to the next) and read back.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const juce::File file = fuzz::userData().getChildFile("VanthorV.prefs");
    fuzz::writeFile(file, data, size);
    jucePreferencesManagerImplementation& store = jucePreferencesManagerImplementation::getInstance();
    {
        const juce::ScopedLock lock(store.getLock());
        store.getAllProperties().clear();
    }
    store.load(file.getFullPathName());
    for (const char* key : {"AnimOn", "ResizeOn", "PopupWhenClick", "PopupWhenOver", "AdaptProgramOn"})
        (void)store.getIntValue(key, 1);
    const juce::StringPairArray& pairs = store.getAllProperties();
    for (int i = 0; i < pairs.size(); ++i)
        (void)(pairs.getAllKeys()[i].length() + pairs.getAllValues()[i].length());
    return 0;
}
