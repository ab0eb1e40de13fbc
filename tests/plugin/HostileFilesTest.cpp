#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/Watchdog.h"

#include "plugin/ControlMapRepository.h"
#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <sys/stat.h>

using plugintest::BankFileBuilder;
using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

namespace
{

const char kGoodMap[] = "<map name=\"Good\" id=\"1\"><map name=\"map\"><control type=\"cc\" id=\"20\">"
                        "<entry param=\"17\" min=\"0\" max=\"1\"/></control></map></map>";

// Sparse: it takes no room on the disk, and reads back as zero bytes after what was written.
constexpr std::uintmax_t kHugeFileSize = (std::uintmax_t {1} << 30) + 3;

// A control folder file of kHugeFileSize bytes that begins as a real one.
struct HugeFileCase
{
    const char* label;
    const char* fileName;
    std::string firstBytes;
    juce::StringArray otherMaps; // real maps beside it
    juce::StringArray mapsAtStart;
    const char* currentAtStart;
    // Whether the log names the file, and whether it is kept through the close as well.
    bool named;
    bool keptThroughTheClose;
};

// Whether the file has the size and the first bytes it was made with.
bool isKept(const juce::File& file, const HugeFileCase& c)
{
    const std::filesystem::path path = file.getFullPathName().toStdString();
    std::error_code error;
    if (std::filesystem::file_size(path, error) != kHugeFileSize || error)
        return false;
    std::string first(c.firstBytes.size(), '\0');
    std::ifstream in(path, std::ios::binary);
    return in.read(first.data(), static_cast<std::streamsize>(first.size())) && first == c.firstBytes;
}

// A figure of /proc/self/status in KiB: "VmRSS" for the memory resident now, "VmHWM" for the
// most that has been resident in this process; -1 when the line is missing.
long statusKiB(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0)
            return std::stol(line.substr(field.size() + 1));
    return -1;
}

[[noreturn]] void failStart(const std::string& what)
{
    std::cerr << what << std::endl;
    std::_Exit(1);
}

// A start and a close beside the huge file, in the child process of a death test, ended with
// exit status 0 when the start refused the file and left it as it was, and the process never held
// more than a quarter of its size above what it held before: reading it whole would take all of
// it. The resident peak is a figure of the child alone, which begins at what the fork left it.
[[noreturn]] void startBesideHugeFile(const HugeFileCase& c, const juce::File& huge)
{
    const long before = statusKiB("VmRSS");
    if (before < 0)
        failStart("no memory figures in /proc/self/status");
    {
        CapturingLogger log;
        HostedInstance instance;
        ControlManager& manager = instance.plugin().getControlManager();
        if (manager.getMapNames() != c.mapsAtStart)
            failStart("maps at the start: " + manager.getMapNames().joinIntoString(", ").toStdString());
        if (manager.getCurrentMapName() != c.currentAtStart)
            failStart("current map at the start: " + manager.getCurrentMapName().toStdString());
        if (c.named
            && !log.holds("Skipped a control map that cannot be read; its file is left as it is: "
                          + huge.getFullPathName()))
            failStart("the log does not name the file");
        if (!isKept(huge, c))
            failStart("the file changed during the start");
    }
    const long grown = statusKiB("VmHWM") - before;
    if (grown > static_cast<long>(kHugeFileSize / 1024 / 4))
        failStart("the resident peak grew by " + std::to_string(grown) + " KiB");
    std::_Exit(0);
}

} // namespace

// Files that once hung the host or led JUCE past the end of their text. Control maps and their
// defaults file are read while the first instance is made, the preferences file by every
// instance: each is skipped (or, for the preferences, read with the bad bytes replaced), in
// bounded time, and the rest of the folder still loads.
TEST(HostileFiles, UnreadableFilesAreSkippedInBoundedTime)
{
    struct Case
    {
        const char* label;
        const char* path; // inside the user data folder
        std::string bytes;
    };
    const Case cases[] = {
        {"map with a processing instruction inside an element", "control/Hostile.xml", "<map><?a?>b</map>"},
        {"map ending inside a UTF-8 sequence", "control/Hostile.xml", "<p>\xF2"},
        {"map with a stray continuation byte", "control/Hostile.xml", "<map name=\"\x80\"/>"},
        {"map naming a DTD to fetch", "control/Hostile.xml", "<!DOCTYPE map SYSTEM \"Good.xml\"><map>&x;</map>"},
        {"defaults file with a processing instruction", "control/configurations.props",
         "<PROPERTIES><?a?>b</PROPERTIES>"},
        {"defaults file ending inside a UTF-8 sequence", "control/configurations.props", "<p>\xF2"},
        {"preferences ending inside a UTF-8 sequence", "VanthorV.prefs", "\xFE:"},
        {"preferences ending on a lead byte", "VanthorV.prefs", "AnimOn:0\r\n\xF2"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolders folders;
        const juce::File userData = folders.getUserData();
        userData.getChildFile("control").createDirectory();
        userData.getChildFile("control/Good.xml").replaceWithText(kGoodMap);
        const juce::File hostile = userData.getChildFile(c.path);
        ASSERT_TRUE(hostile.replaceWithData(c.bytes.data(), c.bytes.size()));
        {
            const Watchdog watchdog(c.label, std::chrono::seconds(120));
            HostedInstance instance;
            VanthorV& plugin = instance.plugin();
            const juce::StringArray names = plugin.getControlManager().getMapNames();
            EXPECT_FALSE(names.contains("Hostile"));
            EXPECT_TRUE(names.contains("Good"));
            if (juce::String(c.path) == "VanthorV.prefs")
            {
                EXPECT_EQ(plugin.getParameter(217), c.bytes.rfind("AnimOn:0", 0) == 0 ? 0.0f : 1.0f);
                // The store outlives the test: it leaves with the default it found.
                plugin.setParameter(217, 1.0f);
            }
        }
        // The last instance wrote the defaults file afresh; it reads back.
        const std::unique_ptr<juce::XmlElement> defaults =
            juce::XmlDocument::parse(userData.getChildFile("control/configurations.props"));
        ASSERT_NE(defaults, nullptr);
        EXPECT_EQ(defaults->getTagName(), "PROPERTIES");
    }
}

// A file whose name is not UTF-8 in any folder the first instance lists: the control-map folder
// and the autoload folder. It cannot be named to JUCE, so it is
// skipped with a line in the log, never read or written under another name, and left as it was.
TEST(HostileFiles, FilesWhoseNamesAreNotUtf8AreSkippedWithALogLine)
{
    const std::string notUtf8 = "\x81\xF0" + std::string(9, '\xFF');
    const juce::String logged = "\\x81\\xF0" + juce::String::repeatedString("\\xFF", 9);
    struct Case
    {
        const char* label;
        const char* folder; // inside the user data folder
        std::string suffix;
    };
    const Case cases[] = {
        {"map file", "control", ".xml"},
        {"file without extension among the maps", "control", ""},
        {"bank file to load at start", "autoload", ".vanvbank"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolders folders;
        const std::filesystem::path userData = folders.getUserData().getFullPathName().toStdString();
        std::filesystem::create_directories(userData / "control");
        std::filesystem::create_directories(userData / c.folder);
        std::ofstream(userData / "control/Good.xml") << kGoodMap;
        const std::filesystem::path hostile = userData / c.folder / (notUtf8 + c.suffix);
        std::ofstream(hostile) << kGoodMap;
        {
            CapturingLogger log;
            HostedInstance instance;
            EXPECT_EQ(instance.plugin().getControlManager().getMapNames(), juce::StringArray("Good"));
            EXPECT_TRUE(log.lines.contains("Skipped a file whose name is not UTF-8: " + juce::String(userData.string())
                                           + "/" + c.folder + "/" + logged + c.suffix));
        }
        std::set<std::string> controlFiles;
        for (const auto& entry : std::filesystem::directory_iterator(userData / "control"))
            controlFiles.insert(entry.path().filename().string());
        std::set<std::string> expected {"Good.xml", "configurations.props"};
        if (std::string(c.folder) == "control")
            expected.insert(notUtf8 + c.suffix);
        EXPECT_EQ(controlFiles, expected) << "no map written under another name";
        std::ifstream in(hostile);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()), kGoodMap);
    }
}

// A control folder file of gigabytes is refused before any of it is read, so each start stays
// quick and small: a map file is skipped as one that cannot be read, its name taken and the file
// kept through the close; a defaults file holds no default, as one that cannot be read (such a
// file is written afresh at the close, so it is checked while the instance runs).
TEST(HostileFiles, AControlFileOfGigabytesIsRefusedUnread)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const HugeFileCase cases[] = {
        {"map file", "Default.xml", "<map name=\"Default\" id=\"0\"><map name=\"map\">", {},
         juce::StringArray("Default 2"), "Default 2", true, true},
        {"defaults file naming the second map", ControlMapRepository::kPropertiesFileName,
         "<PROPERTIES><VALUE name=\"default\" val=\"Beta\"/></PROPERTIES>", juce::StringArray({"Alpha", "Beta"}),
         juce::StringArray({"Alpha", "Beta"}), "Alpha", false, false},
    };
    for (const HugeFileCase& c : cases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolders folders;
        const juce::File control = folders.getUserData().getChildFile("control");
        ASSERT_TRUE(control.createDirectory());
        for (const juce::String& name : c.otherMaps)
            ASSERT_TRUE(control.getChildFile(name + ".xml").replaceWithText("<map name=\"" + name + "\"/>"));
        const juce::File huge = control.getChildFile(c.fileName);
        ASSERT_TRUE(huge.replaceWithData(c.firstBytes.data(), c.firstBytes.size()));
        std::filesystem::resize_file(huge.getFullPathName().toStdString(), kHugeFileSize);
        EXPECT_EXIT(startBesideHugeFile(c, huge), ::testing::ExitedWithCode(0), "");
        if (c.keptThroughTheClose)
        {
            EXPECT_TRUE(isKept(huge, c));
        }
    }
}

namespace
{

// What a start made of the library and the current sound: every bank, sub-bank and preset name,
// and every automatable parameter.
std::string startedState(const VanthorV& plugin)
{
    const PresetDatabase* database = VanthorV::getPresetDatabase();
    std::string state;
    for (int bank = 0; bank < database->getNumBanks(); ++bank)
    {
        state += "bank " + database->getBankName(bank) + "\n";
        for (int sub = 0; sub < database->getNumSubBanks(bank); ++sub)
        {
            state += " sub-bank " + database->getSubBankName(bank, sub) + "\n";
            for (int preset = 0; preset < database->getNumPresets(bank, sub); ++preset)
                state += "  preset " + database->getPresetName(bank, sub, preset) + "\n";
        }
    }
    for (int index = 0; index < 108; ++index)
        state += std::to_string(const_cast<VanthorV&>(plugin).getParameter(index)) + " ";
    return state;
}

// A user data folder with a library of one preset, its tree cache trusted by the next start, and
// a bank file in the autoload folder.
struct StartFiles
{
    StartFiles()
    {
        library.writeBank(0, "User");
        library.writeSubBank(0, 0, "Sub");
        library.writePreset(0, 0, 0, "Tone", "VOLUME 2.500000e-01\nCUTOFF 7.500000e-01\n");
        PresetLibraryFiles::writeFile(scratch.getUserData().getChildFile("VanthorV.prefs"), "AnimOn:0\r\n");
        BankFileBuilder::simpleBank("Pads").writeTo(scratch.getUserData().getChildFile("autoload/Pads.vanvbank"));
        // The cache of a session that ended cleanly, which the start reads rather than the folders.
        {
            HostedInstance instance;
        }
    }

    ScratchFolders scratch;
    PresetLibraryFiles library {scratch.getUserData()};
};

} // namespace

// A FIFO, or a file of gigabytes, in the place of a file that every start reads: the preferences,
// a name file or a preset file of the library, its tree cache, the record of imported bank files.
// The start returns at once (a FIFO once held it in open(2) for good) and makes of the library and
// the sound what it makes where the file is missing; it says in the log that it left the entry,
// and leaves it as it was, through the close too.
TEST(HostileFiles, AnEntryThatIsNoFileOfItsKindIsSkippedAtTheStart)
{
    const char* const places[] = {
        "userdata/VanthorV.prefs",
        "userdata/save/P0/NomPreset",
        "userdata/save/P0/B0/NomBanque",
        "userdata/save/P0/B0/I0/NomInstrument",
        "userdata/save/P0/B0/I0/Parametres",
        "temp/ambt.dat",
        "userdata/autoload.dat",
    };
    for (const char* place : places)
    {
        std::string missingState;
        {
            const StartFiles files;
            ASSERT_TRUE(files.scratch.getRoot().getChildFile(place).deleteFile());
            HostedInstance instance;
            missingState = startedState(instance.plugin());
        }
        for (const bool fifo : {true, false})
        {
            SCOPED_TRACE(std::string(fifo ? "a FIFO as " : "a file of gigabytes as ") + place);
            const StartFiles files;
            const juce::File entry = files.scratch.getRoot().getChildFile(place);
            const std::string path = entry.getFullPathName().toStdString();
            ASSERT_TRUE(entry.deleteFile());
            if (fifo)
            {
                ASSERT_EQ(0, ::mkfifo(path.c_str(), 0644));
            }
            else
            {
                { std::ofstream created(path); }
                std::filesystem::resize_file(path, kHugeFileSize);
            }
            {
                const Watchdog watchdog(path, std::chrono::seconds(120));
                CapturingLogger log;
                {
                    HostedInstance instance;
                    EXPECT_EQ(missingState, startedState(instance.plugin()));
                }
                EXPECT_TRUE(log.holds("; it is left as it is: " + entry.getFullPathName()))
                    << log.lines.joinIntoString("\n");
            }
            if (fifo)
            {
                EXPECT_TRUE(std::filesystem::is_fifo(path));
            }
            else
            {
                EXPECT_EQ(kHugeFileSize, std::filesystem::file_size(path));
            }
        }
    }
}
