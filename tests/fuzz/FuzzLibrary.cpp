#include "tests/fuzz/FuzzSupport.h"

#include "gui/editor/VanthorInterface.h"
#include "plugin/VanthorV.h"
#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/EntryName.h"
#include "presets/FileDialogs.h"
#include "presets/PresetDatabase.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

// The library operations the toolbar drives through its bridge, on a scratch library of two
// banks: renames of any level to names from the input (names may come from a host's chunk, so
// the toolbar's typing rules are not applied), imports of bank files from the input, exports of
// the current bank, sub-bank or preset imported back as new banks, selections, new entries, checked
// deletions and saves. After every operation each level's names are valid and unique among their
// siblings; at the end a library read back from the folders holds the same tree.
namespace
{

// The input read front to back; what is missing reads as zero bytes.
class Reader
{
public:
    Reader(const std::uint8_t* data, std::size_t size) : data(data), size(size) {}

    bool atEnd() const { return size == 0; }

    std::uint8_t byte()
    {
        if (size == 0)
            return 0;
        --size;
        return *data++;
    }

    // A text of a one-byte length, cut to what is left.
    std::string text() { return take(byte()); }

    // A bank file of a two-byte little-endian length, cut to what is left.
    std::string blob()
    {
        const std::size_t low = byte();
        return take(low | (std::size_t(byte()) << 8));
    }

private:
    std::string take(std::size_t length)
    {
        length = std::min(length, size);
        std::string taken(reinterpret_cast<const char*>(data), length);
        data += length;
        size -= length;
        return taken;
    }

    const std::uint8_t* data;
    std::size_t size;
};

// The import chooser answers with the run's bank file.
class ScratchDialogs : public FileDialogs
{
public:
    void chooseFileToOpen(const std::string&, const std::string&, PathAnswer answer) override
    {
        answer(path(importFile()));
    }
    void chooseFileToSave(const std::string&, const std::string&, PathAnswer answer) override { answer({}); }
    void confirmReplace(const std::string&, const std::string&, Answer answer) override { answer(false); }

    static juce::File importFile() { return fuzz::scratch().getChildFile("import.vanvbank"); }

private:
    static std::string path(const juce::File& file) { return file.getFullPathName().toStdString(); }
};

VanthorV& plugin()
{
    return *static_cast<VanthorV*>(vst::AudioEffect::fromAeffect(fuzz::host().getEffect()));
}

PresetDatabase& library()
{
    PresetDatabase* database = VanthorV::getPresetDatabase();
    if (database == nullptr)
        fuzz::fail("no library");
    return *database;
}

// Every name of the tree, level by level, the "All" pseudo-bank left out: banks as "b:name",
// sub-banks as "s<bank>:name", presets as "p<bank>.<sub-bank>:name".
std::vector<std::string> treeOf(const PresetDatabase& database)
{
    std::vector<std::string> tree;
    for (int bank = 0; bank < database.getNumBanks(); ++bank)
    {
        tree.push_back("b:" + database.getBankName(bank));
        for (int subBank = 0; subBank < database.getNumSubBanks(bank); ++subBank)
        {
            const std::string where = std::to_string(bank) + "." + std::to_string(subBank);
            tree.push_back("s" + std::to_string(bank) + ":" + database.getSubBankName(bank, subBank));
            for (int preset = 0; preset < database.getNumPresets(bank, subBank); ++preset)
                tree.push_back("p" + where + ":" + database.getPresetName(bank, subBank, preset));
        }
    }
    return tree;
}

bool isEntryName(const std::string& name)
{
    return !name.empty() && name.size() <= kMaxEntryNameLength && makeEntryName(name) == name;
}

// Valid names, each unique among its siblings.
void checkTree()
{
    std::set<std::string> seen;
    for (const std::string& entry : treeOf(library()))
    {
        const std::string name = entry.substr(entry.find(':') + 1);
        if (!isEntryName(name))
            fuzz::fail("invalid name " + entry);
        if (!seen.insert(entry).second)
            fuzz::fail("two siblings named " + entry);
    }
}

// A scratch library of two banks, Keys (sub-banks Pads with Warm and Warm0, and Leads with Saw)
// and Keys0 (sub-bank Pads with Soft), the first preset loaded.
void makeScratchLibrary()
{
    PresetDatabase& database = library();
    while (database.getNumBanks() > 0)
        database.deleteBank(database.getNumBanks() - 1);
    std::string names[3] = {"Keys", "Pads", "Warm"};
    database.createBank(names[0], names[1], names[2]);
    std::string preset = "Warm";
    database.createPreset(preset, 0, 0);
    std::string subBank = "Leads";
    preset = "Saw";
    database.createSubBank(subBank, preset, 0);
    names[0] = "Keys";
    names[1] = "Pads";
    names[2] = "Soft";
    database.createBank(names[0], names[1], names[2]);
    plugin().selectPresetAt(0, 0, 0, true);
}

void rename(VanthorInterface& bridge, int level, const std::string& name)
{
    std::string names[3];
    bridge.getCurrentNames(names[0], names[1], names[2]);
    names[level] = name;
    bridge.setCurrentNames(names[0].c_str(), names[1].c_str(), names[2].c_str());
    if (bridge.trySaveCurrentPreset() != 0)
        return;
    // The entries took the names the save gave them.
    bridge.getCurrentNames(names[0], names[1], names[2]);
    const int bank = bridge.getCurrentBank();
    const int subBank = bridge.getCurrentSubBank();
    if (names[0] != bridge.getBankName(bank) || names[1] != bridge.getSubBankName(bank, subBank)
        || names[2] != bridge.getPresetName(bank, subBank, bridge.getCurrentPreset()))
        fuzz::fail("the current names are not those of the current entries after a rename");
}

// The sub-banks of a bank with their presets ("s:name", then "p:name" for each of its presets);
// only one sub-bank, or one preset of it, when given.
std::vector<std::string> partOf(const PresetDatabase& database, int bank, int onlySubBank, int onlyPreset)
{
    std::vector<std::string> part;
    for (int subBank = 0; subBank < database.getNumSubBanks(bank); ++subBank)
    {
        if (onlySubBank >= 0 && subBank != onlySubBank)
            continue;
        part.push_back("s:" + database.getSubBankName(bank, subBank));
        for (int preset = 0; preset < database.getNumPresets(bank, subBank); ++preset)
            if (onlyPreset < 0 || preset == onlyPreset)
                part.push_back("p:" + database.getPresetName(bank, subBank, preset));
    }
    return part;
}

struct Place
{
    int bank;
    int subBank;
    int preset;
};

// Where the current preset lies in the library's folders. "All" has no folder of its own: an export
// made while it is current writes the real bank, sub-bank or preset that holds its current preset.
Place currentPlace(VanthorInterface& bridge)
{
    const Place place {bridge.getCurrentBank(), bridge.getCurrentSubBank(), bridge.getCurrentPreset()};
    PresetDatabase& database = library();
    if (place.bank != database.getNumBanks())
        return place;
    const CBank* all = database.getBank(place.bank);
    const CSubBank* subBank = all != nullptr ? all->getSubBank(place.subBank) : nullptr;
    const CPreset* preset = subBank != nullptr ? subBank->getPreset(place.preset) : nullptr;
    if (preset == nullptr)
        return place;
    return {preset->getRealBank(), preset->getRealSubBank(), preset->getRealPreset()};
}

// The current bank, sub-bank or preset is exported and the file imported again as a new bank,
// which holds what was exported.
void exportAndImport(VanthorInterface& bridge, int type)
{
    const Place place = currentPlace(bridge);
    const int subBank = type == CBank::kExportBank ? -1 : place.subBank;
    const int preset = type == CBank::kExportPreset ? place.preset : -1;
    int exported = 0;
    {
        const std::unique_ptr<CCPFileIO> file(CCPFileIO::create(fuzz::settings()));
        if (file->openAbsolute(ScratchDialogs::importFile().getFullPathName().toRawUTF8(), "wb") != 0)
            fuzz::fail("cannot write the export");
        exported = type == CBank::kExportBank      ? plugin().exportBank(file.get())
                   : type == CBank::kExportSubBank ? plugin().exportSubBank(file.get())
                                                   : plugin().exportPreset(file.get());
        file->close();
    }
    if (exported != 0)
        return;
    const std::vector<std::string> part = partOf(library(), place.bank, subBank, preset);
    std::set<std::string> before;
    for (int b = 0; b < library().getNumBanks(); ++b)
        before.insert(library().getBankName(b));
    bridge.importBank();
    for (int b = 0; b < library().getNumBanks(); ++b)
        if (before.count(library().getBankName(b)) == 0)
        {
            if (partOf(library(), b, -1, -1) != part)
                fuzz::fail("an exported part comes back changed");
            return;
        }
    fuzz::fail("an exported part does not import");
}

void run(VanthorInterface& bridge, Reader& input)
{
    const int bank = bridge.getCurrentBank();
    const bool writable = bridge.isBankWritable(bank);
    switch (input.byte() % fuzz::kLibraryOperationCount)
    {
    case fuzz::kRename:
    {
        const int level = input.byte() % 3;
        const std::string name = input.text();
        if (writable)
            rename(bridge, level, name);
        break;
    }
    case fuzz::kImport:
        fuzz::writeFile(ScratchDialogs::importFile(), input.blob());
        bridge.importBank();
        break;
    case fuzz::kExportAndImport:
        exportAndImport(bridge, input.byte() % 3);
        break;
    case fuzz::kSelect:
    {
        const int toBank = input.byte();
        const int toSubBank = input.byte();
        const int toPreset = input.byte();
        bridge.selectPreset(toBank % std::max(1, bridge.getBankCount()), toSubBank, toPreset);
        break;
    }
    case fuzz::kCreate:
    {
        const int level = input.byte() % 3;
        if (level == 0)
            bridge.createBank();
        else if (writable && level == 1)
            bridge.createSubBank(bridge.entryAt(bank));
        else if (writable)
            bridge.createPreset(bridge.entryAt(bank, bridge.getCurrentSubBank()));
        break;
    }
    case fuzz::kDelete:
    {
        const int level = input.byte() % 3;
        if (level == 0)
            bridge.deleteBankChecked(bridge.entryAt(bank));
        else if (level == 1)
            bridge.deleteSubBankChecked(bridge.entryAt(bank, bridge.getCurrentSubBank()));
        else
            bridge.deletePresetChecked(bridge.entryAt(bank, bridge.getCurrentSubBank(), bridge.getCurrentPreset()));
        break;
    }
    case fuzz::kSave:
        if (writable)
            bridge.trySaveCurrentPreset();
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static ScratchDialogs dialogs;
    fuzz::host();
    FileDialogs::install(&dialogs);
    makeScratchLibrary();

    VanthorInterface bridge(&plugin());
    Reader input(data, size);
    while (!input.atEnd())
    {
        run(bridge, input);
        checkTree();
    }

    // What the folders hold is what the next start reads.
    PresetDatabase reread(fuzz::settings());
    if (treeOf(reread) != treeOf(library()))
        fuzz::fail("the folder tree differs from the library in memory");
    reread.clearLists();
    return 0;
}
