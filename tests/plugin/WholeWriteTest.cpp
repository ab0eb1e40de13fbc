#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/ChildRun.h"
#include "tests/support/FileBytes.h"

#include "plugin/ControlMap.h"
#include "plugin/ControlMapRepository.h"
#include "plugin/jucePreferencesManagerImplementation.h"
#include "presets/AutoloadRecord.h"
#include "presets/CBank.h"
#include "presets/CCPFileIO.h"
#include "presets/CSubBank.h"
#include "presets/DiskCalls.h"
#include "presets/FolderTree.h"
#include "presets/LibraryFileLock.h"
#include "presets/PresetDatabase.h"
#include "presets/ProductSettings.h"
#include "soundmap/PresetMapData.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <sys/stat.h>

namespace
{

using plugintest::BankFileBuilder;
using plugintest::bankNames;
using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;
using FileBytes::bytesOf;
using FileBytes::filesIn;

const std::string kLongBankName(200, 'N');
const juce::String kLongNote = juce::String::repeatedString("note ", 1200);

// A user data folder whose library holds the user bank "User" with one preset.
struct UserFiles
{
    UserFiles()
    {
        library.writeBank(0, "User");
        library.writeSubBank(0, 0, "Sub");
        library.writePreset(0, 0, 0, "Tone", "VOLUME 5.000000e-01\n");
    }

    juce::File userData() const { return scratch.getUserData(); }
    juce::File control() const { return userData().getChildFile("control"); }

    ScratchFolders scratch;
    PresetLibraryFiles library {scratch.getUserData()};
};

// Written as it is, an empty file too (JUCE deletes a file it is to replace with no bytes).
void plant(const juce::File& file, const std::string& bytes)
{
    file.getParentDirectory().createDirectory();
    std::ofstream(file.getFullPathName().toStdString(), std::ios::binary) << bytes;
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(file.getSize()));
}

// The whole of each kind of file.
bool holdsMapOf120(const juce::File& file)
{
    ControlMap map(-1, {});
    int assignments = 0;
    return map.loadFromXml(file) && (map.forEachParam([&](int) { ++assignments; }), assignments == 120);
}

bool isPresetFile(const std::string& text)
{
    if (text.size() < 2)
        return false;
    const std::size_t lastLine = text.rfind('\n', text.size() - 2);
    return text.rfind("Nom du fichier      : User\n", 0) == 0 && text.back() == '\n' && lastLine != std::string::npos
           && text.compare(lastLine + 1, 15, "MATRIX_LINE_11 ") == 0;
}

bool isChunkFileStartingWith(const juce::File& file, const char* tag)
{
    const std::vector<std::string> tags = plugintest::chunkTags(file);
    return !tags.empty() && tags.front() == tag;
}

PresetMapData mapRecords(int count)
{
    PresetMapData data;
    for (int i = 0; i < count; ++i)
    {
        PresetMapRecord record;
        record.id = i;
        record.type = i % PresetMapRecord::kTypeCount;
        record.x = static_cast<float>(i * 10);
        record.y = static_cast<float>(1000 - i * 10);
        record.setName("Preset " + std::to_string(i));
        record.setBank("User");
        data.add(record);
    }
    return data;
}

// Each writer of the user's files, reached through its own public path in a child process, with
// an old file in its place. A write cut short by the file size limit (a disk that fills up) leaves
// the old file byte for byte, no temporary file beside it and a line in the log, and is answered
// as a failure; without the limit the file is written whole.
TEST(WholeWrite, EveryWriterWritesTheWholeFileOrKeepsTheOldOne)
{
    struct Case
    {
        const char* label;
        juce::File (*target)(const UserFiles&);
        std::string oldBytes;
        // Run in the child: everything before the write, then limit(), then the write's answer.
        bool (*write)(const UserFiles&, const std::function<void()>& limit);
        bool (*isWhole)(const juce::File&);
        void (*prepare)(const UserFiles&) = nullptr;
    };
    const Case cases[] = {
        {"control map",
         [](const UserFiles& f) { return f.control().getChildFile("Live.xml"); },
         "<map name=\"Live\" id=\"0\"><map name=\"map\"/></map>",
         [](const UserFiles& f, const std::function<void()>& limit) {
             ControlMap map(0, "Live");
             for (int i = 0; i < 120; ++i)
                 map.assign(ControlMap::kKindController, i, i);
             limit();
             return map.saveToFile(f.control().getChildFile("Live.xml"));
         },
         holdsMapOf120},
        {"configurations.props",
         [](const UserFiles& f) { return f.control().getChildFile(ControlMapRepository::kPropertiesFileName); },
         "<PROPERTIES><VALUE name=\"notes\" val=\"" + kLongNote.toStdString() + "\"/></PROPERTIES>",
         [](const UserFiles& f, const std::function<void()>& limit) {
             ControlMapRepository repository;
             repository.setFolder(f.control().getFullPathName());
             limit();
             return repository.saveAll();
         },
         [](const juce::File& file) {
             const auto xml = juce::XmlDocument::parse(file);
             return xml != nullptr && xml->getChildByAttribute("name", "notes") != nullptr
                    && xml->getChildByAttribute("name", "notes")->getStringAttribute("val") == kLongNote;
         }},
        {"autoload.dat",
         [](const UserFiles& f) { return f.userData().getChildFile("autoload.dat"); },
         "VanthorV autoload record 1\n7 0000000000000007 Old.vanvbank\n",
         [](const UserFiles& f, const std::function<void()>& limit) {
             AutoloadRecord record;
             for (std::uint64_t i = 0; i < 150; ++i)
                 record.set("Bank " + std::to_string(i) + ".vanvbank", {i, i * 977});
             limit();
             return record.save(f.userData().getChildFile("autoload.dat"));
         },
         [](const juce::File& file) { return AutoloadRecord::load(file).size() == 150; }},
        {"preset file",
         [](const UserFiles& f) { return f.library.presetFolder(0, 0, 0).getChildFile("Parametres"); },
         "VOLUME 5.000000e-01\n",
         [](const UserFiles&, const std::function<void()>& limit) {
             HostedInstance instance;
             instance.plugin().selectPresetAt(0, 0, 0, true);
             limit();
             return instance.plugin().saveCurrentPreset() == 0;
         },
         [](const juce::File& file) { return isPresetFile(bytesOf(file)); }},
        {"bank name file",
         [](const UserFiles& f) { return f.library.bankFolder(0).getChildFile("NomPreset"); },
         "User",
         [](const UserFiles&, const std::function<void()>& limit) {
             HostedInstance instance;
             limit();
             return VanthorV::getPresetDatabase()->writeBankNameFile(kLongBankName, 0) == 0;
         },
         [](const juce::File& file) { return bytesOf(file) == kLongBankName + '\0'; }},
        {"bank export",
         [](const UserFiles& f) { return f.scratch.getRoot().getChildFile("User.vanvbank"); },
         "an older backup",
         [](const UserFiles& f, const std::function<void()>& limit) {
             HostedInstance instance;
             instance.plugin().selectPresetAt(0, 0, 0, true);
             std::unique_ptr<CCPFileIO> io(CCPFileIO::create(instance.plugin().getProductSettings()));
             const std::string path = f.scratch.getRoot().getChildFile("User.vanvbank").getFullPathName().toStdString();
             if (io->openAbsolute(path.c_str(), "wb") != 0)
                 return false;
             limit();
             const bool exported = instance.plugin().exportBank(io.get()) == 0;
             return io->close() == 0 && exported;
         },
         [](const juce::File& file) { return isChunkFileStartingWith(file, "VANT"); }},
        {"preference file",
         [](const UserFiles& f) { return f.userData().getChildFile("VanthorV.prefs"); },
         "AnimOn:1\r\n",
         [](const UserFiles&, const std::function<void()>& limit) {
             HostedInstance instance;
             jucePreferencesManagerImplementation& store = jucePreferencesManagerImplementation::getInstance();
             store.setValue("Notes", kLongNote);
             limit();
             return store.flush();
         },
         [](const juce::File& file) {
             // the store is the process's: other keys it holds are written too
             const std::string lines = "\n" + bytesOf(file);
             return lines.find("\nAnimOn:1\r\n") != std::string::npos
                    && lines.find("\nNotes:" + kLongNote.toStdString() + "\r\n") != std::string::npos;
         }},
        {"presetCache.dat",
         [](const UserFiles& f) { return f.userData().getChildFile("save/presetCache.dat"); },
         "0,0,1.0e+00,1.0e+00,0,0,Old,User\n",
         [](const UserFiles&, const std::function<void()>& limit) {
             ProductSettings settings("Vanthor-V2", "VANTHORV");
             const PresetMapData data = mapRecords(100);
             limit();
             return data.writeCache("save/presetCache.dat", &settings);
         },
         [](const juce::File&) {
             ProductSettings settings("Vanthor-V2", "VANTHORV");
             PresetMapData data;
             data.readCache("save/presetCache.dat", &settings);
             return data.getRecords().size() == 100;
         }},
        {"map background picture",
         [](const UserFiles& f) { return f.userData().getChildFile("save/mapBackground.png"); },
         "an older picture",
         [](const UserFiles&, const std::function<void()>& limit) {
             HostedInstance instance;
             const PresetMapData data = mapRecords(2);
             limit();
             return data.saveBackgroundPng(instance.plugin());
         },
         [](const juce::File& file) {
             return PresetMapData::readBackgroundPng(file.getFullPathName().toStdString()).isValid();
         }},
        {"tree cache",
         [](const UserFiles& f) { return f.scratch.getRoot().getChildFile("temp/ambt.dat"); },
         [] {
             const std::pair<const char*, const char*> chunks[] = {{"VANT", "0000"}, {"NBBK", "01"}, {"BANK", "Cached"},
                                                                   {"TYPE", "USER"}, {"NBSB", "01"}, {"SBNK", "Sub"},
                                                                   {"NBPR", "01"},   {"PRST", "Tone"}};
             BankFileBuilder cache;
             for (const auto& [tag, payload] : chunks)
                 cache.add(tag, payload);
             return cache.bytes;
         }(),
         [](const UserFiles&, const std::function<void()>& limit) {
             HostedInstance instance;
             limit();
             bool written = false;
             VanthorV::getPresetDatabase()->saveCache(false, &written);
             return written;
         },
         [](const juce::File& file) {
             const std::vector<std::string> tags = plugintest::chunkTags(file);
             return !tags.empty() && tags.front() == "VANT" && tags.size() == 8;
         },
         // the start trusts the cache of a session that ended cleanly, and does not write it
         [](const UserFiles& f) { plant(f.userData().getChildFile("session.dat"), ""); }},
    };

    // The names beside the target, the library's lock file and an entry's mark left out: the first
    // start makes them, and they stay.
    const auto namesBeside = [](const juce::File& target) {
        std::set<std::string> names = filesIn(target.getParentDirectory());
        names.erase(LibraryFileLock::kFileName);
        names.erase(FolderTree::kEntryMarkFile);
        return names;
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const UserFiles files;
        const juce::File target = c.target(files);
        const auto prepare = [&] {
            plant(target, c.oldBytes);
            if (c.prepare != nullptr)
                c.prepare(files);
        };
        prepare();
        const std::set<std::string> namesBefore = namesBeside(target);

        const childrun::Outcome whole = childrun::run([&] { return c.write(files, [] {}) ? "written" : "failed"; });
        ASSERT_TRUE(whole.finished);
        EXPECT_EQ("written", whole.answer);
        EXPECT_TRUE(c.isWhole(target)) << bytesOf(target).substr(0, 200);
        EXPECT_EQ(namesBefore, namesBeside(target));
        const auto wholeSize = static_cast<rlim_t>(target.getSize());

        prepare();
        const childrun::Outcome cut = childrun::run([&] {
            return c.write(files, [wholeSize] { childrun::limitFileSize(wholeSize / 2); }) ? "written" : "failed";
        });
        ASSERT_TRUE(cut.finished);
        EXPECT_EQ("failed", cut.answer);
        EXPECT_EQ(c.oldBytes, bytesOf(target)) << "the old file is kept byte for byte";
        EXPECT_EQ(namesBefore, namesBeside(target)) << "no temporary file is left";
        EXPECT_TRUE(cut.logHolds("Cannot write the file (File too large): " + target.getFullPathName()))
            << cut.log.joinIntoString("\n");
    }
}

// A map and the defaults file that are symbolic links into another folder (one synced from
// elsewhere, say), one relative and one absolute, are written where they lead: the links stay,
// the files they lead to change, keeping their permission bits, and nothing is left beside either.
TEST(WholeWrite, AFileThatIsALinkIsWrittenWhereItLeads)
{
    const UserFiles files;
    const juce::File synced = files.scratch.getRoot().getChildFile("synced");
    const juce::File map = synced.getChildFile("Live.xml");
    const juce::File defaults = synced.getChildFile("configurations.props");
    plant(map, "<map name=\"Live\" id=\"0\"><map name=\"map\"/></map>");
    plant(defaults, "<PROPERTIES><VALUE name=\"notes\" val=\"kept\"/></PROPERTIES>");
    ASSERT_EQ(0, ::chmod(map.getFullPathName().toRawUTF8(), 0600));
    ASSERT_EQ(0, ::chmod(defaults.getFullPathName().toRawUTF8(), 0640));
    ASSERT_TRUE(files.control().createDirectory());
    const juce::File mapLink = files.control().getChildFile("Live.xml");
    const juce::File defaultsLink = files.control().getChildFile(ControlMapRepository::kPropertiesFileName);
    ASSERT_EQ(0, ::symlink("../../synced/Live.xml", mapLink.getFullPathName().toRawUTF8()));
    ASSERT_EQ(0, ::symlink(defaults.getFullPathName().toRawUTF8(), defaultsLink.getFullPathName().toRawUTF8()));
    const std::set<std::string> syncedNames = filesIn(synced);
    const std::set<std::string> controlNames = filesIn(files.control());

    {
        ControlMapRepository repository;
        repository.setFolder(files.control().getFullPathName());
        repository.findMap("Live")->assign(ControlMap::kKindController, 7, 106);
        ASSERT_TRUE(repository.saveAll());
    }

    for (const juce::File& link : {mapLink, defaultsLink})
        EXPECT_TRUE(std::filesystem::is_symlink(link.getFullPathName().toStdString())) << link.getFileName();
    EXPECT_NE(std::string::npos, bytesOf(map).find("<control type=\"cc\" id=\"7\">"));
    const std::string written = bytesOf(defaults);
    EXPECT_NE(std::string::npos, written.find("name=\"default\" val=\"Live\"")) << written;
    EXPECT_NE(std::string::npos, written.find("name=\"notes\" val=\"kept\"")) << written;
    struct stat info {};
    ASSERT_EQ(0, ::stat(map.getFullPathName().toRawUTF8(), &info));
    EXPECT_EQ(0600u, info.st_mode & 07777u);
    ASSERT_EQ(0, ::stat(defaults.getFullPathName().toRawUTF8(), &info));
    EXPECT_EQ(0640u, info.st_mode & 07777u);
    EXPECT_EQ(syncedNames, filesIn(synced));
    EXPECT_EQ(controlNames, filesIn(files.control()));
}

// A map save whose process ends between the write and the rename (here the file size limit ends
// it, as SIGXFSZ does by default) leaves its temporary file beside the map. The next start takes
// it for no map and says nothing of it; the map stays as it was.
TEST(WholeWrite, ATemporaryLeftByASaveCutOffIsNoMap)
{
    const UserFiles files;
    const juce::File file = files.control().getChildFile("Live.xml");
    const std::string old = "<map name=\"Live\" id=\"0\"><map name=\"map\"/></map>";
    plant(file, old);

    const childrun::Outcome killed = childrun::run([&] {
        const rlimit noCore {0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        const rlimit limit {64, 64};
        setrlimit(RLIMIT_FSIZE, &limit);
        ControlMap map(0, "Live");
        for (int i = 0; i < 120; ++i)
            map.assign(ControlMap::kKindController, i, i);
        map.saveToFile(file);
        return std::string("the save went on");
    });
    ASSERT_FALSE(killed.finished) << killed.answer;
    const std::set<std::string> names = filesIn(files.control());
    ASSERT_EQ(2u, names.size()) << "the map and the temporary file";
    const std::string& temporary = *names.begin();
    EXPECT_EQ('.', temporary.front()) << temporary;
    EXPECT_FALSE(temporary.ends_with(".xml")) << temporary;

    CapturingLogger log;
    ControlMapRepository repository;
    repository.setFolder(files.control().getFullPathName());
    EXPECT_EQ(juce::StringArray("Live"), repository.getNames());
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.joinIntoString("\n");
    EXPECT_EQ(old, bytesOf(file));
}

// A start that imports a bank file but cannot write the record's new entry (the disk is full once
// the bank's folder is written) takes the bank out of the library again and keeps the record as it
// was: the next start, with room, imports the bank once, and the starts after it leave it.
TEST(WholeWrite, AnAutoloadImportLastsOnlyWithItsRecordEntry)
{
    const UserFiles files;
    BankFileBuilder::simpleBank("Pads").writeTo(files.userData().getChildFile("autoload/Pads.vanvbank"));
    AutoloadRecord record;
    for (std::uint64_t i = 0; i < 100; ++i)
        record.set("Old " + std::to_string(i) + ".vanvbank", {i, i});
    const juce::File recordFile = files.userData().getChildFile("autoload.dat");
    ASSERT_TRUE(record.save(recordFile));
    const std::string recorded = bytesOf(recordFile);

    // Room for the record as it is, but not for one more entry.
    const childrun::Outcome start = childrun::run([&] {
        childrun::limitFileSize(recorded.size() + 1);
        HostedInstance instance;
        std::string names;
        for (const std::string& name : bankNames())
            names += (names.empty() ? "" : ",") + name;
        return names;
    });
    ASSERT_TRUE(start.finished);
    EXPECT_EQ("User", start.answer);
    EXPECT_EQ(recorded, bytesOf(recordFile));
    EXPECT_FALSE(files.library.bankFolder(1).exists()) << "the bank's folder is gone again";
    EXPECT_TRUE(start.logHolds("Cannot write the file (File too large): " + recordFile.getFullPathName()));
    EXPECT_TRUE(start.logHolds("Took the bank of an autoload file out of the library again"))
        << start.log.joinIntoString("\n");

    for (int later = 0; later < 2; ++later)
    {
        HostedInstance instance;
        EXPECT_EQ((std::vector<std::string> {"Pads", "User"}), bankNames()) << "start " << later;
    }
}

// The folder syncs that the test chooses fail with EIO, as on a failing disk; every other call of
// the disk goes through.
class FailingFolderSyncs : public DiskCalls
{
public:
    explicit FailingFolderSyncs(std::function<bool(const std::string& folder)> fails) : fails(std::move(fails))
    {
        DiskCalls::install(this);
    }
    ~FailingFolderSyncs() override { DiskCalls::install(nullptr); }

    int syncFolder(const char* folder) override
    {
        if (!fails(folder))
            return DiskCalls::syncFolder(folder);
        ++failed;
        errno = EIO;
        return -1;
    }

    int failed = 0;

private:
    std::function<bool(const std::string&)> fails;
};

// The position of the preset bank/Sub/preset in the process's library, or -1s.
struct EntryAt
{
    int bank = -1;
    int subBank = -1;
    int preset = -1;
};

EntryAt entryNamed(const std::string& bank, const std::string& preset)
{
    EntryAt at;
    PresetDatabase* database = VanthorV::getPresetDatabase();
    at.bank = database->findBank(bank);
    const CBank* bankNode = database->getBank(at.bank);
    at.subBank = bankNode != nullptr ? bankNode->findSubBank("Sub") : -1;
    const CSubBank* subBankNode = bankNode != nullptr ? bankNode->getSubBank(at.subBank) : nullptr;
    at.preset = subBankNode != nullptr ? subBankNode->findPreset(preset) : -1;
    return at;
}

// A file renamed into place is there, whatever fails after it. A toolbar rename whose name file
// is in place but whose folder cannot be synced afterwards goes on with the new name, and a start
// whose autoload record is in place with its folder not synced keeps the imported bank. A later
// save of that entry writes it, and the next start lists the entry with the saved sound.
TEST(WholeWrite, AChangeWhoseFolderSyncFailsAfterItsRenameIsDone)
{
    constexpr int kCutoff = 17;
    constexpr float kSaved = 0.6180339f;
    struct Case
    {
        const char* label;
        std::function<void(const UserFiles&)> prepare;
        std::function<bool(const UserFiles&, const std::string& folder)> failing;
        // Made while those syncs fail, on the start's instance; answers as the save does.
        std::function<int(VanthorV&)> change;
        const char* bank;
        const char* preset;
        std::vector<std::string> banks;
    };
    const Case cases[] = {
        {"a toolbar rename", [](const UserFiles&) {},
         [](const UserFiles&, const std::string& folder) { return folder.find("/save/") != std::string::npos; },
         [](VanthorV& plugin) {
             const EntryAt tone = entryNamed("User", "Tone");
             plugin.selectPresetAt(tone.bank, tone.subBank, tone.preset, true);
             plugin.setCurrentNames("User", "Sub", "Tuned");
             return plugin.saveCurrentPreset();
         },
         "User", "Tuned", {"User"}},
        {"an autoload start",
         [](const UserFiles& files) {
             BankFileBuilder::simpleBank("Pads").writeTo(files.userData().getChildFile("autoload/Pads.vanvbank"));
         },
         [](const UserFiles& files, const std::string& folder) {
             return folder == files.userData().getFullPathName().toStdString();
         },
         [](VanthorV&) { return 0; }, "Pads", "Tone", {"Pads", "User"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        const UserFiles files;
        c.prepare(files);
        {
            CapturingLogger log;
            auto failing = std::make_unique<FailingFolderSyncs>(
                [&](const std::string& folder) { return c.failing(files, folder); });
            const HostedInstance instance;
            EXPECT_EQ(0, c.change(instance.plugin()));
            EXPECT_GT(failing->failed, 0);
            failing.reset();
            EXPECT_TRUE(log.holds("Cannot sync the folder after the file took its place (Input/output error); the "
                                  "file is written: "))
                << log.lines.joinIntoString("\n");
            EXPECT_EQ(c.banks, bankNames());

            const EntryAt entry = entryNamed(c.bank, c.preset);
            ASSERT_GE(entry.preset, 0);
            instance.plugin().selectPresetAt(entry.bank, entry.subBank, entry.preset, true);
            instance.plugin().setParameter(kCutoff, kSaved);
            EXPECT_EQ(0, instance.plugin().saveCurrentPreset());
        }

        const HostedInstance next;
        EXPECT_EQ(c.banks, bankNames());
        const EntryAt entry = entryNamed(c.bank, c.preset);
        ASSERT_GE(entry.preset, 0);
        next.plugin().selectPresetAt(entry.bank, entry.subBank, entry.preset, true);
        EXPECT_EQ(kSaved, next.plugin().getParameter(kCutoff));
    }
}

} // namespace
