#include "tests/plugin/PluginTestSupport.h"
#include "tests/plugin/PresetLibraryFiles.h"
#include "tests/presets/RecordingDialogs.h"
#include "tests/support/BareDisplay.h"
#include "tests/support/BareDisplayClient.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/ChildRun.h"
#include "tests/support/FileCallFailures.h"
#include "tests/support/PrivateDisplay.h"
#include "tests/support/StoppingDiskCalls.h"
#include "tests/support/Watchdog.h"

#include "plugin/BankAutoLoader.h"
#include "presets/AutoloadRecord.h"
#include "presets/CCPFileIO.h"
#include "presets/DiskCalls.h"
#include "presets/LibraryFileLock.h"
#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

#include <X11/Xlib.h>

namespace
{

using plugintest::BankFileBuilder;
using plugintest::bankNames;
using plugintest::HostedInstance;
using plugintest::PresetLibraryFiles;
using plugintest::ScratchFolders;

using Names = std::vector<std::string>;
using namespace std::string_literals;

// A user data folder whose library holds the bank Fix.
struct UserData
{
    UserData() { writeLibraryBank(0, "Fix"); }

    juce::File folder() const { return scratch.getUserData(); }
    juce::File autoloadFolder() const { return folder().getChildFile("autoload"); }
    juce::File padsFile() const { return autoloadFolder().getChildFile("Pads.vanvbank"); }
    juce::File recordFile() const { return folder().getChildFile(BankAutoLoader::kRecordFileName); }

    // A bank of one sub-bank with one preset, as a start finds it on the disk.
    void writeLibraryBank(int bank, const std::string& name) const
    {
        library.writeBank(bank, name);
        library.writeSubBank(bank, 0, "Sub");
        library.writePreset(bank, 0, 0, "Tone", "VOLUME 5.0e-01\n");
    }

    ScratchFolders scratch;
    PresetLibraryFiles library {scratch.getUserData()};
};

// A start of the plug-in, as in a new process: the library is read afresh from the disk.
Names banksAfterAStart()
{
    HostedInstance instance;
    return bankNames();
}

class AutoloadTest : public ::testing::Test
{
protected:
    UserData data;
};

// Also when the import had to make the name fit for the library ("My Pad" becomes My_Pad).
TEST_F(AutoloadTest, BankNamedLikeItsFileIsImportedOnce)
{
    BankFileBuilder::simpleBank("Pads").writeTo(data.padsFile());
    BankFileBuilder::simpleBank("My Pad").writeTo(data.autoloadFolder().getChildFile("My Pad.vanvbank"));
    BankFileBuilder::simpleBank("Other").writeTo(data.autoloadFolder().getChildFile("Pads.txt"));

    for (int start = 0; start < 3; ++start)
        EXPECT_EQ((Names {"Fix", "My_Pad", "Pads"}), banksAfterAStart()) << "start " << start;
    EXPECT_TRUE(data.padsFile().existsAsFile());
    EXPECT_TRUE(data.autoloadFolder().getChildFile("My Pad.vanvbank").existsAsFile());
}

// The file is known by its name and content, not by the bank it holds; a change of content that
// keeps the size counts.
TEST_F(AutoloadTest, FileIsImportedOnceAndAgainOnlyWhenItChanged)
{
    BankFileBuilder::simpleBank("Strings Two").writeTo(data.padsFile());
    for (int start = 0; start < 3; ++start)
        EXPECT_EQ((Names {"Fix", "Strings_Two"}), banksAfterAStart()) << "start " << start;

    BankFileBuilder::simpleBank("Strings Two", {{"VOLUME", "2.500000e-01"}}).writeTo(data.padsFile());
    for (int start = 3; start < 5; ++start)
        EXPECT_EQ((Names {"Fix", "Strings_Two", "Strings_Two0"}), banksAfterAStart()) << "start " << start;

    HostedInstance first;
    HostedInstance second;
    EXPECT_EQ((Names {"Fix", "Strings_Two", "Strings_Two0"}), bankNames()) << "two instances";
}

// Also the bank of a file that starts imported before the record was kept: a bank named like the
// file is in the library, so the file counts as imported.
TEST(AutoloadDeletedBank, IsNotBroughtBack)
{
    struct Case
    {
        const char* label;
        const char* bankInFile;
        const char* bankInLibrary; // before the first start, or null
        const char* imported;
    };
    const Case cases[] = {
        {"imported at a start", "Strings Two", nullptr, "Strings_Two"},
        {"imported before the record was kept", "Pads", "Pads", "Pads"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        UserData data;
        if (c.bankInLibrary != nullptr)
            data.writeLibraryBank(1, c.bankInLibrary);
        BankFileBuilder::simpleBank(c.bankInFile).writeTo(data.padsFile());
        {
            HostedInstance instance;
            EXPECT_EQ((Names {"Fix", c.imported}), bankNames());
            PresetDatabase* database = VanthorV::getPresetDatabase();
            ASSERT_EQ(database->deleteBank(database->findBank(c.imported)), 0);
        }
        EXPECT_EQ((Names {"Fix"}), banksAfterAStart());
        EXPECT_EQ((Names {"Fix"}), banksAfterAStart());
    }
}

// A library whose folders cannot be made (a failing disk) makes the import fail: the file gets no
// entry and is imported at the first start after the disk works again.
TEST_F(AutoloadTest, FileWhoseImportFailedIsTriedAgainAtTheNextStart)
{
    BankFileBuilder::simpleBank("Strings Two").writeTo(data.padsFile());

    {
        CapturingLogger log;
        const FileCallFailures failures("/save/", [](int) { return true; });
        EXPECT_EQ((Names {"Fix"}), banksAfterAStart());
        EXPECT_TRUE(log.holds("Skipped an autoload file whose bank the library could not store; it is tried again "
                              "at the next start: "
                              + data.padsFile().getFullPathName()));
    }
    EXPECT_EQ((Names {"Fix", "Strings_Two"}), banksAfterAStart());
    EXPECT_EQ((Names {"Fix", "Strings_Two"}), banksAfterAStart());
}

// A start stopped at any step of its writes from the record's first write on (the process killed,
// the power cut), also in the middle of the import: the next start lists the bank of the file
// once, whole.
TEST_F(AutoloadTest, AnImportCutShortArrivesWholeAtTheNextStart)
{
    BankFileBuilder::simpleBank("Pads").writeTo(data.padsFile());
    for (int step = 1;; ++step)
    {
        SCOPED_TRACE("stopped at step " + std::to_string(step));
        data.folder().getChildFile("save").deleteRecursively();
        data.recordFile().deleteFile();
        data.writeLibraryBank(0, "Fix");
        const childrun::Outcome outcome = childrun::run([&] {
            const StoppingDiskCalls stopping(step, BankAutoLoader::kRecordFileName);
            HostedInstance instance;
            return std::string("started");
        });
        HostedInstance instance;
        EXPECT_EQ((Names {"Fix", "Pads"}), bankNames());
        PresetDatabase* database = VanthorV::getPresetDatabase();
        EXPECT_EQ(1, database->getNumPresets(database->findBank("Pads"), 0));
        if (outcome.finished)
            break;
    }
    EXPECT_EQ((Names {"Fix", "Pads"}), banksAfterAStart());
}

// Ends the process as soon as a new bank has entered the library, before anything else reaches
// the disk: a kill or a power cut between an import and its entry in the record.
class StopOnceABankEnters : public DiskCalls
{
public:
    StopOnceABankEnters() { DiskCalls::install(this); }
    ~StopOnceABankEnters() override { DiskCalls::install(nullptr); }

    int renameNoReplace(const char* from, const char* to) override
    {
        const int renamed = DiskCalls::renameNoReplace(from, to);
        if (renamed == 0 && std::string(to).find("/save/P") != std::string::npos)
            ::_exit(3);
        return renamed;
    }
};

// An import cut between its bank's entry into the library and its entry in the record: the next
// starts list the bank once, whatever it is called, also when the file changed since an earlier
// import.
TEST(AutoloadCutBeforeItsEntry, ArrivesOnceWhateverItsBankIsCalled)
{
    struct Case
    {
        const char* label;
        const char* bank;
        bool importedBefore; // once, as it was before a change of its content
        Names expected;
    };
    const Case cases[] = {
        {"a bank named like its file", "Pads", false, {"Fix", "Pads"}},
        {"a bank named otherwise", "Strings Two", false, {"Fix", "Strings_Two"}},
        {"a changed file", "Strings Two", true, {"Fix", "Strings_Two", "Strings_Two0"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        UserData data;
        if (c.importedBefore)
        {
            BankFileBuilder::simpleBank(c.bank, {{"VOLUME", "2.500000e-01"}}).writeTo(data.padsFile());
            EXPECT_EQ((Names {"Fix", "Strings_Two"}), banksAfterAStart());
        }
        BankFileBuilder::simpleBank(c.bank).writeTo(data.padsFile());
        const childrun::Outcome cut = childrun::run([] {
            const StopOnceABankEnters stopping;
            HostedInstance instance;
            return std::string("started");
        });
        EXPECT_FALSE(cut.finished);
        EXPECT_EQ(c.expected, banksAfterAStart());
        EXPECT_EQ(c.expected, banksAfterAStart());
    }
}

// Without a record to write, every start would import the file again: nothing is imported, with a
// line in the log, until the record can be written (here a folder with a file in it is in its
// place).
TEST_F(AutoloadTest, NothingIsImportedWhileTheRecordCannotBeWritten)
{
    BankFileBuilder::simpleBank("Strings Two").writeTo(data.padsFile());
    data.recordFile().getChildFile("kept").create();
    {
        CapturingLogger log;
        EXPECT_EQ((Names {"Fix"}), banksAfterAStart());
        EXPECT_TRUE(log.holds("Cannot write the record of imported bank files: " + data.recordFile().getFullPathName()));
    }
    data.recordFile().deleteRecursively();
    EXPECT_EQ((Names {"Fix", "Strings_Two"}), banksAfterAStart());
    EXPECT_EQ((Names {"Fix", "Strings_Two"}), banksAfterAStart());
}

// The record's entry of an imported bank cannot be written (its rename into place fails): the
// bank is taken out again under the same hold of the library's lock as its import, so another
// thread's change of the library waits until the take-back is done and cannot make it take out
// another bank. The next start imports the file.
TEST_F(AutoloadTest, ATakeBackHoldsTheLibrarysLockFromTheImportOn)
{
    BankFileBuilder::simpleBank("Pads").writeTo(data.padsFile());
    std::vector<bool> lockFree;
    {
        // the first write of the record, before any import, goes through
        const FileCallFailures failures(BankAutoLoader::kRecordFileName, [&](int count) {
            if (count < 2)
                return false;
            std::thread([&] {
                const bool free = PresetDatabase::getLock().try_lock();
                if (free)
                    PresetDatabase::getLock().unlock();
                lockFree.push_back(free);
            }).join();
            return true;
        });
        CapturingLogger log;
        EXPECT_EQ((Names {"Fix"}), banksAfterAStart());
        EXPECT_TRUE(log.holds("Took the bank of an autoload file out of the library again"))
            << log.lines.joinIntoString("\n");
    }
    EXPECT_EQ((std::vector<bool> {false}), lockFree);
    EXPECT_FALSE(data.library.bankFolder(1).exists());
    EXPECT_EQ((Names {"Fix", "Pads"}), banksAfterAStart());
}

// A record that is damaged or not ours counts for the whole entries it holds: the file is imported
// once and the record written anew.
TEST(AutoloadDamagedRecord, FileIsImportedOnce)
{
    struct Case
    {
        const char* label;
        std::string record;
    };
    const Case cases[] = {
        {"not a record", "\0\xFF\xFE garbage\n\n\\x"s},
        {"entry of another content", "VanthorV autoload record 1\n1 0000000000000001 Pads.vanvbank\n"},
        {"entry cut short", "VanthorV autoload record 1\n1 00000000"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        UserData data;
        BankFileBuilder::simpleBank("Strings Two").writeTo(data.padsFile());
        data.recordFile().replaceWithData(c.record.data(), c.record.size());

        EXPECT_EQ((Names {"Fix", "Strings_Two"}), banksAfterAStart());
        EXPECT_EQ((Names {"Fix", "Strings_Two"}), banksAfterAStart());
    }
}

// Instances that start at the same time in one process import the file once.
TEST_F(AutoloadTest, InstancesStartingConcurrentlyImportOnce)
{
    BankFileBuilder::simpleBank("Strings Two").writeTo(data.padsFile());
    constexpr int kInstances = 4;
    std::vector<std::unique_ptr<HostedInstance>> instances(kInstances);
    std::vector<std::thread> starts;
    for (auto& instance : instances)
        starts.emplace_back([&instance] { instance = std::make_unique<HostedInstance>(); });
    for (std::thread& start : starts)
        start.join();

    EXPECT_EQ((Names {"Fix", "Strings_Two"}), bankNames());
    instances.clear();
    EXPECT_EQ((Names {"Fix", "Strings_Two"}), banksAfterAStart());
}

// Another process that imports the folder holds the lock file beside the record: a start waits for
// it, then finds the file in the record that process wrote and leaves it.
TEST_F(AutoloadTest, StartWaitsConcurrentlyForAnotherProcessImportingTheFolder)
{
    BankFileBuilder::simpleBank("Strings Two").writeTo(data.padsFile());
    const juce::File lockFile = data.folder().getChildFile(BankAutoLoader::kLockFileName);
    const int lock = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    std::unique_ptr<HostedInstance> instance;
    std::thread start([&instance] { instance = std::make_unique<HostedInstance>(); });
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(data.library.bankFolder(1).exists()) << "imported while the lock was held";

    // What the other process leaves: its bank and its record.
    data.writeLibraryBank(1, "Strings_Two");
    AutoloadRecord record;
    AutoloadRecord::Fingerprint fingerprint;
    EXPECT_EQ(AutoloadRecord::fingerprintOf(data.padsFile(), BankAutoLoader::kMaxBankFileSize, fingerprint),
              AutoloadRecord::FileCheck::fingerprinted);
    record.set("Pads.vanvbank", fingerprint);
    EXPECT_TRUE(record.save(data.recordFile()));
    ::close(lock);
    start.join();

    EXPECT_FALSE(data.library.bankFolder(2).exists()) << "imported a second time";
    instance.reset();
    EXPECT_EQ((Names {"Fix", "Strings_Two"}), banksAfterAStart());
}

// Another process holds the library while four autoload files wait: the first instance waits for
// it no longer than a start may wait in all (5 s), whatever the number of files, and leaves them
// to a later start; a second instance of the process does not wait again. An import from the
// editor meanwhile is refused as busy. The first start after the other process let go imports
// the four files.
TEST_F(AutoloadTest, AStartWaitsForABusyLibraryOnceWhateverTheFilesWaiting)
{
    const Names waiting = {"Aaa", "Bbb", "Ccc", "Ddd"};
    for (const std::string& name : waiting)
        BankFileBuilder::simpleBank(name).writeTo(data.autoloadFolder().getChildFile(name + ".vanvbank"));
    const juce::File lockFile = data.folder().getChildFile(LibraryFileLock::kFileName);
    const int lock = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    {
        CapturingLogger log;
        RecordingDialogs dialogs;
        auto began = std::chrono::steady_clock::now();
        HostedInstance first;
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(10)) << "the first instance";
        began = std::chrono::steady_clock::now();
        HostedInstance second;
        EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(3)) << "the second instance";
        EXPECT_EQ((Names {"Fix"}), bankNames());
        EXPECT_TRUE(log.holds("Left the autoload files from this one on for a later start, since another process "
                              "kept the library busy"))
            << log.lines.joinIntoString("\n");

        const juce::File bankFile = data.scratch.getRoot().getChildFile("Eee.vanvbank");
        BankFileBuilder::simpleBank("Eee").writeTo(bankFile);
        std::unique_ptr<CCPFileIO> io(CCPFileIO::create(first.plugin().getProductSettings()));
        ASSERT_EQ(0, io->openAbsolute(bankFile.getFullPathName().toRawUTF8(), "rb"));
        EXPECT_EQ(VanthorV::kBankLibraryBusy, first.plugin().importBankFile(io.get()));
        EXPECT_EQ((std::vector<std::string> {"Import failed|Another program kept the preset library busy, so nothing "
                                             "was imported. Please try again in a moment."}),
                  dialogs.warnings);
    }
    ::close(lock);
    EXPECT_EQ((Names {"Aaa", "Bbb", "Ccc", "Ddd", "Fix"}), banksAfterAStart());
}

// A FIFO, whose opening would wait for a writer, a link to a device that never ends and a file
// larger than any bank file are skipped, each with a line in the log: the start returns, imports
// the bank file beside them and lets go of the lock.
TEST_F(AutoloadTest, EntriesThatAreNotBankFilesAreSkipped)
{
    BankFileBuilder::simpleBank("Strings Two").writeTo(data.padsFile());
    const juce::File pipe = data.autoloadFolder().getChildFile("Pipe.vanvbank");
    const juce::File zero = data.autoloadFolder().getChildFile("Zero.vanvbank");
    const juce::File huge = data.autoloadFolder().getChildFile("Huge.vanvbank");
    ASSERT_EQ(::mkfifo(pipe.getFullPathName().toRawUTF8(), 0644), 0);
    ASSERT_EQ(::symlink("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE(huge.create());
    std::filesystem::resize_file(huge.getFullPathName().toStdString(), BankAutoLoader::kMaxBankFileSize + 1);

    CapturingLogger log;
    {
        const Watchdog watchdog("start beside a FIFO, /dev/zero and a huge file", std::chrono::seconds(120));
        EXPECT_EQ((Names {"Fix", "Strings_Two"}), banksAfterAStart());
    }
    EXPECT_TRUE(log.holds("Skipped an autoload entry that is not a regular file: " + pipe.getFullPathName()));
    EXPECT_TRUE(log.holds("Skipped an autoload entry that is not a regular file: " + zero.getFullPathName()));
    EXPECT_TRUE(log.holds("Skipped an autoload file larger than a bank file can be: " + huge.getFullPathName()));

    const juce::File lockFile = data.folder().getChildFile(BankAutoLoader::kLockFileName);
    const int lock = ::open(lockFile.getFullPathName().toRawUTF8(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    EXPECT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0) << "the lock is still held";
    ::close(lock);
}

// Where the starts of a rejected file's test run: with no display at all, or on a display server
// without a window manager, where nothing has made the window manager's atoms.
enum class Server
{
    none,
    bare,
};

[[noreturn]] void failStart(int start, const std::string& what)
{
    std::cerr << "start " << start << ": " << what << std::endl;
    std::_Exit(1);
}

// Two starts of a host beside the rejected file, in the child process of a death test, ended with
// exit status 0 when each start returned, imported the real bank beside it once, left the rejected
// file as it was and named it in the log. Where a display can show it, the start shows the
// "Import failed" box; Xlib's own error handler stays in place, as in a host that sets none.
[[noreturn]] void startTwiceBeside(const juce::File& rejected, const std::string& bytes, Server server)
{
    // Without DISPLAY the GUI layer tries the display :0, which may be one of the tests' own
    // servers: with no cookie to show, it has none.
    if (server == Server::none)
    {
        unsetenv("DISPLAY");
        setenv("XAUTHORITY", rejected.getSiblingFile("no-cookie").getFullPathName().toRawUTF8(), 1);
    }
    const juce::String logged = "Skipped an autoload file that is not a bank file, or is cut off or damaged; it is "
                                "left as it is and tried again at the next start: "
                                + rejected.getFullPathName();
    for (int start = 0; start < 2; ++start)
    {
        CapturingLogger log;
        {
            HostedInstance instance;
            if (bankNames() != Names {"Fix", "Strings_Two"})
                failStart(start, "the real bank is not imported once");
            if (server == Server::bare)
            {
                Display* display = XOpenDisplay(nullptr);
                if (display == nullptr || !BareDisplayClient::viewableTopLevel(display, "Import failed"))
                    failStart(start, "the \"Import failed\" box is not shown");
                XCloseDisplay(display);
            }
        }
        if (!log.holds(logged))
            failStart(start, "the log does not name the rejected file");
        juce::MemoryBlock kept;
        if (!rejected.loadFileAsData(kept) || std::string((const char*)kept.getData(), kept.getSize()) != bytes)
            failStart(start, "the rejected file changed");
    }
    std::_Exit(0);
}

// A bank file that the import rejects, beside a real one, as a host with no display (a render
// server, a plug-in scanner) or a display without a window manager (a kiosk, a bare Xvfb) starts
// the plug-in: the start returns and imports the real bank, and the rejected file stays as it is,
// named in the log, to be tried again at the next start.
TEST(AutoloadRejectedFile, StartsWithoutADisplayAndOnADisplayWithoutAWindowManager)
{
    GTEST_FLAG_SET(death_test_style, "fast");

    BankFileBuilder headerThenAnotherChunk;
    headerThenAnotherChunk.add("VANT", "0000");
    headerThenAnotherChunk.add("NBSB", "01");
    struct Case
    {
        const char* label;
        std::string bytes;
    };
    const Case cases[] = {
        {"12 zero bytes, as a copy cut off by a full disk leaves", std::string(12, '\0')},
        {"a header followed by another chunk than the bank's", headerThenAnotherChunk.bytes},
    };
    for (const Case& c : cases)
        for (const Server server : {Server::none, Server::bare})
        {
            SCOPED_TRACE(std::string(c.label) + (server == Server::none ? ", no display" : ", bare display"));
            std::optional<BareDisplay> bare;
            if (server == Server::bare)
            {
                ASSERT_TRUE(bare.emplace().isRunning()) << "cannot start Xvfb";
            }
            UserData data;
            BankFileBuilder::simpleBank("Strings Two").writeTo(data.padsFile());
            const juce::File rejected = data.autoloadFolder().getChildFile("Broken.vanvbank");
            rejected.replaceWithData(c.bytes.data(), c.bytes.size());
            EXPECT_EXIT(startTwiceBeside(rejected, c.bytes, server), ::testing::ExitedWithCode(0), "");
        }
}

// A host's GUI thread idles the open editor of one instance while new instances start beside a
// rejected file and a real bank: on a worker thread, with the idles back to back or 1 ms apart, or
// on the GUI thread itself between its idles. Every start returns and shows its "Import failed"
// box, the real bank is imported once, and the rejected file stays as it is.
TEST(AutoloadRejectedFile, NewInstancesStartWhileAnOpenEditorIsIdled)
{
    ASSERT_TRUE(PrivateDisplay::start()) << "cannot start Xvfb";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    constexpr int kStarts = 12;
    enum class Starts
    {
        onAWorkerThread,
        onTheIdlingThread,
    };
    struct Case
    {
        const char* label;
        Starts starts;
        std::chrono::milliseconds pause;
    };
    const Case cases[] = {
        {"started on a worker, idles back to back", Starts::onAWorkerThread, std::chrono::milliseconds(0)},
        {"started on a worker, idles 1 ms apart", Starts::onAWorkerThread, std::chrono::milliseconds(1)},
        {"started on the idling thread", Starts::onTheIdlingThread, std::chrono::milliseconds(0)},
    };
    const std::string rejectedBytes(12, '\0');
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        UserData data;
        BankFileBuilder::simpleBank("Strings Two").writeTo(data.padsFile());
        const juce::File rejected = data.autoloadFolder().getChildFile("Broken.vanvbank");
        rejected.replaceWithData(rejectedBytes.data(), rejectedBytes.size());
        const Window parent = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1010, 687, 0, 0, 0);
        XMapWindow(display, parent);
        XSync(display, False);
        {
            const Watchdog watchdog(c.label, std::chrono::seconds(300));
            HostedInstance first;
            first.host.dispatch(vst::effEditOpen, 0, 0, (void*)parent);
            std::atomic<int> started {0};
            std::thread worker;
            if (c.starts == Starts::onAWorkerThread)
                worker = std::thread([&] {
                    for (; started.load() < kStarts; ++started)
                        HostedInstance next;
                });
            while (started.load() < kStarts)
            {
                first.host.dispatch(vst::effEditIdle);
                std::this_thread::sleep_for(c.pause);
                if (c.starts == Starts::onTheIdlingThread)
                {
                    HostedInstance next;
                    ++started;
                }
            }
            if (worker.joinable())
                worker.join();
            first.host.dispatch(vst::effEditIdle);

            EXPECT_EQ((Names {"Fix", "Strings_Two"}), bankNames());
            XSync(display, False);
            EXPECT_EQ(BareDisplayClient::viewableTopLevels(display, "Import failed"), kStarts + 1);
            first.host.dispatch(vst::effEditClose);
        }
        juce::MemoryBlock kept;
        ASSERT_TRUE(rejected.loadFileAsData(kept));
        EXPECT_EQ(rejectedBytes, std::string((const char*)kept.getData(), kept.getSize()));
        XDestroyWindow(display, parent);
        XSync(display, False);
    }
    XCloseDisplay(display);
}

TEST_F(AutoloadTest, MissingOrEmptyFolderChangesNothing)
{
    EXPECT_EQ((Names {"Fix"}), banksAfterAStart());
    data.autoloadFolder().createDirectory();
    EXPECT_EQ((Names {"Fix"}), banksAfterAStart());
    EXPECT_FALSE(data.recordFile().exists());
}

} // namespace
