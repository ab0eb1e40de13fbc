#include "tests/fuzz/FuzzSupport.h"

#include "plugin/jucePreferencesManagerImplementation.h"

#include <cstdint>

// The preferences file "VanthorV.prefs", loaded into the process-wide store (emptied first, so
// that keys do not pile up from one input to the next) and read back; then what was read is
// saved and loaded again, and must come back unchanged.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const juce::File file = fuzz::userData().getChildFile("VanthorV.prefs");
    fuzz::writeFile(file, data, size);
    jucePreferencesManagerImplementation& store = jucePreferencesManagerImplementation::getInstance();
    const auto clear = [&store] {
        const juce::ScopedLock lock(store.getLock());
        store.getAllProperties().clear();
    };
    clear();
    store.load(file.getFullPathName());
    for (const char* key : {"AnimOn", "ResizeOn", "PopupWhenClick", "PopupWhenOver", "AdaptProgramOn"})
        (void)store.getIntValue(key, 1);
    const juce::StringPairArray read = store.getAllProperties();
    for (int i = 0; i < read.size(); ++i)
        (void)(read.getAllKeys()[i].length() + read.getAllValues()[i].length());

    clear();
    for (int i = 0; i < read.size(); ++i)
        store.setValue(read.getAllKeys()[i], read.getAllValues()[i]);
    if (!store.flush())
        fuzz::fail("the preferences could not be saved");
    clear();
    store.load(file.getFullPathName());
    if (!(store.getAllProperties() == read))
        fuzz::fail("a save and a load changed the preferences");
    return 0;
}
