#include "ScratchFolderTest.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/ChildRun.h"
#include "tests/support/FileBytes.h"

#include "presets/LibraryFileLock.h"
#include "presets/PresetDatabase.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <map>
#include <iostream>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

struct TestAccount
{
    uid_t uid;
    gid_t gid;
};

// Another account than root, to which a process forked by a test running as root can switch;
// none where the tests do not run as root.
std::optional<TestAccount> otherTestAccount()
{
    if (::geteuid() != 0)
        return std::nullopt;
    const passwd* entry = ::getpwnam("nobody");
    if (entry == nullptr || entry->pw_uid == 0)
        return std::nullopt;
    return TestAccount {entry->pw_uid, entry->pw_gid};
}

// Makes this forked process run as the account, where one is given; false when it cannot.
bool runAsTestAccount(const std::optional<TestAccount>& account)
{
    return !account
           || (::setgroups(0, nullptr) == 0 && ::setgid(account->gid) == 0 && ::setuid(account->uid) == 0);
}

int lockFileLines(const CapturingLogger& log)
{
    int count = 0;
    for (const juce::String& line : log.lines)
        count += line.contains("The library's lock file") ? 1 : 0;
    return count;
}

// A process made with fork that holds the library from its own start on, and lets go once
// anything is written into, or the test closes, the other end of letGo; it then does what is
// left to do, and ends.
class LibraryHoldingProcess
{
public:
    LibraryHoldingProcess(ProductSettings* settings, const std::optional<TestAccount>& account,
                          const std::function<void(PresetDatabase&)>& afterLettingGo = {})
    {
        int ready[2];
        if (::pipe(ready) != 0 || ::pipe(letGo) != 0)
            return;
        pid = ::fork();
        if (pid == 0)
        {
            ::close(ready[0]);
            ::close(letGo[1]);
            bool held = false;
            if (runAsTestAccount(account))
            {
                PresetDatabase library(settings, 0);
                {
                    const PresetDatabase::Hold hold(library, 0);
                    held = hold.isHeld();
                    childrun::writeAll(ready[1], held ? "y" : "n");
                    char signal = 0;
                    while (::read(letGo[0], &signal, 1) < 0)
                    {
                    }
                }
                if (afterLettingGo)
                    afterLettingGo(library);
            }
            else
                childrun::writeAll(ready[1], "n");
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(letGo[0]);
        char answer = 0;
        holding = ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }

    ~LibraryHoldingProcess() { end(); }

    bool isHolding() const { return holding; }
    int getLetGoEnd() const { return letGo[1]; }

    void end()
    {
        if (letGo[1] >= 0)
            ::close(letGo[1]);
        letGo[1] = -1;
        if (pid > 0)
            ::waitpid(pid, nullptr, 0);
        pid = -1;
    }

private:
    pid_t pid = -1;
    int letGo[2] = {-1, -1};
    bool holding = false;
};

// A lock file at path with these permissions, of that account (none: the test's).
void makeTestLockFile(const std::filesystem::path& path, mode_t mode, const std::optional<TestAccount>& owner)
{
    std::ofstream(path, std::ios::binary).flush();
    if (owner)
    {
        ASSERT_EQ(0, ::chown(path.c_str(), owner->uid, owner->gid));
    }
    ASSERT_EQ(0, ::chmod(path.c_str(), mode));
}

// A second user data folder whose library folder is a link to the library folder of the test's
// own: a hosted plug-in given a data folder of its own, or another account's, that shares one
// library.
std::filesystem::path userDataSharingTheLibrary(const std::filesystem::path& userData)
{
    const std::filesystem::path shared = userData.parent_path() / "linked-data";
    std::filesystem::create_directories(shared);
    std::filesystem::create_symlink(userData / "save", shared / "save");
    return shared;
}

class LibraryFileLockTest : public ScratchFolderTest
{
protected:
    void SetUp() override
    {
        ScratchFolderTest::SetUp();
        writeFile("save/P0/NomPreset", "Keys");
        writeFile("save/P0/B0/NomBanque", "Main");
        writeFile("save/P0/B0/I0/NomInstrument", "K1");
        writeFile("save/P0/B0/I0/Parametres", "VOLUME 5.0e-01\n");
    }

    std::filesystem::path lockFile() const { return userData() / LibraryFileLock::kFileName; }
};

// A process that cannot open the lock file for writing locks it read-only: a second process still
// waits while the first holds the library, and has it once the first let go. The process that
// locks read-only cannot move the change count, and says so once. A process that reaches the
// library by another path (a second user data folder whose library folder is a link to this one)
// waits the same.
TEST_F(LibraryFileLockTest, AProcessThatCannotWriteTheLockFileStillLocksIt)
{
    const std::optional<TestAccount> other = otherTestAccount();
    // Where no process can run as another account, "other" is the test's own account.
    struct Case
    {
        const char* label;
        mode_t mode;
        bool ownedByOther;
        bool holderIsOther;
        bool waiterIsOther;
        bool needsOtherAccount;
        bool waiterThroughLink = false;
    };
    const Case cases[] = {
        {"a read-only lock file", 0444, true, true, true, false},
        {"a lock file of another account", 0644, false, false, true, true},
        {"a holder of another account, which locks read-only", 0644, false, true, false, true},
        {"a waiter of a user data folder whose library folder is a link to this one", 0644, false, false, false, false,
         true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        if (c.needsOtherAccount && !other)
        {
            std::cout << "skipped without root, where no process can run as another account: " << c.label << "\n";
            continue;
        }
        const auto accountIf = [&](bool isOther) { return isOther ? other : std::nullopt; };
        std::filesystem::remove(lockFile());
        makeTestLockFile(lockFile(), c.mode, accountIf(c.ownedByOther));

        LibraryHoldingProcess holder(settings(), accountIf(c.holderIsOther));
        ASSERT_TRUE(holder.isHolding());
        const int letGo = holder.getLetGoEnd();
        std::error_code ignored;
        std::filesystem::remove_all(userData().parent_path() / "linked-data", ignored);
        const std::filesystem::path waiterData =
            c.waiterThroughLink ? userDataSharingTheLibrary(userData()) : userData();
        const childrun::Outcome waited = childrun::run([&] {
            setenv("VANTHOR_USER_DATA", waiterData.c_str(), 1);
            if (!runAsTestAccount(accountIf(c.waiterIsOther)))
                return std::string("no account");
            PresetDatabase library(settings(), 0);
            std::string answer;
            {
                const PresetDatabase::Hold whileHeld(library, 300);
                answer += whileHeld.isHeld() ? "1" : "0";
            }
            childrun::writeAll(letGo, "g");
            const PresetDatabase::Hold afterwards(library, 3000);
            return answer + (afterwards.isHeld() ? "1" : "0");
        });
        holder.end();
        ASSERT_TRUE(waited.finished);
        EXPECT_EQ("01", waited.answer) << waited.log.joinIntoString("\n");
        if (other && c.waiterIsOther)
        {
            EXPECT_TRUE(waited.logHolds("cannot be written (Permission denied): its change count cannot tell every "
                                        "process of the others' changes, so the library is read again from its "
                                        "folders before each change"))
                << waited.log.joinIntoString("\n");
        }
    }
}

// The holder forks a child that does not exec (a scanner, a sandbox) and dies holding the library:
// the child keeps none of its lock, so the next start and the change after it do not wait.
TEST_F(LibraryFileLockTest, AForkedChildKeepsNoneOfItsDeadParentsLock)
{
    int childEnds[2];
    ASSERT_EQ(0, ::pipe(childEnds));
    int childStarted[2];
    ASSERT_EQ(0, ::pipe(childStarted));
    const pid_t holder = ::fork();
    if (holder == 0)
    {
        PresetDatabase library(settings());
        const PresetDatabase::Hold hold(library);
        if (hold.isHeld() && ::fork() == 0)
        {
            ::close(childEnds[1]);
            childrun::writeAll(childStarted[1], "c");
            char signal = 0;
            while (::read(childEnds[0], &signal, 1) != 0)
            {
            }
            ::_exit(0);
        }
        ::_exit(0);
    }
    ::close(childEnds[0]);
    ::close(childStarted[1]);
    char started = 0;
    ASSERT_EQ(1, ::read(childStarted[0], &started, 1));
    ::close(childStarted[0]);
    int status = 0;
    ASSERT_EQ(holder, ::waitpid(holder, &status, 0));

    const auto before = std::chrono::steady_clock::now();
    PresetDatabase library(settings());
    std::string bank = "Abc";
    std::string subBank = "Sub";
    std::string preset = "Tone";
    EXPECT_EQ(0, library.createBank(bank, subBank, preset));
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(3));
    EXPECT_EQ(2, library.getNumBanks());
    ::close(childEnds[1]);
}

// A lock file deleted, or replaced by another file, while a process holds the library: that
// process takes its next hold on the file now at the path, so a second process waits for it.
TEST_F(LibraryFileLockTest, AHolderMovesToTheLockFileNowAtThePath)
{
    struct Case
    {
        const char* label;
        std::function<void(const std::filesystem::path&)> change;
    };
    const Case cases[] = {
        {"deleted", [](const std::filesystem::path& path) { std::filesystem::remove(path); }},
        {"replaced",
         [](const std::filesystem::path& path) {
             const std::filesystem::path aside = path.string() + ".restored";
             std::ofstream(aside, std::ios::binary) << std::string(8, '\0');
             std::filesystem::rename(aside, path);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        int heldAgain[2];
        int ends[2];
        ASSERT_EQ(0, ::pipe(heldAgain));
        ASSERT_EQ(0, ::pipe(ends));
        // Once let go, the holder takes a new hold and keeps it until the test closes ends.
        LibraryHoldingProcess holder(settings(), std::nullopt, [&](PresetDatabase& library) {
            ::close(ends[1]);
            const PresetDatabase::Hold again(library, 0);
            childrun::writeAll(heldAgain[1], again.isHeld() ? "y" : "n");
            char signal = 0;
            while (::read(ends[0], &signal, 1) != 0)
            {
            }
        });
        ::close(heldAgain[1]);
        ::close(ends[0]);
        ASSERT_TRUE(holder.isHolding());
        c.change(lockFile());
        childrun::writeAll(holder.getLetGoEnd(), "g");
        char answer = 0;
        ASSERT_EQ(1, ::read(heldAgain[0], &answer, 1));
        ::close(heldAgain[0]);
        ASSERT_EQ('y', answer);

        const childrun::Outcome waited = childrun::run([&] {
            PresetDatabase library(settings(), 0);
            const PresetDatabase::Hold hold(library, 300);
            return std::string(hold.isHeld() ? "held" : "waited");
        });
        ::close(ends[1]);
        holder.end();
        ASSERT_TRUE(waited.finished);
        EXPECT_EQ("waited", waited.answer);
    }
}

// Where the lock file cannot be had, or its change count cannot tell every process of the others'
// changes, a process reads the library again before each change: a bank another process made
// since this one read the library is seen, and the new bank takes another name. The log says why
// once; nothing at the name is opened, followed or replaced.
TEST_F(LibraryFileLockTest, WithoutACountThatTellsEveryChangeEachChangeReadsTheLibraryAgain)
{
    const std::optional<TestAccount> other = otherTestAccount();
    struct Case
    {
        const char* label;
        // Makes it at the path of the lock file.
        std::function<void(const std::filesystem::path&)> make;
        const char* logged;
        bool needsOtherAccount;
    };
    const Case cases[] = {
        {"a FIFO",
         [](const std::filesystem::path& path) { ASSERT_EQ(0, ::mkfifo(path.c_str(), 0644)); },
         "is a FIFO, not a file: the library is changed without this lock file", false},
        {"a link",
         [](const std::filesystem::path& path) {
             std::filesystem::create_symlink(path.parent_path() / "elsewhere.lock", path);
         },
         "is a link, not a file: the library is changed without this lock file", false},
        {"a folder",
         [](const std::filesystem::path& path) { std::filesystem::create_directory(path); },
         "is a folder, not a file: the library is changed without this lock file", false},
        {"a file of another account that the folder's group cannot write",
         [&other](const std::filesystem::path& path) {
             ASSERT_EQ(0, ::chmod(path.parent_path().c_str(), 0775));
             makeTestLockFile(path, 0644, other);
         },
         "cannot be written by every account that can write its folder: its change count cannot tell", true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        if (c.needsOtherAccount && !other)
        {
            std::cout << "skipped without root, where no file of another account can be made: " << c.label << "\n";
            continue;
        }
        std::filesystem::remove_all(userData() / "save" / "P1");
        std::filesystem::remove_all(userData() / "save" / "P2");
        std::error_code ignored;
        std::filesystem::remove_all(lockFile(), ignored);
        ::chmod(userData().c_str(), 0755);
        c.make(lockFile());

        CapturingLogger log;
        PresetDatabase library(settings());
        const childrun::Outcome made = childrun::run([&] {
            PresetDatabase elsewhere(settings());
            std::string bank = "Abc";
            std::string subBank = "Sub";
            std::string preset = "Tone";
            return std::to_string(elsewhere.createBank(bank, subBank, preset));
        });
        ASSERT_TRUE(made.finished);
        ASSERT_EQ("0", made.answer);

        std::string bank = "Abc";
        std::string subBank = "Sub";
        std::string preset = "Tone";
        EXPECT_EQ(0, library.createBank(bank, subBank, preset));
        EXPECT_EQ("Abc0", bank);
        std::string renamed = "Abd";
        EXPECT_EQ(0, library.renameBank(renamed, library.findBank("Abc0")));
        std::vector<std::string> names;
        for (int b = 0; b < library.getNumBanks(); ++b)
            names.push_back(library.getBankName(b));
        EXPECT_EQ((std::vector<std::string> {"Abc", "Abd", "Keys"}), names);
        EXPECT_TRUE(log.holds(c.logged)) << log.lines.joinIntoString("\n");
        EXPECT_EQ(1, lockFileLines(log)) << log.lines.joinIntoString("\n");
        EXPECT_FALSE(std::filesystem::exists(userData() / "elsewhere.lock"));
    }
}

// Makes every folder of the library, and the library folder, writable by every account.
void letEveryAccountWriteTheLibrary(const std::filesystem::path& save)
{
    ::chmod(save.c_str(), 0777);
    for (const auto& entry : std::filesystem::recursive_directory_iterator(save))
        if (entry.is_directory())
            ::chmod(entry.path().c_str(), 0777);
}

// While this process has the library read with the bank Bbb in the folder P1, another one deletes
// Bbb and makes a bank that takes the folder P1, the bank Qqq or a new Bbb of the same sub-bank and
// preset names: a process of another account that cannot write the user data folder's lock file,
// one of another user data folder whose library folder is a link to this one, or one that tells no
// other process (the test itself, on disk, as an older build makes a bank). This process then
// deletes or renames Bbb by the place it knows: nothing is written, and the new bank stays as it is.
TEST_F(LibraryFileLockTest, AChangeNeverReachesAnEntryThatTookTheFolderOfTheOneChosen)
{
    const std::optional<TestAccount> other = otherTestAccount();
    struct Names
    {
        const char* bank;
        const char* subBank;
        const char* preset;
    };
    const Names takers[] = {{"Qqq", "Sub", "Tone"}, {"Bbb", "Main", "Init"}};
    // The bank of those names with its sub-bank and preset, made by a process in folders writable
    // by all.
    const auto makeBank = [&](const Names& names, const std::optional<TestAccount>& account,
                              const std::optional<std::filesystem::path>& data) {
        const childrun::Outcome made = childrun::run([&] {
            if (data)
                setenv("VANTHOR_USER_DATA", data->c_str(), 1);
            if (!runAsTestAccount(account))
                return std::string("no account");
            ::umask(0);
            PresetDatabase library(settings());
            std::string bank = names.bank;
            std::string subBank = names.subBank;
            std::string preset = names.preset;
            const int deleted = library.deleteBank(library.findBank("Bbb"));
            return std::to_string(deleted) + " " + std::to_string(library.createBank(bank, subBank, preset));
        });

        ASSERT_TRUE(made.finished);
        ASSERT_EQ("0 0", made.answer) << made.log.joinIntoString("\n");
    };
    struct Way
    {
        const char* label;
        std::function<void(const Names&)> change;
        bool needsOtherAccount;
    };
    const Way ways[] = {
        {"another account that cannot write the user data folder or its lock file",
         [&](const Names& names) { makeBank(names, other, std::nullopt); }, true},
        {"a process of a user data folder whose library folder is a link to this one",
         [&](const Names& names) { makeBank(names, std::nullopt, userDataSharingTheLibrary(userData())); }, false},
        {"a process that tells no one",
         [&](const Names& names) {
             std::filesystem::remove_all(userData() / "save" / "P1");
             writeFile("save/P1/NomPreset", names.bank);
             writeFile("save/P1/B0/NomBanque", names.subBank);
             writeFile("save/P1/B0/I0/NomInstrument", names.preset);
             writeFile("save/P1/B0/I0/Parametres", "");
         },
         false},
    };
    struct Action
    {
        const char* label;
        std::function<int(PresetDatabase&, int)> run;
    };
    const Action actions[] = {
        {"a delete", [](PresetDatabase& library, int bank) { return library.deleteBank(bank); }},
        {"a rename",
         [](PresetDatabase& library, int bank) {
             std::string name = "Bzz";
             return library.renameBank(name, bank);
         }},
    };
    // The name a name file holds, without the terminator a change writes after it.
    const auto nameIn = [](const std::string& bytes) { return bytes.substr(0, bytes.find('\0')); };
    for (const Names& taker : takers)
        for (const Way& way : ways)
            for (const Action& action : actions)
            {
                SCOPED_TRACE(std::string(taker.bank) + " made by " + way.label + ", then " + action.label);
                if (way.needsOtherAccount && !other)
                {
                    std::cout << "skipped without root, where no process can run as another account: " << way.label
                              << "\n";
                    continue;
                }
                std::error_code ignored;
                std::filesystem::remove_all(userData().parent_path() / "linked-data", ignored);
                std::filesystem::remove_all(userData() / "save" / "P1");
                std::filesystem::remove(lockFile(), ignored);
                writeFile("save/P1/NomPreset", "Bbb");
                writeFile("save/P1/B0/NomBanque", "Main");
                writeFile("save/P1/B0/I0/NomInstrument", "Init");
                writeFile("save/P1/B0/I0/Parametres", "VOLUME 2.5e-01\n");
                letEveryAccountWriteTheLibrary(userData() / "save");

                PresetDatabase library(settings());
                const int bbb = library.findBank("Bbb");
                ASSERT_NE(-1, bbb);
                way.change(taker);
                const std::map<std::string, std::string> before = FileBytes::treeOf(userData() / "save");
                ASSERT_EQ(1u, before.count("P1/B0/I0/Parametres")) << testing::PrintToString(before);
                ASSERT_EQ(taker.bank, nameIn(before.at("P1/NomPreset")));
                ASSERT_EQ("", before.at("P1/B0/I0/Parametres")) << "the new bank is in the folder P1";

                EXPECT_EQ(PresetDatabase::kGone, action.run(library, bbb));
                EXPECT_EQ(before, FileBytes::treeOf(userData() / "save"));
            }
}

// A lock file is made, or one of this account made over, so that every account that can write
// the user data folder can lock it and write its count, whatever the umask: with the folder's
// group where the group writes the folder.
TEST_F(LibraryFileLockTest, TheLockFileIsWritableByEveryAccountThatCanWriteItsFolder)
{
    struct Case
    {
        const char* label;
        mode_t folderMode;
        std::optional<mode_t> existing;
        mode_t expected;
    };
    const Case cases[] = {
        {"a private folder", 0700, std::nullopt, 0644},
        {"a folder its group writes", 02775, std::nullopt, 0664},
        {"a folder everyone writes", 0777, std::nullopt, 0666},
        {"an older file in a folder its group writes", 0775, 0644, 0664},
    };
    // A group other than the process's own, where the process may give a file to it.
    std::optional<gid_t> folderGroup;
    if (::geteuid() == 0)
        folderGroup = 100;
    struct UmaskForTheTest
    {
        const mode_t before = ::umask(022);
        ~UmaskForTheTest() { ::umask(before); }
    } umaskForTheTest;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::filesystem::remove(lockFile());
        if (c.existing)
            makeTestLockFile(lockFile(), *c.existing, std::nullopt);
        if (folderGroup)
        {
            ASSERT_EQ(0, ::chown(userData().c_str(), static_cast<uid_t>(-1), *folderGroup));
        }
        ASSERT_EQ(0, ::chmod(userData().c_str(), c.folderMode));
        {
            const PresetDatabase library(settings());
        }
        struct stat file {};
        ASSERT_EQ(0, ::stat(lockFile().c_str(), &file));
        EXPECT_EQ(c.expected, file.st_mode & 07777);
        if (folderGroup && (c.folderMode & S_IWGRP) != 0)
        {
            EXPECT_EQ(*folderGroup, file.st_gid);
        }
    }
    ::chmod(userData().c_str(), 0755);
}

// The library of an earlier build, whose entries have no marks, read by a process that cannot
// write it (one of another account, or a read-only library where the test does not run as root):
// no entry can take a mark, and each read under the library's locks (here two starts) says so in
// one line, with how many could not take one and why the first could not.
TEST_F(LibraryFileLockTest, AReadOfALibraryItCannotGiveMarksSaysSoInOneLine)
{
    const std::optional<TestAccount> other = otherTestAccount();
    for (int preset = 1; preset < 40; ++preset)
        writeFile("save/P0/B0/I" + std::to_string(preset) + "/NomInstrument", "K" + std::to_string(preset));
    const std::filesystem::path save = userData() / "save";
    makeTestLockFile(lockFile(), 0644, std::nullopt);
    makeTestLockFile(save / LibraryFileLock::kFileName, 0644, std::nullopt);
    const auto setLibraryMode = [&save](mode_t mode) {
        ::chmod(save.c_str(), mode);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(save))
            if (entry.is_directory())
                ::chmod(entry.path().c_str(), mode);
    };
    if (!other)
        setLibraryMode(0555);

    const childrun::Outcome read = childrun::run([&] {
        if (!runAsTestAccount(other))
            return std::string("not run as the other account");
        for (int start = 0; start < 2; ++start)
            delete new PresetDatabase(settings());
        return std::string("0");
    });
    setLibraryMode(0755);
    ASSERT_TRUE(read.finished);
    ASSERT_EQ("0", read.answer);
    juce::StringArray markLines;
    for (const juce::String& line : read.log)
        if (line.contains(" mark"))
            markLines.add(line);
    const juce::String expected = "Gave 0 entries of the library, made without a mark, a mark of their own; 42 stay "
                                  "without one (the first: cannot write a mark in save/P0 (";
    ASSERT_EQ(2, markLines.size()) << markLines.joinIntoString("\n");
    for (const juce::String& line : markLines)
        EXPECT_TRUE(line.startsWith(expected)) << line;
}

} // namespace
