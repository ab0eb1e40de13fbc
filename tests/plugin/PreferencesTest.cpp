#include "plugin/GuiUtilities.h"
#include "plugin/jucePreferencesManagerImplementation.h"
#include "platform/os/SystemFolders.h"
#include "tests/gui/support/MessageDispatch.h"
#include "tests/support/CapturingLogger.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace
{

const char* const kPreferenceKeys[] = {"AnimOn", "ResizeOn", "PopupWhenClick", "PopupWhenOver", "AdaptProgramOn"};

// A fresh user data folder for each test, so the store reads and writes nothing outside it.
// JUCE is up as in a plug-in instance, but its message loop runs only where a test pumps it.
class PreferencesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        root = juce::File::getSpecialLocation(juce::File::tempDirectory)
                   .getNonexistentChildFile("vanthor-prefs-test-" + juce::String(getpid()) + "-", "", false);
        setenv("VANTHOR_USER_DATA", root.getChildFile("user data").getFullPathName().toRawUTF8(), 1);
        prefsFile = juce::File(juce::String(os::SystemFolders::getUserDataFolder()) + "/VanthorV.prefs");
    }

    void TearDown() override
    {
        root.deleteRecursively();
        unsetenv("VANTHOR_USER_DATA");
    }

    void writeFile(const char* bytes) const
    {
        ASSERT_TRUE(prefsFile.replaceWithData(bytes, std::strlen(bytes)));
    }

    std::string readFile() const
    {
        juce::MemoryBlock block;
        prefsFile.loadFileAsData(block);
        return block.toString().toStdString();
    }

    const juce::ScopedJuceInitialiser_GUI juceLayer;
    juce::File root;
    juce::File prefsFile;
};

TEST_F(PreferencesTest, ReadsLinesAndWritesThemBackInOrderWithCrLf)
{
    writeFile("AnimOn:1\n"
              "resizeon:0\r\n"
              "NoColon\r"
              ":empty key\n"
              "Url:http://host:80\n"
              "\n"
              "ANIMON:0");

    jucePreferencesManagerImplementation store;
    store.load(prefsFile.getFullPathName());

    struct Case
    {
        const char* key;
        int expected;
    };
    const Case cases[] = {
        {"AnimOn", 0}, // the later line for the same key wins
        {"ResizeOn", 0},
        {"PopupWhenClick", 1},
        {"PopupWhenOver", 1},
        {"AdaptProgramOn", 1},
        {"NoColon", 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(store.getIntValue(c.key, 1), c.expected);
    }
    EXPECT_TRUE(store.containsKey("NoColon"));
    EXPECT_EQ(store.getValue("Url"), "http://host:80");
    EXPECT_EQ(store.getAllProperties().size(), 4);

    store.setValue("PopupWhenOver", juce::var(0));
    store.setValue("RESIZEON", 1);
    ASSERT_TRUE(store.flush());

    EXPECT_EQ(readFile(), "AnimOn:0\r\n"
                          "resizeon:1\r\n"
                          "NoColon:\r\n"
                          "Url:http://host:80\r\n"
                          "PopupWhenOver:0\r\n");
}

// Only a byte-order mark at the very start of the file is one: a file that starts with a mark
// reads its first key without it, and a key that begins with U+FEFF keeps that character through
// a save and a load, whether it is written first or later.
TEST_F(PreferencesTest, OnlyAByteOrderMarkAtTheStartOfTheFileIsOne)
{
    writeFile("\xEF\xBB\xBF" "AnimOn:0\n");
    {
        jucePreferencesManagerImplementation store;
        store.load(prefsFile.getFullPathName());
        EXPECT_EQ(store.getIntValue("AnimOn", 1), 0);
    }

    const juce::String marked = juce::String::charToString(0xFEFF) + "Key";
    for (const bool first : {true, false})
    {
        SCOPED_TRACE(first ? "written first" : "written second");
        ASSERT_TRUE(prefsFile.deleteFile());
        {
            jucePreferencesManagerImplementation store;
            store.load(prefsFile.getFullPathName());
            if (!first)
            {
                store.setValue("AnimOn", 1);
            }
            store.setValue(marked, 1);
            ASSERT_TRUE(store.flush());
        }
        jucePreferencesManagerImplementation reloaded;
        reloaded.load(prefsFile.getFullPathName());
        EXPECT_EQ(reloaded.getIntValue(marked, 0), 1);
        EXPECT_FALSE(reloaded.containsKey("Key"));
    }
}

TEST_F(PreferencesTest, MissingFileIsCreatedEmptyAndEverythingReadsItsDefault)
{
    const juce::File nested = root.getChildFile("a/b/VanthorV.prefs");
    jucePreferencesManagerImplementation store;
    store.load(nested.getFullPathName());

    EXPECT_TRUE(nested.existsAsFile());
    EXPECT_EQ(nested.getSize(), 0);
    for (const char* key : kPreferenceKeys)
    {
        SCOPED_TRACE(key);
        EXPECT_EQ(store.getIntValue(key, 1), 1);
    }
}

TEST_F(PreferencesTest, LoadingAndUnchangedValuesWriteNothing)
{
    writeFile("AnimOn:0\r\nResizeOn:1\r\n");
    jucePreferencesManagerImplementation store;
    store.load(prefsFile.getFullPathName());

    // Any write from here on would replace this text.
    writeFile("untouched");
    store.setValue("animon", juce::var(0));
    store.setValue("ResizeOn", "1");

    EXPECT_FALSE(store.isTimerRunning());
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(readFile(), "untouched");
}

TEST_F(PreferencesTest, BurstOfChangesIsWrittenOnceByTheMessageLoop)
{
    jucePreferencesManagerImplementation store;
    store.load(prefsFile.getFullPathName());

    // The test thread is the message thread: no timer callback can run during the burst.
    for (int i = 0; i < 5; ++i)
    {
        store.setValue(kPreferenceKeys[i], i % 2);
    }
    EXPECT_EQ(readFile(), "");
    EXPECT_TRUE(store.isTimerRunning());

    for (int waited = 0; store.isTimerRunning() && waited < 5000; waited += 10)
    {
        dispatchMessagesFor(10);
    }
    EXPECT_FALSE(store.isTimerRunning());
    EXPECT_EQ(readFile(), "AnimOn:0\r\nResizeOn:1\r\nPopupWhenClick:0\r\nPopupWhenOver:1\r\nAdaptProgramOn:0\r\n");

    // Nothing of the burst is written a second time.
    writeFile("after");
    dispatchMessagesFor(400);
    EXPECT_EQ(readFile(), "after");
}

// With nothing pumping the message loop (a host without an open editor), the delayed write never comes;
// flush() from the thread that closes the last instance must write the change itself.
TEST_F(PreferencesTest, FlushWritesAPendingChangeFromAnyThreadWithoutAMessageLoop)
{
    jucePreferencesManagerImplementation store;
    store.load(prefsFile.getFullPathName());
    store.setValue("AnimOn", juce::var(0));

    bool flushed = false;
    std::thread closer([&] { flushed = store.flush(); });
    closer.join();

    EXPECT_TRUE(flushed);
    EXPECT_FALSE(store.isTimerRunning());
    EXPECT_EQ(readFile(), "AnimOn:0\r\n");
}

// Changes from one thread, flushes from another and timer writes on the message thread all
// meet in the store; the last state is the one on disk.
TEST_F(PreferencesTest, ConcurrentChangesFlushesAndTimerWritesEndInTheLastState)
{
    jucePreferencesManagerImplementation store;
    store.load(prefsFile.getFullPathName());
    constexpr int kRounds = 300;
    std::atomic<int> running {2};

    std::thread setter([&] {
        for (int i = 0; i < kRounds; ++i)
        {
            store.setValue("AnimOn", i % 2);
            store.setValue("ResizeOn", (i / 2) % 2);
        }
        --running;
    });
    std::thread flusher([&] {
        for (int i = 0; i < kRounds; ++i)
        {
            EXPECT_TRUE(store.flush());
        }
        --running;
    });
    while (running.load() > 0)
    {
        dispatchMessagesFor(1);
    }
    setter.join();
    flusher.join();

    ASSERT_TRUE(store.flush());
    EXPECT_EQ(readFile(), "AnimOn:1\r\nResizeOn:1\r\n");
}

TEST_F(PreferencesTest, FailedWriteIsLoggedKeepsThePreviousFileAndLeavesTheStoreClean)
{
    struct Case
    {
        const char* name;
        void (*breakFolder)(const juce::File& prefs);
        const char* reason;
    };
    const Case cases[] = {
        {"folder replaced by a file",
         [](const juce::File& prefs) {
             prefs.getParentDirectory().deleteRecursively();
             prefs.getParentDirectory().replaceWithText("not a folder");
         },
         "Not a directory"},
        {"file replaced by a folder",
         [](const juce::File& prefs) {
             prefs.deleteFile();
             prefs.getChildFile("inside").create();
         },
         "Is a directory"},
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        jucePreferencesManagerImplementation store;
        store.load(prefsFile.getFullPathName());
        store.setValue("AnimOn", juce::var(0));
        c.breakFolder(prefsFile);
        const int entriesBefore = root.findChildFiles(juce::File::findFilesAndDirectories, true).size();

        CapturingLogger logger;
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(logger.lines, juce::StringArray("Cannot write the file (" + juce::String(c.reason)
                                                      + "): " + prefsFile.getFullPathName(),
                                                  "Cannot save preferences file"));
        EXPECT_EQ(root.findChildFiles(juce::File::findFilesAndDirectories, true).size(), entriesBefore)
            << "a leftover sibling";
        EXPECT_TRUE(store.flush()) << "the failed write left the store dirty";

        root.deleteRecursively();
    }
}

TEST(GuiUtilitiesTest, RectUnion)
{
    struct Case
    {
        const char* name;
        CRect a;
        CRect b;
        CRect expected;
    };
    const Case cases[] = {
        {"overlapping", {0, 0, 10, 10}, {5, -5, 20, 5}, {0, -5, 20, 10}},
        {"empty first takes the second", {3, 3, 3, 9}, {1, 2, 4, 5}, {1, 2, 4, 5}},
        {"empty first takes an empty second", {0, 0, 0, 0}, {5, 5, 2, 2}, {5, 5, 2, 2}},
        {"empty second adds nothing", {1, 2, 4, 5}, {0, 0, 100, 0}, {1, 2, 4, 5}},
        {"inverted second adds nothing", {1, 2, 4, 5}, {50, 50, 40, 60}, {1, 2, 4, 5}},
        {"disjoint", {0, 0, 1, 1}, {10, 20, 11, 21}, {0, 0, 11, 21}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        CRect a = c.a;
        rectUnion(a, c.b);
        EXPECT_EQ(a.left, c.expected.left);
        EXPECT_EQ(a.top, c.expected.top);
        EXPECT_EQ(a.right, c.expected.right);
        EXPECT_EQ(a.bottom, c.expected.bottom);
    }
}

TEST(GuiUtilitiesTest, MakeColorAndClock)
{
    CColor color;
    CColor& filled = makeColor(color, 1, 2, 3, 255);
    EXPECT_EQ(&filled, &color);
    EXPECT_EQ(color.red, 1);
    EXPECT_EQ(color.green, 2);
    EXPECT_EQ(color.blue, 3);
    EXPECT_EQ(color.alpha, 255);

    // Milliseconds since 1970, not a count since boot or in other units.
    EXPECT_NEAR((double)getTimeMs(), (double)juce::Time::currentTimeMillis(), 1000.0);
}

} // namespace
