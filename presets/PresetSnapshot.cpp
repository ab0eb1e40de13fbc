/*
 * Flattens the preset tree into three arrays: a bank holds the index of its first sub-bank, a
 * sub-bank that of its first entry, so a lookup is range checks and two additions. Building copies
 * the shape under the library's lock, then reads the preset files without it, and last links the
 * entries to the images. Entries that stand for the same file share one image.
 */
#include "presets/PresetSnapshot.h"

#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/PresetDatabase.h"
#include "presets/PresetParameterFile.h"

#include <cstdio>
#include <map>
#include <string>
#include <tuple>

namespace
{

using Place = std::tuple<int, int, int>;

void writePath(char (&path)[ProgramRecord::kPresetPathSize], const std::string& bank, const std::string& subBank,
               const std::string& preset)
{
    // A path longer than the buffer is cut short but still ends in a null byte.
    std::snprintf(path, sizeof path, "%s/%s/%s", bank.c_str(), subBank.c_str(), preset.c_str());
}

} // namespace

std::unique_ptr<PresetSnapshot> PresetSnapshot::build(PresetDatabase& database)
{
    auto snapshot = std::make_unique<PresetSnapshot>();
    // The real place of every preset file, and for each entry of the tree the file it lists.
    std::map<Place, int> files;
    std::vector<Place> entryFiles;
    {
        const os::ScopedLock lock(PresetDatabase::getLock());
        snapshot->generation = PresetDatabase::getGeneration();
        const int realBanks = database.getNumBanks();
        // The bound is inclusive because index realBanks, one past the last real bank, is the
        // "All" bank.
        for (int bank = 0; bank <= realBanks; ++bank)
        {
            const CBank* bankNode = database.getBank(bank);
            // The size of subBanks before this bank adds its own is the index of its first one:
            // banks with 2 and 3 sub-banks start at 0 and 2, and the next at 5. A null bank counts
            // no sub-banks, so the loop below never touches bankNode then.
            Bank shape {(int)snapshot->subBanks.size(), bankNode != nullptr ? bankNode->getNumSubBanks() : 0,
                        bank == realBanks};
            snapshot->banks.push_back(shape);
            for (int subBank = 0; subBank < shape.subBankCount; ++subBank)
            {
                const CSubBank* subBankNode = bankNode->getSubBank(subBank);
                const int presetCount = subBankNode != nullptr ? subBankNode->getNumPresets() : 0;
                snapshot->subBanks.push_back({(int)snapshot->entries.size(), presetCount});
                for (int preset = 0; preset < presetCount; ++preset)
                {
                    const CPreset* node = subBankNode->getPreset(preset);
                    Entry entry;
                    writePath(entry.path, bankNode->getName(), subBankNode->getName(),
                              node != nullptr ? node->getName() : PresetDatabase::kErrorName);
                    if (node != nullptr)
                    {
                        entry.locator = database.locatorOf(*node, shape.all).value_or(EntryLocator());
                        entry.key = database.keyAt(bank, subBank, preset);
                    }
                    // A null preset still gets an entry, with the error name in its path, so that
                    // the positions after it keep matching the tree.
                    snapshot->entries.push_back(entry);
                    Place place {bank, subBank, preset};
                    // An entry of "All" is filed under the real place of its preset, which makes
                    // it meet the entry of the real bank there and the file is read once.
                    if (shape.all && node != nullptr)
                        place = {node->getRealBank(), node->getRealSubBank(), node->getRealPreset()};
                    entryFiles.push_back(place);
                    // Does nothing when the place is already known; -1 stands for no image.
                    files.emplace(place, -1);
                }
            }
        }
    }

    // The files are read without the lock, one open at a time; a change of the tree meanwhile
    // moves the generation on, which marks this snapshot stale.
    snapshot->images.reserve(files.size());
    for (auto& [place, image] : files)
    {
        const auto [bank, subBank, preset] = place;
        std::unique_ptr<CCPFileIO> file(database.openParametersForRead(bank, subBank, preset));
        // The place keeps its -1, which gives its entries a null image below.
        if (file == nullptr)
            continue;
        image = (int)snapshot->images.size();
        snapshot->images.emplace_back();
        PresetParameterFile::read(*file, snapshot->images.back(), nullptr);
    }
    // Pointers into images are taken only now that the vector has stopped growing, since a
    // reallocation would leave them dangling. entryFiles runs parallel to entries, one place for
    // each.
    for (std::size_t i = 0; i < snapshot->entries.size(); ++i)
    {
        const int image = files[entryFiles[i]];
        snapshot->entries[i].image = image >= 0 ? &snapshot->images[(std::size_t)image] : nullptr;
    }
    return snapshot;
}

bool PresetSnapshot::isCurrent() const
{
    // The flag first: the library read again after another process's change clears it only once
    // the generation has moved on, so a snapshot of the tree before is never taken for current.
    if (PresetDatabase::isBehindOtherInstances())
        return false;
    return generation == PresetDatabase::getGeneration();
}

int PresetSnapshot::getNumSubBanks(int bank) const
{
    return bank >= 0 && bank < getNumBanks() ? banks[(std::size_t)bank].subBankCount : 0;
}

int PresetSnapshot::getNumPresets(int bank, int subBank) const
{
    if (bank < 0 || bank >= getNumBanks())
        return -1;
    const Bank& shape = banks[(std::size_t)bank];
    if (subBank < 0 || subBank >= shape.subBankCount)
        return shape.all ? 0 : -1;
    return subBanks[(std::size_t)(shape.firstSubBank + subBank)].presetCount;
}

const PresetSnapshot::Entry* PresetSnapshot::getEntry(int bank, int subBank, int preset) const
{
    const int count = getNumPresets(bank, subBank);
    // A count of 0 or -1 turns every preset index away here, so bank and subBank are known to be
    // in range for the unchecked indexing below.
    if (preset < 0 || preset >= count)
        return nullptr;
    const SubBank& shape = subBanks[(std::size_t)(banks[(std::size_t)bank].firstSubBank + subBank)];
    return &entries[(std::size_t)(shape.firstEntry + preset)];
}
