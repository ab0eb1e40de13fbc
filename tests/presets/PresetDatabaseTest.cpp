#include "ScratchFolderTest.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/ChildRun.h"
#include "tests/support/FileBytes.h"
#include "tests/support/FileCallFailures.h"
#include "tests/support/FolderListingWatch.h"
#include "tests/support/StoppingDiskCalls.h"

#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/CPreset.h"
#include "presets/CSubBank.h"
#include "presets/EntryLocator.h"
#include "presets/EntryMark.h"
#include "presets/EntryName.h"
#include "presets/FolderTree.h"
#include "presets/PresetDatabase.h"
#include "presets/ProgramRecord.h"
#include "presets/RecordText.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <utility>

namespace
{

// Plants a library in the folder tree: each bank is its name file text and its sub-banks, each
// sub-bank its name and its presets' names.
struct PlantedSubBank
{
    std::string name;
    std::vector<std::string> presets;
};

struct PlantedBank
{
    std::string nameFile;
    std::vector<PlantedSubBank> subBanks;
};

class PresetDatabaseTest : public ScratchFolderTest
{
protected:
    void TearDown() override
    {
        database.reset();
        ScratchFolderTest::TearDown();
    }

    void plant(int number, const PlantedBank& bank) const
    {
        const std::string bankPath = "save/P" + std::to_string(number);
        writeFile(bankPath + "/NomPreset", bank.nameFile);
        for (std::size_t s = 0; s < bank.subBanks.size(); ++s)
        {
            const std::string subPath = bankPath + "/B" + std::to_string(s);
            writeFile(subPath + "/NomBanque", bank.subBanks[s].name);
            for (std::size_t p = 0; p < bank.subBanks[s].presets.size(); ++p)
            {
                const std::string presetPath = subPath + "/I" + std::to_string(p);
                writeFile(presetPath + "/NomInstrument", bank.subBanks[s].presets[p]);
                writeFile(presetPath + "/Parametres", "parameters of " + bank.subBanks[s].presets[p]);
            }
        }
    }

    void open() { database = std::make_unique<PresetDatabase>(settings()); }

    std::vector<std::string> bankNames() const
    {
        std::vector<std::string> names;
        for (int b = 0; b < database->getNumBanks(); ++b)
            names.push_back(database->getBankName(b));
        return names;
    }

    std::vector<std::string> subBankNames(int bank) const
    {
        std::vector<std::string> names;
        for (int s = 0; s < database->getNumSubBanks(bank); ++s)
            names.push_back(database->getSubBankName(bank, s));
        return names;
    }

    std::vector<std::string> presetNames(int bank, int subBank) const
    {
        std::vector<std::string> names;
        for (int p = 0; p < database->getNumPresets(bank, subBank); ++p)
            names.push_back(database->getPresetName(bank, subBank, p));
        return names;
    }

    std::unique_ptr<PresetDatabase> database;
};

std::string chunk(const std::string& tag, const std::string& payload)
{
    return tag + static_cast<char>(payload.size() >> 8) + static_cast<char>(payload.size() & 0xFF) + payload;
}

std::string readAbsolute(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class TreeCacheTest : public PresetDatabaseTest
{
protected:
    void SetUp() override
    {
        PresetDatabaseTest::SetUp();
        plant(0, {"Classics FACTORY", {{"Pads", {"A", "B"}}}});
    }

    std::filesystem::path cacheFile() const { return temp() / "ambt.dat"; }
};

TEST_F(TreeCacheTest, DestroyingTheDatabaseWritesTheTreeAsChunks)
{
    open();
    database.reset();

    const std::string expected = chunk("VANT", "0000") + chunk("NBBK", "01") + chunk("BANK", "Classics")
                                 + chunk("TYPE", "FACTORY") + chunk("NBSB", "01") + chunk("SBNK", "Pads")
                                 + chunk("NBPR", "02") + chunk("PRST", "A") + chunk("PRST", "B");
    EXPECT_EQ(expected, readAbsolute(cacheFile()));
}

TEST_F(TreeCacheTest, TheCacheIsTrustedOnlyAfterACleanEndOfTheLastSession)
{
    const std::string otherTree = chunk("VANT", "0000") + chunk("NBBK", "01") + chunk("BANK", "Cached")
                                  + chunk("TYPE", "USER") + chunk("NBSB", "01") + chunk("SBNK", "Strings")
                                  + chunk("NBPR", "01") + chunk("PRST", "Cello");
    struct Case
    {
        const char* label;
        bool sessionMarker;
        const char* bank;
        const char* preset;
        bool writable;
    };
    const Case cases[] = {
        {"session marker present: the cache is read", true, "Cached", "Cello", true},
        {"no session marker: the folders are read", false, "Classics", "A", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::filesystem::create_directories(temp());
        std::ofstream(cacheFile(), std::ios::binary) << otherTree;
        if (c.sessionMarker)
            writeFile("session.dat", "");

        open();
        ASSERT_EQ(1, database->getNumBanks());
        EXPECT_EQ(c.bank, database->getBankName(0));
        EXPECT_EQ(c.preset, database->getPresetName(0, 0, 0));
        EXPECT_EQ(c.writable, database->isBankWritable(0));
        EXPECT_FALSE(exists("session.dat"));
        database.reset();
    }
}

TEST_F(TreeCacheTest, AnUnusableTemporaryFolderStillGivesTheLibraryFromTheFolders)
{
    // the temporary "folder" is a plain file, so no cache can be read or written below it
    writeFile("not-a-folder", "x");
    setenv("TEMP", (userData() / "not-a-folder").c_str(), 1);
    ProductSettings settingsWithoutCache("Vanthor-V2", "VANTHORV");

    PresetDatabase library(&settingsWithoutCache);
    ASSERT_EQ(1, library.getNumBanks());
    EXPECT_EQ("Classics", library.getBankName(0));
    EXPECT_EQ(2, library.getNumPresets(0, 0));
}

TEST_F(TreeCacheTest, ACacheWithAnEmptySubBankIsRebuiltFromTheFolders)
{
    writeFile("session.dat", "");
    std::filesystem::create_directories(temp());
    std::ofstream(cacheFile(), std::ios::binary)
        << chunk("VANT", "0000") + chunk("NBBK", "01") + chunk("BANK", "Cached") + chunk("TYPE", "USER")
               + chunk("NBSB", "01") + chunk("SBNK", "Empty") + chunk("NBPR", "00");

    open();
    ASSERT_EQ(1, database->getNumBanks());
    EXPECT_EQ("Classics", database->getBankName(0));
}

// Names reach the library from name files and from the tree cache; both give valid entry names,
// and a missing one a default name unique among its siblings.
TEST_F(TreeCacheTest, NamesFromTheFoldersAndTheCacheBecomeValidEntryNames)
{
    struct Case
    {
        const char* label;
        bool fromCache;
    };
    const Case cases[] = {{"folders", false}, {"cache", true}};
    const std::string longName(255, 'x');
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        if (c.fromCache)
        {
            writeFile("session.dat", "");
            std::filesystem::create_directories(temp());
            std::ofstream(cacheFile(), std::ios::binary)
                << chunk("VANT", "0000") + chunk("NBBK", "01") + chunk("BANK", "Lead/Pads") + chunk("TYPE", "USER")
                       + chunk("NBSB", "02") + chunk("SBNK", "") + chunk("NBPR", "01") + chunk("PRST", longName)
                       + chunk("SBNK", "") + chunk("NBPR", "02") + chunk("PRST", "a\001b") + chunk("PRST", "");
        }
        else
        {
            std::filesystem::remove_all(userData() / "save");
            plant(0, {"Lead/Pads FACTORY", {{"", {longName}}, {"", {"a\001b", ""}}}});
        }

        open();
        ASSERT_EQ(1, database->getNumBanks());
        EXPECT_EQ("Lead_Pads", database->getBankName(0));
        EXPECT_EQ("Default0", database->getSubBankName(0, 0));
        EXPECT_EQ("Default1", database->getSubBankName(0, 1));
        EXPECT_EQ(std::string(kMaxEntryNameLength, 'x'), database->getPresetName(0, 0, 0));
        // a name file is read as tokens (the control byte ends the name); the cache keeps its bytes
        EXPECT_EQ("Default0", database->getPresetName(0, 1, 0));
        EXPECT_EQ(c.fromCache ? "a_b" : "a", database->getPresetName(0, 1, 1));
        database.reset();
    }
}

// A start of a library that an older build wrote moves no folder and changes no file: it gives
// each entry a mark of its own, which the next start keeps.
TEST_F(PresetDatabaseTest, AStartSortsFactoryBanksFirstAndEveryEntryKeepsItsFolder)
{
    plant(0, {"Zeta FACTORY", {{"Pads", {"Z"}}}});
    plant(1, {"Alpha", {{"Pads", {"A"}}}});
    plant(2, {"Beta FACTORY", {{"Bass", {"B"}}}});
    plant(3, {"Gamma", {{"Keys", {"Y", "G"}}}});
    const std::map<std::string, std::string> planted = FileBytes::treeOf(userData() / "save");
    std::map<std::string, std::string> afterFirst;
    for (int start = 0; start < 2; ++start)
    {
        SCOPED_TRACE(start);
        open();
        EXPECT_EQ((std::vector<std::string> {"Beta", "Zeta", "Alpha", "Gamma"}), bankNames());
        EXPECT_EQ((std::vector<std::string> {"G", "Y"}), presetNames(3, 0));
        const std::vector<bool> writable = {false, false, true, true};
        const std::vector<std::string> presets = {"B", "Z", "A", "G"};
        for (int b = 0; b < 4; ++b)
        {
            EXPECT_EQ(writable[(std::size_t)b], database->isBankWritable(b)) << b;
            std::unique_ptr<CCPFileIO> file(database->openParametersForRead(b, 0, 0));
            ASSERT_NE(nullptr, file);
            char token[64] = {};
            file->readToken(token, sizeof token);
            file->readToken(token, sizeof token);
            file->readToken(token, sizeof token);
            EXPECT_EQ(presets[(std::size_t)b], std::string(token)) << b;
        }
        database->sortBanks();
        database.reset();
        const std::map<std::string, std::string> after = FileBytes::treeOf(userData() / "save");
        if (start == 1)
        {
            EXPECT_EQ(afterFirst, after);
            break;
        }
        std::map<std::string, std::string> expected = planted;
        for (const auto& [path, bytes] : planted)
        {
            if (path.back() != '/')
                continue;
            const std::string mark = path + FolderTree::kEntryMarkFile;
            ASSERT_EQ(1u, after.count(mark));
            EXPECT_TRUE(EntryMark::isAdopted(EntryMark::parse(after.at(mark)))) << mark;
            expected[mark] = after.at(mark);
        }
        EXPECT_EQ(expected, after);
        afterFirst = after;
    }
}

TEST_F(PresetDatabaseTest, RenamingABankRewritesItsNameFileAndKeepsTheFactoryMark)
{
    struct Case
    {
        const char* label;
        const char* nameFile;
        std::string expectedFile;
        bool writable;
    };
    const Case cases[] = {
        {"user bank", "Zed", std::string("Strings") + '\0', true},
        {"factory bank", "Zed FACTORY", std::string("Strings FACTORY") + '\0', false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(userData() / "save");
        plant(0, {c.nameFile, {{"Pads", {"A"}}}});
        open();

        std::string name = "Strings";
        ASSERT_EQ(0, database->renameBank(name, 0));
        EXPECT_EQ(c.expectedFile, readFile("save/P0/NomPreset"));

        database.reset();
        open();
        EXPECT_EQ("Strings", database->getBankName(0));
        EXPECT_EQ(c.writable, database->isBankWritable(0));
        database.reset();
    }
}

// Each level holds Old, Taken, Taken0 and a name of the greatest length; Old is renamed. A
// sibling's name is never taken over; the entry's own name, even beside a twin, changes nothing.
TEST_F(PresetDatabaseTest, RenamesKeepSiblingNamesUnique)
{
    const std::string longest(kMaxEntryNameLength, 'L');
    const std::vector<std::string> siblings = {"Old", "Taken", "Taken0", longest};
    struct Level
    {
        const char* label;
        std::function<int(PresetDatabase&, std::string&)> rename;
        std::function<std::vector<std::string>()> names;
        std::function<std::string(int position)> nameFile;
    };
    // The entry renamed is the one planted as "Old" in the folder numbered 0 of its level; the
    // lists are sorted, so it is found by name.
    const auto bank = [](PresetDatabase& d) { return d.findBank("Old"); };
    const auto subBank = [bank](PresetDatabase& d) { return d.getBank(bank(d))->findSubBank("Old"); };
    const auto preset = [bank, subBank](PresetDatabase& d) {
        return d.getBank(bank(d))->getSubBank(subBank(d))->findPreset("Old");
    };
    const Level levels[] = {
        {"bank", [bank](PresetDatabase& d, std::string& n) { return d.renameBank(n, bank(d)); },
         [this] { return bankNames(); }, [](int) { return std::string("save/P0/NomPreset"); }},
        {"sub-bank", [=](PresetDatabase& d, std::string& n) { return d.renameSubBank(n, bank(d), subBank(d)); },
         [this, bank] { return subBankNames(bank(*database)); }, [](int) { return std::string("save/P0/B0/NomBanque"); }},
        {"preset",
         [=](PresetDatabase& d, std::string& n) { return d.renamePreset(n, bank(d), subBank(d), preset(d)); },
         [this, bank, subBank] { return presetNames(bank(*database), subBank(*database)); },
         [](int) { return std::string("save/P0/B0/I0/NomInstrument"); }},
    };
    struct Case
    {
        const char* label;
        std::string requested;
        std::string expected;
    };
    const Case cases[] = {
        {"free name", "New", "New"},
        {"a sibling's name", "Taken", "Taken1"},
        {"a sibling's name of the greatest length", longest, longest.substr(0, kMaxEntryNameLength - 1) + "0"},
        {"its own name", "Old", "Old"},
    };
    for (const Level& level : levels)
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(level.label) + ", " + c.label);
            std::filesystem::remove_all(userData() / "save");
            plant(0, {"Old", {{"Old", siblings}, {"Taken", {"A"}}, {"Taken0", {"A"}}, {longest, {"A"}}}});
            for (int b = 1; b < 4; ++b)
                plant(b, {siblings[(std::size_t)b], {{"S", {"A"}}}});
            open();

            std::string name = c.requested;
            ASSERT_EQ(0, level.rename(*database, name));
            EXPECT_EQ(c.expected, name);
            std::vector<std::string> names = level.names();
            const auto renamed = std::find(names.begin(), names.end(), c.expected);
            ASSERT_NE(names.end(), renamed);
            // A rewritten name file ends with a NUL; the planted ones do not.
            const std::string expectedFile = c.expected == "Old" ? "Old" : c.expected + '\0';
            EXPECT_EQ(expectedFile, readFile(level.nameFile((int)(renamed - names.begin()))));
            names.erase(renamed);
            std::sort(names.begin(), names.end());
            EXPECT_EQ((std::vector<std::string> {longest, "Taken", "Taken0"}), names);
            database.reset();
        }
}

TEST_F(PresetDatabaseTest, NewPresetsTakeTheFirstFreeName)
{
    struct Case
    {
        const char* label;
        std::vector<std::string> existing;
        std::string requested;
        std::string expected;
    };
    const Case cases[] = {
        {"free name kept", {"Lead"}, "Brass", "Brass"},
        {"counter appended", {"Brass", "Brass0"}, "Brass", "Brass1"},
        {"empty name", {}, "", "Default0"},
        {"empty name with Default0 taken", {"Default0"}, "", "Default1"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(userData() / "save");
        plant(0, {"Bank", {{"Horns", c.existing}}});
        open();

        std::string name = c.requested;
        ASSERT_EQ(0, database->createPreset(name, 0, 0));
        EXPECT_EQ(c.expected, name);
        const CPreset* made = database->getBank(0)->getSubBank(0)->getPreset(
            database->getBank(0)->getSubBank(0)->findPreset(c.expected));
        ASSERT_NE(nullptr, made);
        EXPECT_EQ(c.existing.size(), static_cast<std::size_t>(made->getFolderNumber()));
        EXPECT_EQ(c.expected, readFile("save/P0/B0/I" + std::to_string(made->getFolderNumber()) + "/NomInstrument"));
        database.reset();
    }
}

TEST_F(PresetDatabaseTest, CreatingABankBuildsItsFoldersAndSortsItIn)
{
    plant(0, {"Mid", {{"Pads", {"A"}}}});
    open();

    std::string bankName = "Mid";
    std::string subBankName;
    std::string presetName = "Init";
    ASSERT_EQ(0, database->createBank(bankName, subBankName, presetName));

    EXPECT_EQ("Mid0", bankName);
    EXPECT_EQ("Default0", subBankName);
    EXPECT_EQ((std::vector<std::string> {"Mid", "Mid0"}), bankNames());
    EXPECT_EQ(std::string("Mid0") + '\0', readFile("save/P1/NomPreset"));
    EXPECT_EQ("Default0", readFile("save/P1/B0/NomBanque"));
    EXPECT_EQ("Init", readFile("save/P1/B0/I0/NomInstrument"));
    EXPECT_TRUE(exists("save/P1/B0/I0/Parametres"));
    EXPECT_TRUE(database->isBankWritable(1));
}

TEST_F(PresetDatabaseTest, DeletingAPresetLeavesTheOthersInTheirFoldersAndAllInStep)
{
    plant(0, {"Bank", {{"Pads", {"A", "B", "C"}}}});
    open();

    ASSERT_EQ(0, database->deletePreset(0, 0, 0));

    EXPECT_EQ((std::vector<std::string> {"B", "C"}), presetNames(0, 0));
    EXPECT_FALSE(exists("save/P0/B0/I0"));
    EXPECT_EQ("B", readFile("save/P0/B0/I1/NomInstrument"));
    EXPECT_EQ("parameters of B", readFile("save/P0/B0/I1/Parametres"));
    EXPECT_EQ("C", readFile("save/P0/B0/I2/NomInstrument"));
    EXPECT_EQ(4, std::distance(std::filesystem::directory_iterator(userData() / "save/P0/B0"),
                               std::filesystem::directory_iterator()))
        << "the name file, the mark and two presets: nothing hidden is left";

    const int all = database->getNumBanks();
    EXPECT_EQ((std::vector<std::string> {"B", "C"}), presetNames(all, 0));
    for (int p = 0; p < 2; ++p)
        EXPECT_EQ(p, database->getBank(all)->getSubBank(0)->getPreset(p)->getRealPreset());
}

// What a host project keeps of a preset finds it while its folder holds the mark the project
// carries: the preset of an earlier build's library, known by a project saved before it had a
// mark, before and after the start that gave it one, and by the mark from then on. A preset made
// later in its folder under its name is found by none of them, only by its own.
TEST_F(PresetDatabaseTest, AKeptLocatorFindsItsPresetOnlyWhileTheFolderHoldsThatPreset)
{
    plant(0, {"Bank", {{"Pads", {"A", "B"}}}});
    open();
    const auto keyOf = [this](const EntryLocator& locator) {
        return database->keyOfLocator(locator, "Bank", "Pads", "B");
    };
    const std::optional<EntryLocator> marked = database->locatorOf(database->keyAt(0, 0, 1));
    ASSERT_TRUE(marked.has_value());
    EXPECT_NE(0u, marked->presetMark);
    EntryLocator beforeMarks = *marked;
    beforeMarks.presetMark = 0;
    EXPECT_EQ(database->keyAt(0, 0, 1), keyOf(*marked));
    EXPECT_EQ(database->keyAt(0, 0, 1), keyOf(beforeMarks));
    EXPECT_FALSE(database->keyOfLocator(*marked, "Bank", "Pads", "A").isSet()) << "the path names another preset";

    ASSERT_EQ(0, database->deletePreset(0, 0, 1));
    std::string name = "B";
    ASSERT_EQ(0, database->createPreset(name, 0, 0));
    ASSERT_EQ("B", name);
    const std::optional<EntryLocator> later = database->locatorOf(database->keyAt(0, 0, 1));
    ASSERT_TRUE(later.has_value());
    ASSERT_EQ(marked->presetFolder, later->presetFolder) << "the new preset took the folder of the one deleted";
    EXPECT_FALSE(keyOf(*marked).isSet());
    EXPECT_FALSE(keyOf(beforeMarks).isSet());
    EXPECT_EQ(database->keyAt(0, 0, 1), keyOf(*later));
}

// A host project keeps a preset whose bank lies in a folder numbered past what the record carries
// (a copied bank, after which every new bank takes a higher number) without its folders. It finds
// the one preset that the path's names, the real bank name's check and the mark fit: by its bank's
// name, or through "All", beside a preset of the same sub-bank and preset names in another bank;
// never another preset of those names, nor one made later in its place.
TEST_F(PresetDatabaseTest, ALocatorWithoutFoldersFindsThePresetOfItsNamesAndMark)
{
    constexpr int kFar = 2000000;
    plant(kFar, {"Aaa", {{"Main", {"Init", "Zed"}}}});
    plant(kFar + 1, {"Bbb", {{"Main", {"Init"}}}});
    open();
    // The locator of the Init of a bank as a project's record keeps it.
    const auto kept = [this](int bank, bool viaAll) {
        EntryKey key = database->keyAt(bank, 0, 0);
        key.viaAll = viaAll;
        ProgramRecord record;
        resetProgramRecord(record);
        writeRecordText(record, ProgramRecord::kPresetPathOffset, ProgramRecord::kPresetPathSize, "a project's path");
        storeEntryLocator(record, database->locatorOf(key).value_or(EntryLocator()));
        return readEntryLocator(record).value_or(EntryLocator());
    };
    const auto viaAll = [](EntryKey key) {
        key.viaAll = true;
        return key;
    };
    ASSERT_EQ("Bbb", database->getBankName(1));
    const EntryLocator aaa = kept(0, false);
    const EntryLocator aaaViaAll = kept(0, true);
    const EntryLocator bbbViaAll = kept(1, true);
    ASSERT_FALSE(aaa.carriesFolders);

    struct Case
    {
        const char* label;
        const EntryLocator& locator;
        const char* path[3];
        EntryKey found;
    };
    const Case cases[] = {
        {"Aaa's Init by its path", aaa, {"Aaa", "Main", "Init"}, database->keyAt(0, 0, 0)},
        {"Aaa's Init through All", aaaViaAll, {"All", "Main", "Init"}, viaAll(database->keyAt(0, 0, 0))},
        {"Bbb's Init through All", bbbViaAll, {"All", "Main", "Init"}, viaAll(database->keyAt(1, 0, 0))},
        {"Aaa's Init under Bbb's path", aaa, {"Bbb", "Main", "Init"}, {}},
        {"Aaa's Init under the name of Zed", aaa, {"Aaa", "Main", "Zed"}, {}},
        {"Bbb's Init through All under Bbb's path", bbbViaAll, {"Bbb", "Main", "Init"}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.found, database->keyOfLocator(c.locator, c.path[0], c.path[1], c.path[2]));
    }

    ASSERT_EQ(0, database->deletePreset(1, 0, 0));
    std::string name = "Init";
    ASSERT_EQ(0, database->createPreset(name, 1, 0));
    ASSERT_TRUE(exists("save/P2000001/B0/I0/Parametres")) << "the new preset took the folder of the one deleted";
    EXPECT_FALSE(database->keyOfLocator(bbbViaAll, "All", "Main", "Init").isSet());
    EXPECT_EQ(viaAll(database->keyAt(0, 0, 0)), database->keyOfLocator(aaaViaAll, "All", "Main", "Init"));
}

// A first start killed while it gave the entries of an earlier build's library their marks leaves
// their hidden files in the entries' folders. The next start removes those of a process that
// ended, and those of an earlier process of its own number (a host restarted in a container takes
// the same one); one of a process that runs stays, and so does its entry without a mark, which a
// start after that process ended gives one.
TEST_F(PresetDatabaseTest, AStartRemovesTheHiddenMarkFilesOfProcessesThatEnded)
{
    plant(0, {"Bank", {{"Pads", {"A", "B"}}}});
    const pid_t ended = ::fork();
    if (ended == 0)
        ::_exit(0);
    ASSERT_EQ(ended, ::waitpid(ended, nullptr, 0));
    int letGo[2];
    ASSERT_EQ(0, ::pipe(letGo));
    const pid_t running = ::fork();
    if (running == 0)
    {
        ::close(letGo[1]);
        char signal = 0;
        while (::read(letGo[0], &signal, 1) < 0)
        {
        }
        ::_exit(0);
    }
    ::close(letGo[0]);

    struct Case
    {
        const char* label;
        const char* folder;
        pid_t maker;
        bool stays;
    };
    const Case cases[] = {
        {"of a process that ended", "save/P0", ended, false},
        {"of an earlier process of this one's number", "save/P0/B0", ::getpid(), false},
        {"of a process that runs", "save/P0/B0/I1", running, true},
    };
    const auto hidden = [](const Case& c) {
        return std::string(c.folder) + "/.EntryMark." + std::to_string(c.maker) + ".0.tmp";
    };
    for (const Case& c : cases)
        writeFile(hidden(c), EntryMark::text(EntryMark::makeAdopted()));

    CapturingLogger log;
    open();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.stays, exists(hidden(c)));
        EXPECT_EQ(c.stays, EntryMark::read(c.folder) == EntryMark::kNone);
    }
    EXPECT_NE(EntryMark::kNone, EntryMark::read("save/P0/B0/I0"));
    EXPECT_TRUE(log.holds("removed 2 hidden mark files")) << log.lines.joinIntoString("\n");
    database.reset();

    ::close(letGo[1]);
    ASSERT_EQ(running, ::waitpid(running, nullptr, 0));
    open();
    EXPECT_FALSE(exists(hidden(cases[2])));
    EXPECT_NE(EntryMark::kNone, EntryMark::read(cases[2].folder));
}

TEST_F(PresetDatabaseTest, DeletingTheLastPresetAndSubBankLeavesEmptyLevels)
{
    plant(0, {"Bank", {{"Pads", {"A"}}}});
    open();

    ASSERT_EQ(0, database->deletePreset(0, 0, 0));
    EXPECT_EQ(0, database->getNumPresets(0, 0));
    EXPECT_EQ("Error", database->getPresetName(0, 0, 0));
    ASSERT_EQ(0, database->deleteSubBank(0, 0));
    EXPECT_EQ(0, database->getNumSubBanks(0));
    EXPECT_EQ(0, database->getNumSubBanks(1));
    EXPECT_FALSE(exists("save/P0/B0"));
    ASSERT_EQ(0, database->deleteBank(0));
    EXPECT_EQ(0, database->getNumBanks());
    EXPECT_EQ("All", database->getBankName(0));
    EXPECT_FALSE(exists("save/P0"));
    EXPECT_EQ(-1, database->deletePreset(0, 0, 0));

    database.reset();
    open();
    EXPECT_EQ(0, database->getNumBanks());
}

TEST_F(PresetDatabaseTest, AllGroupsPresetsBySubBankNameAndIndexingIsBounded)
{
    plant(0, {"One", {{"Pads", {"P1"}}, {"Bass", {"B1"}}}});
    plant(1, {"Two", {{"Keys", {"K2"}}}});
    plant(2, {"Three", {{"Pads", {"P3a", "P3b"}}}});
    open();
    const int all = database->getNumBanks();
    ASSERT_EQ(3, all);
    EXPECT_EQ(4, database->getNumBanksWithAll());

    EXPECT_EQ("All", database->getBankName(all));
    EXPECT_EQ("Error", database->getBankName(all + 1));
    EXPECT_EQ("Error", database->getBankName(-1));
    EXPECT_FALSE(database->isBankWritable(all));
    ASSERT_EQ(3, database->getNumSubBanks(all));
    // the banks and sub-banks are sorted: One (Bass, Pads), Three (Pads), Two (Keys)
    EXPECT_EQ((std::vector<std::string> {"Bass", "Pads", "Keys"}), subBankNames(all));
    EXPECT_EQ((std::vector<std::string> {"P1", "P3a", "P3b"}), presetNames(all, 1));
    const CSubBank* pads = database->getBank(all)->getSubBank(1);
    ASSERT_EQ(3, pads->getNumPresets());
    EXPECT_EQ(0, pads->getPreset(0)->getRealBank());
    EXPECT_EQ(1, pads->getPreset(0)->getRealSubBank());
    EXPECT_EQ(1, pads->getPreset(1)->getRealBank());
    EXPECT_EQ(1, pads->getPreset(2)->getRealPreset());

    EXPECT_EQ(0, database->getNumPresets(all, 3));
    EXPECT_EQ(-1, database->getNumPresets(0, 2));
    EXPECT_EQ(-1, database->getNumPresets(all + 1, 0));
    EXPECT_EQ(0, database->getNumSubBanks(all + 1));
    EXPECT_EQ(nullptr, database->getBank(-1));
    EXPECT_EQ(-1, database->findBank("two"));
    EXPECT_EQ(2, database->findBank("Two"));
}

TEST_F(PresetDatabaseTest, ParameterFilesOpenOnlyForPresetsOfTheTree)
{
    plant(0, {"Bank", {{"Pads", {"A"}}}});
    open();

    std::unique_ptr<CCPFileIO> file(database->openParametersForRead(0, 0, 0));
    ASSERT_NE(nullptr, file);
    char token[64];
    ASSERT_EQ(0, file->readToken(token, sizeof token));
    EXPECT_STREQ("parameters", token);

    EXPECT_EQ(nullptr, database->openParametersForWrite(0, 0, 1));
    EXPECT_EQ(nullptr, database->openParametersForRead(1, 0, 0));
    EXPECT_FALSE(exists("save/P0/B0/I1"));
}

// Another process changed the library after it was read, so that a folder the session knows now
// holds another entry: the preset's file is not written there.
TEST_F(PresetDatabaseTest, APresetFileIsWrittenOnlyIntoAFolderThatHoldsThatPreset)
{
    struct Case
    {
        const char* label;
        const char* nameFile; // rewritten on disk after the start, or null
        bool opens;
    };
    const Case cases[] = {
        {"folders as read", nullptr, true},
        {"another bank's folder", "save/P0/NomPreset", false},
        {"another sub-bank's folder", "save/P0/B0/NomBanque", false},
        {"another preset's folder", "save/P0/B0/I0/NomInstrument", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(userData() / "save");
        plant(0, {"Bank FACTORY", {{"Pads", {"A"}}}});
        open();
        if (c.nameFile != nullptr)
            writeFile(c.nameFile, "Other");

        CapturingLogger log;
        std::unique_ptr<CCPFileIO> file(database->openParametersForWrite(0, 0, 0));
        EXPECT_EQ(c.opens, file != nullptr);
        if (file != nullptr)
            file->abandon();
        EXPECT_EQ(!c.opens, log.holds("Cannot write the preset A into its folder save/P0/B0/I0: its folder on disk no "
                                      "longer holds it"))
            << log.lines.joinIntoString("\n");
        EXPECT_EQ("parameters of A", readFile("save/P0/B0/I0/Parametres"));
        database.reset();
    }
}

TEST_F(PresetDatabaseTest, BlanksAndAMissingProductFolder)
{
    plant(0, {"Lead Sound", {{"Pads Warm", {"Soft Pad"}}}});
    plant(1, {"Second", {{"Keys", {"E"}}}});
    open();

    EXPECT_EQ((std::vector<std::string> {"Lead", "Second"}), bankNames());
    EXPECT_EQ("Pads", database->getSubBankName(0, 0));
    EXPECT_EQ("Soft", database->getPresetName(0, 0, 0));

    // no product folder is made, and no session marker is written
    EXPECT_FALSE(exists("Vanthor-V2"));
    database.reset();
    EXPECT_FALSE(exists("session.dat"));
}

// Folders left by older sessions, by a renumbering cut short or by a failing disk, at each level:
// an empty numbered folder, a gap, a folder under a bare number whose lettered name is free, one
// whose lettered name is taken and one without a name file. Every entry with its name file is
// listed in the order of its number, each reaches its own files, what was skipped is logged,
// and the next start lists the same.
TEST_F(PresetDatabaseTest, AStartListsEveryEntryWhoseNameFileIsOnDisk)
{
    struct Level
    {
        const char* label;
        std::string parent;
        char letter;
        const char* nameFile;
        // The names at the level, and the parameter file of the entry at a position.
        std::function<std::vector<std::string>()> names;
        std::function<std::string(PresetDatabase&, int)> parameters;
    };
    const auto read = [](PresetDatabase& d, int b, int s, int p) {
        std::unique_ptr<CCPFileIO> file(d.openParametersForRead(b, s, p));
        char token[64] = {};
        return file != nullptr && file->readToken(token, sizeof token) == 0 ? std::string(token) : std::string();
    };
    const Level levels[] = {
        {"banks", "save", 'P', "NomPreset",
         [this] { return bankNames(); },
         [read](PresetDatabase& d, int b) { return read(d, b, 0, 0); }},
        {"sub-banks", "save/P0", 'B', "NomBanque",
         [this] { return subBankNames(0); },
         [read](PresetDatabase& d, int s) { return read(d, 0, s, 0); }},
        {"presets", "save/P0/B0", 'I', "NomInstrument",
         [this] { return presetNames(0, 0); },
         [read](PresetDatabase& d, int p) { return read(d, 0, 0, p); }},
    };
    for (const Level& level : levels)
    {
        SCOPED_TRACE(level.label);
        std::filesystem::remove_all(userData() / "save");
        // An entry of the level holds what the levels below need; its parameters file holds its name.
        const auto plantEntry = [&](const std::string& folder, const std::string& name) {
            const std::string path = level.parent + "/" + folder;
            writeFile(path + "/" + level.nameFile, name);
            const std::string below = level.letter == 'P' ? "/B0/I0" : level.letter == 'B' ? "/I0" : "";
            if (level.letter == 'P')
                writeFile(path + "/B0/NomBanque", "Sub");
            if (level.letter != 'I')
                writeFile(path + below + "/NomInstrument", "Tone");
            writeFile(path + below + "/Parametres", name);
        };
        if (level.letter != 'P')
            writeFile("save/P0/NomPreset", "Bank");
        if (level.letter == 'I')
            writeFile("save/P0/B0/NomBanque", "Sub");
        const std::string letter(1, level.letter);
        std::filesystem::create_directories(userData() / level.parent / (letter + "0") / "left");
        plantEntry(letter + "1", "One");
        plantEntry(letter + "3", "Three");
        plantEntry("5", "Five");
        plantEntry("3", "Bare");
        std::filesystem::create_directories(userData() / level.parent / "7");

        CapturingLogger log;
        const std::vector<std::string> expected = {"Bare", "Five", "One", "Three"};
        open();
        EXPECT_EQ(expected, level.names());
        for (int i = 0; i < static_cast<int>(expected.size()); ++i)
            EXPECT_EQ(expected[(std::size_t)i], level.parameters(*database, i)) << i;
        EXPECT_TRUE(
            log.holds("Skipped the library folder " + level.parent + "/" + letter + "0, which holds no name file"))
            << log.lines.joinIntoString("\n");
        EXPECT_TRUE(log.holds("Skipped the library folder " + level.parent + "/7, which holds no name file"));
        EXPECT_TRUE(log.holds("Renamed the library folder " + level.parent + "/5, left by a renumbering cut short, to "
                              + letter + "5"));
        // the lettered name is taken: the folder goes after every number in use
        EXPECT_TRUE(log.holds("Renamed the library folder " + level.parent + "/3, left by a renumbering cut short, to "
                              + letter + "8"));
        EXPECT_TRUE(exists(level.parent + "/" + letter + "0/left"));
        database.reset();

        open();
        EXPECT_EQ(expected, level.names());
        database.reset();
    }
}

// A library of four banks takes a new bank that sorts first, or its last bank is renamed so that
// it sorts first: the renumbering moves every folder. Each call that makes a folder or renames a
// file or folder under the library fails in turn (a failing disk): the change is answered with
// its failure and logged, and the library is left as it was, byte for byte. When every call from
// one on fails, so that what was moved cannot be moved back, the next start still lists every
// bank with its preset.
TEST_F(PresetDatabaseTest, AChangeWhoseFolderCallFailsLeavesTheLibraryAsItWas)
{
    const std::vector<std::string> old = {"B1", "B2", "B3", "B4"};
    struct Case
    {
        const char* label;
        bool failsOnwards;
        std::function<int(PresetDatabase&)> change;
        const char* logged;
    };
    const auto createBank = [](PresetDatabase& d) {
        std::string bank = "A";
        std::string subBank = "Sub";
        std::string preset = "Tone";
        return d.createBank(bank, subBank, preset);
    };
    const auto renameBank = [](PresetDatabase& d) {
        std::string name = "A";
        const int answer = d.renameBank(name, 3);
        if (answer != 0)
        {
            EXPECT_EQ("B4", name) << "a rename that fails gives back the name the bank keeps";
        }
        return answer;
    };
    const Case cases[] = {
        {"new bank, one call fails", false, createBank, "Cannot make the new bank A; the library stays as it was"},
        {"new bank, every call from one on fails", true, createBank,
         "Cannot make the new bank A; the library stays as it was"},
        {"renamed bank, one call fails", false, renameBank, "Cannot rename the bank B4 to A; it keeps its name"},
    };
    for (const Case& c : cases)
        for (int failing = 1;; ++failing)
        {
            SCOPED_TRACE(std::string(c.label) + ", call " + std::to_string(failing));
            std::filesystem::remove_all(userData() / "save");
            for (std::size_t b = 0; b < old.size(); ++b)
                plant((int)b, {old[b], {{"Sub", {"p" + old[b]}}}});
            open();
            const std::map<std::string, std::string> before = FileBytes::treeOf(userData() / "save");

            CapturingLogger log;
            int answer = 0;
            int failed = 0;
            {
                const FileCallFailures failures("/save/", [&](int count) {
                    return count == failing || (c.failsOnwards && count > failing);
                });
                answer = c.change(*database);
                failed = failures.failed();
            }
            if (failed == 0)
            {
                EXPECT_EQ(0, answer) << "a change that met no failure is made";
                EXPECT_GT(failing, 1) << "the change meets calls that can fail";
                database.reset();
                break;
            }
            EXPECT_NE(0, answer);
            EXPECT_TRUE(log.holds(c.logged)) << log.lines.joinIntoString("\n");
            EXPECT_EQ(old, bankNames());
            database.reset();

            if (!c.failsOnwards)
            {
                EXPECT_EQ(before, FileBytes::treeOf(userData() / "save"));
            }
            open();
            if (!c.failsOnwards)
            {
                EXPECT_EQ(old, bankNames());
            }
            for (std::size_t b = 0; b < old.size(); ++b)
            {
                const int at = database->findBank(old[b]);
                ASSERT_GE(at, 0) << old[b];
                EXPECT_EQ((std::vector<std::string> {"p" + old[b]}), presetNames(at, 0));
                std::unique_ptr<CCPFileIO> file(database->openParametersForRead(at, 0, 0));
                EXPECT_NE(nullptr, file) << old[b];
            }
            database.reset();
        }
}

// The changes of the library, each on an entry that sorts first, over a library of four banks:
// B1 holds the sub-banks Sub (presets pB1, q) and Tub (t); B2 to B4 hold Sub with one preset.
class LibraryChangeTest : public PresetDatabaseTest
{
protected:
    struct Change
    {
        const char* label;
        std::function<int(PresetDatabase&)> make;
    };

    std::vector<Change> changes() const
    {
        ProductSettings* const settings = this->settings();
        const auto named = [](const char* text, const std::function<int(PresetDatabase&, std::string&)>& call) {
            return [text, call](PresetDatabase& d) {
                std::string name = text;
                return call(d, name);
            };
        };
        return {
            {"new bank", named("A", [](PresetDatabase& d, std::string& n) {
                 std::string sub = "S";
                 std::string preset = "P";
                 return d.createBank(n, sub, preset);
             })},
            {"new sub-bank", named("A", [](PresetDatabase& d, std::string& n) {
                 std::string preset = "P";
                 return d.createSubBank(n, preset, 0);
             })},
            {"new preset", named("A", [](PresetDatabase& d, std::string& n) { return d.createPreset(n, 0, 0); })},
            {"import", [settings](PresetDatabase& d) {
                 auto bank = std::make_unique<CBank>(settings);
                 bank->setName("A");
                 auto* sub = new CSubBank(settings);
                 sub->setName("S");
                 for (const char* name : {"x", "y"})
                 {
                     auto* preset = new CPreset();
                     preset->setName(name);
                     sub->addPreset(preset, std::string(), -1, false);
                 }
                 bank->addSubBank(sub, std::string(), false);
                 const int answer = d.addBank(bank.get(), true);
                 if (answer == 0)
                     bank.release();
                 return answer;
             }},
            {"renamed bank", named("A", [](PresetDatabase& d, std::string& n) { return d.renameBank(n, 3); })},
            {"renamed sub-bank", named("A", [](PresetDatabase& d, std::string& n) { return d.renameSubBank(n, 0, 1); })},
            {"renamed preset", named("A", [](PresetDatabase& d, std::string& n) { return d.renamePreset(n, 0, 0, 1); })},
            {"deleted bank", [](PresetDatabase& d) { return d.deleteBank(0); }},
            {"deleted sub-bank", [](PresetDatabase& d) { return d.deleteSubBank(0, 0); }},
            {"deleted preset", [](PresetDatabase& d) { return d.deletePreset(0, 0, 0); }},
        };
    }

    void plantLibrary()
    {
        std::filesystem::remove_all(userData() / "save");
        plant(0, {"B1", {{"Sub", {"pB1", "q"}}, {"Tub", {"t"}}}});
        for (int b = 1; b < 4; ++b)
            plant(b, {"B" + std::to_string(b + 1), {{"Sub", {"pB" + std::to_string(b + 1)}}}});
    }

    static std::string nameIn(std::string bytes)
    {
        return bytes.substr(0, std::min(bytes.find('\0'), bytes.find(' ')));
    }

    // Every entry the open database lists, with the parameters its own folder holds; an entry
    // whose folders' name files name another entry is marked.
    std::vector<std::string> listing() const
    {
        std::vector<std::string> lines;
        for (int b = 0; b < database->getNumBanks(); ++b)
        {
            const CBank* bank = database->getBank(b);
            const std::string bankPath = "save/P" + std::to_string(bank->getFolderIndex());
            std::string line = bank->getName();
            if (nameIn(readFile(bankPath + "/NomPreset")) != bank->getName())
                line += " (in another bank's folder)";
            for (int s = 0; s < bank->getNumSubBanks(); ++s)
            {
                const CSubBank* sub = bank->getSubBank(s);
                const std::string subPath = bankPath + "/B" + std::to_string(sub->getFolderNumber());
                std::string subLine = line + "/" + sub->getName();
                if (nameIn(readFile(subPath + "/NomBanque")) != sub->getName())
                    subLine += " (in another sub-bank's folder)";
                if (sub->getNumPresets() == 0)
                    lines.push_back(subLine);
                for (int p = 0; p < sub->getNumPresets(); ++p)
                {
                    const CPreset* preset = sub->getPreset(p);
                    const std::string presetPath = subPath + "/I" + std::to_string(preset->getFolderNumber());
                    std::string presetLine = subLine + "/" + preset->getName();
                    if (nameIn(readFile(presetPath + "/NomInstrument")) != preset->getName())
                        presetLine += " (in another preset's folder)";
                    if (!exists(presetPath + "/Parametres"))
                        presetLine += " (no parameters)";
                    lines.push_back(presetLine + ": " + readFile(presetPath + "/Parametres"));
                }
            }
            if (bank->getNumSubBanks() == 0)
                lines.push_back(line);
        }
        return lines;
    }

    // What a start lists.
    std::vector<std::string> listingOfAStart()
    {
        open();
        std::vector<std::string> lines = listing();
        database.reset();
        return lines;
    }

    // The folders below the library that a change left under hidden names.
    std::vector<std::string> hiddenFolders() const
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(userData() / "save"))
            if (entry.is_directory() && entry.path().filename().string()[0] == '.')
                found.push_back(entry.path().string());
        return found;
    }

    // The library before and after the change, as a start lists them.
    std::pair<std::vector<std::string>, std::vector<std::string>> oldAndNew(const Change& change)
    {
        plantLibrary();
        const std::vector<std::string> before = listingOfAStart();
        open();
        EXPECT_EQ(0, change.make(*database));
        database.reset();
        const std::vector<std::string> after = listingOfAStart();
        EXPECT_NE(before, after);
        plantLibrary();
        return {before, after};
    }
};

// A disk that fails from one call on: the change fails, and what it did cannot be taken back
// either. The session goes on with the library it had, each entry opening its own files, and the
// next start lists the old library or the new one.
TEST_F(LibraryChangeTest, AChangeOnADiskThatFailsFromOneCallOnLeavesTheOldOrTheNewLibrary)
{
    for (const Change& change : changes())
    {
        const auto [before, after] = oldAndNew(change);
        for (int failing = 1;; ++failing)
        {
            SCOPED_TRACE(std::string(change.label) + ", calls from " + std::to_string(failing) + " on fail");
            plantLibrary();
            open();
            int answer = 0;
            int failed = 0;
            {
                CapturingLogger log;
                const FileCallFailures failures("/save/", [&](int count) { return count >= failing; });
                answer = change.make(*database);
                failed = failures.failed();
            }
            if (failed == 0)
            {
                EXPECT_EQ(0, answer);
                EXPECT_GT(failing, 1) << "the change meets calls that can fail";
                database.reset();
                break;
            }
            EXPECT_NE(0, answer);
            EXPECT_EQ(before, listing());
            database.reset();
            const std::vector<std::string> next = listingOfAStart();
            EXPECT_TRUE(next == before || next == after) << ::testing::PrintToString(next);
        }
    }
}

// What holds the name a new bank would take (a user's file, a FIFO, a link to a bank on a disk
// not mounted) stays as it is: the bank goes past it, and the log says so.
TEST_F(LibraryChangeTest, ANewBankGoesPastWhateverHoldsItsName)
{
    struct Case
    {
        const char* label;
        std::function<void(const std::filesystem::path&)> make;
        std::filesystem::file_type type;
    };
    const Case cases[] = {
        {"file", [](const std::filesystem::path& at) { std::ofstream(at) << "user's file"; },
         std::filesystem::file_type::regular},
        {"FIFO", [](const std::filesystem::path& at) { ::mkfifo(at.c_str(), 0600); }, std::filesystem::file_type::fifo},
        {"dangling link", [](const std::filesystem::path& at) { std::filesystem::create_symlink("/nowhere/P2", at); },
         std::filesystem::file_type::symlink},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        plantLibrary();
        c.make(userData() / "save/P4");
        open();
        CapturingLogger log;
        std::string name = "A";
        std::string sub = "S";
        std::string preset = "P";
        ASSERT_EQ(0, database->createBank(name, sub, preset));
        EXPECT_EQ(c.type, std::filesystem::symlink_status(userData() / "save/P4").type());
        EXPECT_EQ(std::string("A") + '\0', readFile("save/P5/NomPreset"));
        EXPECT_TRUE(log.holds("The name save/P4 is taken")) << log.lines.joinIntoString("\n");
        database.reset();
        EXPECT_EQ("A/S/P: ", listingOfAStart().front());
    }
}

// A folder whose files cannot be removed (read-only, or immutable where the test runs as root)
// and the way to free it again.
class StuckFolder
{
public:
    explicit StuckFolder(const std::filesystem::path& folder) : file(folder / "stuck")
    {
        std::filesystem::create_directories(folder);
        std::ofstream(file) << "x";
        if (::geteuid() != 0)
        {
            stuck = ::chmod(folder.c_str(), 0555) == 0;
            return;
        }
        const int descriptor = ::open(file.c_str(), O_RDONLY);
        int flags = 0;
        stuck = descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0
                && (flags |= FS_IMMUTABLE_FL, ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags) == 0);
        if (descriptor >= 0)
            ::close(descriptor);
    }

    ~StuckFolder() { free(); }

    bool isStuck() const { return stuck; }

    // Frees the folder, at the place given when it has moved.
    void free(const std::filesystem::path& movedTo = {})
    {
        if (!stuck)
            return;
        const std::filesystem::path at = movedTo.empty() ? file : movedTo / "stuck";
        ::chmod(at.parent_path().c_str(), 0755);
        const int descriptor = ::open(at.c_str(), O_RDONLY);
        int flags = 0;
        if (descriptor >= 0 && ::ioctl(descriptor, FS_IOC_GETFLAGS, &flags) == 0)
        {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(descriptor, FS_IOC_SETFLAGS, &flags);
        }
        if (descriptor >= 0)
            ::close(descriptor);
        stuck = false;
    }

private:
    std::filesystem::path file;
    bool stuck = false;
};

// A deleted entry holding a folder whose files cannot be removed leaves the library whole in one
// step: nothing of it is listed, nothing of the others is touched, what is left stays hidden and
// logged, and a later start removes it once it can.
TEST_F(LibraryChangeTest, ADeletedEntryWhoseFilesCannotAllBeRemovedLeavesTheLibraryWhole)
{
    struct Case
    {
        const char* label;
        const char* stuckIn;
        const char* parent;
        const char* inside; // the stuck folder's path in the deleted entry's
        std::function<int(PresetDatabase&)> remove;
    };
    const Case cases[] = {
        {"preset", "save/P0/B0/I0/locked", "save/P0/B0", "locked", [](PresetDatabase& d) { return d.deletePreset(0, 0, 0); }},
        {"sub-bank", "save/P0/B0/I1/locked", "save/P0", "I1/locked", [](PresetDatabase& d) { return d.deleteSubBank(0, 0); }},
        {"bank", "save/P0/B1/locked", "save", "B1/locked", [](PresetDatabase& d) { return d.deleteBank(0); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto [before, after] = oldAndNew({c.label, c.remove});
        std::filesystem::remove_all(userData() / c.stuckIn);
        StuckFolder stuck(userData() / c.stuckIn);
        if (!stuck.isStuck())
            GTEST_SKIP() << "no folder can be made that resists its removal here";

        const childrun::Outcome outcome = childrun::run([&] {
            open();
            const int answer = c.remove(*database);
            database.reset();
            return std::to_string(answer);
        });
        ASSERT_TRUE(outcome.finished);
        EXPECT_EQ("0", outcome.answer);
        EXPECT_TRUE(outcome.logHolds("what is left stays hidden as " + juce::String(c.parent) + "/.gone."))
            << outcome.log.joinIntoString("\n");
        EXPECT_EQ(after, listingOfAStart());
        const std::vector<std::string> left = hiddenFolders();
        ASSERT_EQ(1u, left.size());

        stuck.free(std::filesystem::path(left.front()) / c.inside);
        EXPECT_EQ(after, listingOfAStart());
        EXPECT_EQ(std::vector<std::string> {}, hiddenFolders());
    }
}

// A process stopped at any step of a change: the next start lists the old library or the new one,
// and removes what the stopped change left under hidden names.
TEST_F(LibraryChangeTest, AChangeStoppedAtAnyStepLeavesTheOldOrTheNewLibrary)
{
    for (const Change& change : changes())
    {
        const auto [before, after] = oldAndNew(change);
        for (int step = 1;; ++step)
        {
            SCOPED_TRACE(std::string(change.label) + ", stopped at step " + std::to_string(step));
            plantLibrary();
            const childrun::Outcome outcome = childrun::run([&] {
                open();
                const StoppingDiskCalls stopping(step);
                const int answer = change.make(*database);
                database.reset();
                return std::to_string(answer);
            });
            const std::vector<std::string> next = listingOfAStart();
            EXPECT_TRUE(next == before || next == after) << ::testing::PrintToString(next);
            EXPECT_EQ(std::vector<std::string> {}, hiddenFolders());
            if (outcome.finished)
            {
                EXPECT_EQ("0", outcome.answer);
                EXPECT_EQ(after, next);
                EXPECT_GT(step, 1);
                break;
            }
        }
    }
}

// A level that holds a folder of the highest number a start lists (a copied or planted P999999999)
// leaves no number after it: a new entry of that level takes a free number below, and every later
// start lists it. Where every number it may step to up to the highest is taken, the change fails,
// says so, and the library stays as it was.
TEST_F(LibraryChangeTest, ANewEntryBesideTheHighestFolderNumberTakesANumberAStartLists)
{
    struct Case
    {
        const char* change;
        // what is planted in the level the change makes its entry in
        std::function<void()> plantInLevel;
        bool made;
    };
    const auto highestBank = [this] { plant(999999999, {"Zed", {{"Sub", {"z"}}}}); };
    const auto highestSubBank = [this] {
        writeFile("save/P0/B999999999/NomBanque", "Zub");
        writeFile("save/P0/B999999999/I0/NomInstrument", "z");
        writeFile("save/P0/B999999999/I0/Parametres", "z");
    };
    const auto highestPreset = [this] {
        writeFile("save/P0/B0/I999999999/NomInstrument", "z");
        writeFile("save/P0/B0/I999999999/Parametres", "z");
    };
    const auto highestTwoTaken = [this] {
        plant(999999998, {"Zed", {{"Sub", {"z"}}}});
        writeFile("save/P999999999", "a user's file");
    };
    const Case cases[] = {
        {"new bank", highestBank, true},
        {"import", highestBank, true},
        {"new sub-bank", highestSubBank, true},
        {"new preset", highestPreset, true},
        {"new bank", highestTwoTaken, false},
    };
    const std::vector<Change> all = changes();
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.change) + (c.made ? "" : ", the highest two numbers taken"));
        const auto change = std::find_if(all.begin(), all.end(),
                                         [&](const Change& candidate) { return std::string(candidate.label) == c.change; });
        ASSERT_NE(all.end(), change);
        plantLibrary();
        c.plantInLevel();
        std::vector<std::string> before = listingOfAStart();
        open();
        CapturingLogger log;
        const int answer = change->make(*database);
        // the import's bank is sorted in by the plug-in, so the order is left aside
        std::vector<std::string> session = listing();
        database.reset();
        std::vector<std::string> next = listingOfAStart();
        for (std::vector<std::string>* lines : {&before, &session, &next})
            std::sort(lines->begin(), lines->end());
        if (c.made)
        {
            EXPECT_EQ(0, answer);
            EXPECT_NE(before, session);
            EXPECT_EQ(session, next);
            continue;
        }
        EXPECT_NE(0, answer);
        EXPECT_TRUE(log.holds("Cannot find a free name for the new library folder in save"))
            << log.lines.joinIntoString("\n");
        EXPECT_EQ(before, next);
        EXPECT_EQ(std::vector<std::string> {}, hiddenFolders());
    }
}

class RecordingListener : public PresetTreeListener
{
public:
    RecordingListener(std::vector<std::string>& log, std::string name) : log(log), name(std::move(name)) {}

    void banksChanged() override { log.push_back(name + ":banks"); }
    void subBanksChanged() override { log.push_back(name + ":subBanks"); }
    void presetsChanged() override { log.push_back(name + ":presets"); }

private:
    std::vector<std::string>& log;
    std::string name;
};

// Whether another descriptor of the library's lock file can have its lock: not while a
// descriptor of this process holds it.
bool lockFileFree(const std::filesystem::path& userData)
{
    const int descriptor = ::open((userData / "library.lock").c_str(), O_RDWR | O_CLOEXEC);
    const bool free = descriptor >= 0 && ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
    if (descriptor >= 0)
        ::close(descriptor);
    return free;
}

// Another process makes a bank and keeps the library held: a look at the change count does not
// wait for it and reads nothing meanwhile. Once the other process let go, the next look reads the
// library again and the listeners hear of it; while it walks the folders, it holds neither the
// process lock nor the lock file.
TEST_F(PresetDatabaseTest, AnotherProcessesChangeIsReadWithNoLockHeldOnceItCanHaveTheLibrary)
{
    plant(0, {"Keys", {{"Main", {"K1"}}}});
    open();
    std::vector<std::string> heard;
    RecordingListener listener(heard, "instance");
    database->addListener(&listener);

    int ready[2];
    int go[2];
    ASSERT_EQ(0, ::pipe(ready));
    ASSERT_EQ(0, ::pipe(go));
    const pid_t other = ::fork();
    if (other == 0)
    {
        PresetDatabase library(settings());
        std::string bank = "Abc";
        std::string subBank = "Sub";
        std::string preset = "Tone";
        const int made = library.createBank(bank, subBank, preset);
        const PresetDatabase::Hold hold(library);
        childrun::writeAll(ready[1], made == 0 && hold.isHeld() ? "y" : "n");
        char signal = 0;
        while (::read(go[0], &signal, 1) < 0)
        {
        }
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(1, ::read(ready[0], &answer, 1));
    ASSERT_EQ('y', answer);

    EXPECT_FALSE(database->syncWithOtherInstances());
    EXPECT_EQ((std::vector<std::string> {"Keys"}), bankNames());
    EXPECT_TRUE(heard.empty());

    childrun::writeAll(go[1], "g");
    ::waitpid(other, nullptr, 0);
    for (const int end : {ready[0], ready[1], go[0], go[1]})
        ::close(end);
    int listings = 0;
    std::vector<std::string> heldWhileListing;
    {
        const FolderListingWatch watch((userData() / "save").string(), [&](const char* path) {
            ++listings;
            bool processLockFree = false;
            std::thread([&] {
                const std::unique_lock<os::CriticalSection> lock(PresetDatabase::getLock(), std::try_to_lock);
                processLockFree = lock.owns_lock();
            }).join();
            if (!processLockFree)
                heldWhileListing.push_back(std::string("the process lock, listing ") + path);
            if (!lockFileFree(userData()))
                heldWhileListing.push_back(std::string("library.lock, listing ") + path);
        });
        EXPECT_TRUE(database->syncWithOtherInstances());
    }
    EXPECT_GT(listings, 0);
    EXPECT_EQ(std::vector<std::string> {}, heldWhileListing);
    EXPECT_EQ((std::vector<std::string> {"Abc", "Keys"}), bankNames());
    EXPECT_EQ((std::vector<std::string> {"instance:banks", "instance:subBanks", "instance:presets"}), heard);
    database->removeListener(&listener);
}

// A change of this process that comes while a look walks the folders for another process's
// change, after the walk listed the banks, reads the library again itself: the look's walk, older
// than the change, is dropped, and the tree stays the one the change left.
TEST_F(PresetDatabaseTest, ALookThatAChangeOvertookLeavesTheChangesTree)
{
    plant(0, {"Keys", {{"Main", {"K1"}}}});
    open();
    const childrun::Outcome other = childrun::run([&] {
        PresetDatabase library(settings());
        std::string bank = "Abc";
        std::string subBank = "Sub";
        std::string preset = "Tone";
        return std::to_string(library.createBank(bank, subBank, preset));
    });
    ASSERT_TRUE(other.finished);
    ASSERT_EQ("0", other.answer);

    bool changed = false;
    {
        const FolderListingWatch watch((userData() / "save" / "P").string(), [&](const char*) {
            if (std::exchange(changed, true))
                return;
            std::string bank = "Mine";
            std::string subBank = "Sub";
            std::string preset = "Tone";
            EXPECT_EQ(0, database->createBank(bank, subBank, preset));
        });
        EXPECT_TRUE(database->syncWithOtherInstances());
    }
    ASSERT_TRUE(changed);
    EXPECT_EQ((std::vector<std::string> {"Abc", "Keys", "Mine"}), bankNames());
    EXPECT_TRUE(database->syncWithOtherInstances());
    EXPECT_EQ((std::vector<std::string> {"Abc", "Keys", "Mine"}), bankNames());
}

// A second library object stands in for another process. A change it makes while a look walks
// the folders for its change before leaves the picture behind: the walk is dropped, and no
// snapshot is current until a later look has read both changes. A library made anew, as the next
// first instance of the process makes it, reads the folders and is behind nothing.
TEST_F(PresetDatabaseTest, AChangeOfAnotherProcessDuringALookIsReadByTheNextOne)
{
    plant(0, {"Keys", {{"Main", {"K1"}}}});
    open();
    PresetDatabase other(settings());
    const auto make = [&](const char* name) {
        std::string bank = name;
        std::string subBank = "Sub";
        std::string preset = "Tone";
        EXPECT_EQ(0, other.createBank(bank, subBank, preset));
    };
    const auto lookWhileMaking = [&](const char* before, const char* during) {
        make(before);
        bool made = false;
        const FolderListingWatch watch((userData() / "save" / "P").string(), [&](const char*) {
            if (!std::exchange(made, true))
                make(during);
        });
        EXPECT_TRUE(database->syncWithOtherInstances());
    };

    lookWhileMaking("Abc", "Def");
    EXPECT_TRUE(PresetDatabase::isBehindOtherInstances());
    EXPECT_EQ((std::vector<std::string> {"Keys"}), bankNames());
    EXPECT_TRUE(database->syncWithOtherInstances());
    EXPECT_FALSE(PresetDatabase::isBehindOtherInstances());
    EXPECT_EQ((std::vector<std::string> {"Abc", "Def", "Keys"}), bankNames());

    lookWhileMaking("Ghi", "Jkl");
    ASSERT_TRUE(PresetDatabase::isBehindOtherInstances());
    database.reset();
    open();
    EXPECT_FALSE(PresetDatabase::isBehindOtherInstances());
    EXPECT_EQ((std::vector<std::string> {"Abc", "Def", "Ghi", "Jkl", "Keys"}), bankNames());
}

TEST_F(PresetDatabaseTest, ListenersHearEachChangeOnceInRegistrationOrder)
{
    struct Case
    {
        const char* label;
        std::function<int(PresetDatabase&)> change;
        std::vector<std::string> kinds;
    };
    const std::vector<Case> cases = {
        {"create preset", [](PresetDatabase& d) { std::string n = "X"; return d.createPreset(n, 0, 0); }, {"presets"}},
        {"rename preset", [](PresetDatabase& d) { std::string n = "Y"; return d.renamePreset(n, 0, 0, 0); }, {"presets"}},
        {"delete preset", [](PresetDatabase& d) { return d.deletePreset(0, 0, 0); }, {"presets"}},
        {"rename sub-bank", [](PresetDatabase& d) { std::string n = "Q"; return d.renameSubBank(n, 0, 0); }, {"subBanks"}},
        {"delete sub-bank", [](PresetDatabase& d) { return d.deleteSubBank(0, 0); }, {"subBanks"}},
        {"rename bank", [](PresetDatabase& d) { std::string n = "R"; return d.renameBank(n, 0); }, {"banks"}},
        {"delete bank", [](PresetDatabase& d) { return d.deleteBank(0); }, {"banks"}},
        {"create sub-bank",
         [](PresetDatabase& d) {
             std::string s = "S";
             std::string p = "P";
             return d.createSubBank(s, p, 0);
         },
         {"presets", "subBanks"}},
        {"create bank",
         [](PresetDatabase& d) {
             std::string b = "B";
             std::string s = "S";
             std::string p = "P";
             return d.createBank(b, s, p);
         },
         {"presets", "subBanks", "banks"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::filesystem::remove_all(userData() / "save");
        plant(0, {"Bank", {{"Pads", {"A", "B"}}, {"Bass", {"C"}}}});
        open();
        std::vector<std::string> log;
        RecordingListener first(log, "first");
        RecordingListener second(log, "second");
        database->addListener(&first);
        database->addListener(&second);

        ASSERT_EQ(0, c.change(*database));

        std::vector<std::string> expected;
        for (const std::string& kind : c.kinds)
        {
            expected.push_back("first:" + kind);
            expected.push_back("second:" + kind);
        }
        EXPECT_EQ(expected, log);
        database->removeListener(&first);
        database->removeListener(&second);
        database.reset();
    }
}

TEST_F(PresetDatabaseTest, ClearingTheListsSilencesListenersAndEmptiesTheTree)
{
    plant(0, {"Bank", {{"Pads", {"A"}}}});
    open();
    std::vector<std::string> log;
    RecordingListener listener(log, "l");
    database->addListener(&listener);

    database->clearLists();
    database->notifyBanksChanged();

    EXPECT_TRUE(log.empty());
    EXPECT_EQ(0, database->getNumBanks());
    EXPECT_EQ(0, database->getNumSubBanks(0));
    database.reset();
    EXPECT_TRUE(exists("save/P0/B0/I0/NomInstrument"));
}

} // namespace
