/*
 * Checks how control maps are read from a folder, kept in a shared repository, and written back.
 * The tests obtain the repository through a reference-counted pointer: binding the folder loads
 * it, and releasing the last pointer writes it, so files are inspected after the pointer's block
 * has ended. The fixture's hand-written files cover loading, naming, the default map and the
 * defaults file. The later tests use ControlMap directly for saving, binding and queued requests,
 * and one runs a release against a new start on another thread.
 */
#include "plugin/ControlMap.h"
#include "plugin/ControlMapAlreadyExists.h"
#include "plugin/ControlMapNameInvalid.h"
#include "plugin/ControlMapNotFound.h"
#include "plugin/ControlMapRepository.h"
#include "plugin/RefCountedSingleton.h"
#include "tests/plugin/ScratchFolder.h"
#include "tests/support/CapturingLogger.h"
#include "tests/support/Watchdog.h"

#include <gtest/gtest.h>
#include <juce_data_structures/juce_data_structures.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <sys/stat.h>
#include <thread>

namespace
{
using Repository = RefCountedSingleton<ControlMapRepository>;

// Hand-written map files: two files share id 5, one has no id, one's root name differs from
// its file name, one spells the kind "CC" and uses upper-case tag and attribute names, one entry
// has no max, one file is not XML at all.
class ControlMapRepositoryTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        scratch.write("Alpha.xml",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<map name=\"Alpha\" id=\"5\"><map name=\"map\">"
                      "<control type=\"cc\" id=\"20\"><entry param=\"17\" min=\"0.1\" max=\"0.9\"/></control>"
                      "<control type=\"CC\" id=\"21\"><entry param=\"5\" min=\"0\" max=\"1\"/></control>"
                      "<control type=\"cc\" id=\"22\"><entry param=\"6\" min=\"0.5\"/></control>"
                      "</map></map>\n");
        scratch.write("Beta.xml",
                      "<map name=\"Beta\" id=\"5\"><map name=\"map\">"
                      "<control type=\"cc\" id=\"1\"><entry param=\"104\" min=\"0\" max=\"1\"/></control>"
                      "</map></map>");
        scratch.write("Gamma.xml", "<map name=\"Other\" id=\"6\"><map name=\"map\"/></map>");
        scratch.write("Delta.xml",
                      "<MAP NAME=\"Delta\"><Map Name=\"map\">"
                      "<CONTROL TYPE=\"nrpn\" ID=\"130\"><ENTRY PARAM=\"9\" MIN=\"0.25\" MAX=\"0.75\"/></CONTROL>"
                      "</Map><map name=\"MAP\"><control type=\"cc\" id=\"2\"><entry param=\"3\"/></control></map>"
                      "</MAP>");
        scratch.write("Broken.xml", "this is <not xml");
        // The default is Gamma, the last name in order, so it cannot be mistaken for a fallback to
        // the first map. The second key is there to show that unrelated entries survive a rewrite.
        scratch.write("configurations.props",
                      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<PROPERTIES><VALUE name=\"default\" val=\"Gamma\"/><VALUE name=\"other\" val=\"kept\"/>"
                      "</PROPERTIES>");
    }

    // Returns null when the file is missing or is not XML, so callers check the pointer before
    // using it.
    std::unique_ptr<juce::XmlElement> readBack(const juce::String& fileName) const
    {
        return juce::XmlDocument::parse(scratch.get().getChildFile(fileName));
    }

    ScratchFolder scratch;
};

TEST_F(ControlMapRepositoryTest, LoadsHandWrittenFiles)
{
    Repository::Ptr repository = Repository::getInstance();
    repository->setFolder(scratch.get().getFullPathName());

    // Names come back sorted, and the file that is not XML contributes none.
    EXPECT_EQ(repository->getNames(), juce::StringArray({"Alpha", "Beta", "Delta", "Gamma"}));
    ASSERT_NE(repository->getCurrent(), nullptr);
    EXPECT_EQ(repository->getCurrent()->getName(), "Gamma");

    // The duplicate id gives way to the smallest free one, whichever file came first.
    const std::set<int> ids {repository->findMap("Alpha")->getId(), repository->findMap("Beta")->getId()};
    EXPECT_EQ(ids, (std::set<int> {0, 5}));
    EXPECT_EQ(repository->findMap("Gamma")->getId(), 6);
    // A file without an id keeps -1; it is not given a free number, unlike a file whose id is a
    // duplicate.
    EXPECT_EQ(repository->findMap("Delta")->getId(), -1);
    // The file name decides: the root element of this file says Other.
    EXPECT_EQ(repository->findMap("Gamma")->getName(), "Gamma");

    const auto alpha = repository->findMap("Alpha");
    EXPECT_EQ(alpha->getTypeForParam(17), ControlMap::kKindController);
    EXPECT_EQ(alpha->getNumberForParam(17), 20);
    EXPECT_FLOAT_EQ(alpha->getEntryMin(1, 20, 17), 0.1f);
    EXPECT_FLOAT_EQ(alpha->getEntryMax(1, 20, 17), 0.9f);
    // The kind is matched by exact case, so "CC" becomes no kind at all, while the controller
    // number 21 is still kept.
    EXPECT_EQ(alpha->getTypeForParam(5), ControlMap::kKindNone);
    EXPECT_EQ(alpha->getNumberForParam(5), 21);
    // A missing max reads as 0 and not as the full range.
    EXPECT_EQ(alpha->getEntryMax(1, 22, 6), 0.0f);

    const auto delta = repository->findMap("Delta");
    // Tag and attribute names match in any case, so this upper-case file loads. The group's name
    // is a value and must match exactly, which is what leaves parameter 3 out.
    EXPECT_EQ(delta->getTypeForParam(9), ControlMap::kKindNrpn);
    EXPECT_EQ(delta->getNumberForParam(9), 130);
    EXPECT_FLOAT_EQ(delta->getEntryMax(2, 130, 9), 0.75f);
    EXPECT_EQ(delta->getNumberForParam(3), -1) << "only groups named exactly \"map\" are read";

    EXPECT_FALSE(repository->contains("Broken"));
    EXPECT_EQ(repository->findMap("Missing")->getId(), -1);
    // A lookup that fails returns the shared empty map, never null, so its result can be used
    // without a check.
    EXPECT_EQ(repository->findMap("Missing"), getEmptyControlMap());
    EXPECT_EQ(repository->getNameForId(6), "Gamma");
}

TEST_F(ControlMapRepositoryTest, LastReleaseRewritesTheFolder)
{
    {
        Repository::Ptr repository = Repository::getInstance();
        repository->setFolder(scratch.get().getFullPathName());
        // The default is removed: the first name takes over, as Gamma is last in name order.
        repository->remove("Gamma");
        EXPECT_EQ(repository->getCurrent()->getName(), "Alpha");
        // With Gamma gone, 0 and 5 are the ids in use, and the smallest free one is 1.
        const int id = repository->findFreeId();
        repository->add("Zeta", ControlMap(id, "Zeta"));
    }

    // The rewrite deletes the file of a removed map but leaves the unreadable one alone, as that
    // never became a map.
    EXPECT_FALSE(scratch.get().getChildFile("Gamma.xml").exists());
    EXPECT_TRUE(scratch.get().getChildFile("Zeta.xml").existsAsFile());
    EXPECT_EQ(scratch.get().getChildFile("Broken.xml").loadFileAsString(), "this is <not xml");

    const auto alpha = readBack("Alpha.xml");
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->getTagName(), "map");
    EXPECT_EQ(alpha->getStringAttribute("name"), "Alpha");
    const auto beta = readBack("Beta.xml");
    ASSERT_NE(beta, nullptr);
    // Compared as a set, because either of the two files may have kept the 5.
    const std::set<int> ids {alpha->getIntAttribute("id"), beta->getIntAttribute("id")};
    EXPECT_EQ(ids, (std::set<int> {0, 5}));
    // Ids 0, 5 and 6 were taken when Zeta was made (Gamma's 6 was already gone).
    EXPECT_EQ(readBack("Zeta.xml")->getIntAttribute("id"), 1);

    const juce::String alphaText = scratch.get().getChildFile("Alpha.xml").loadFileAsString();
    EXPECT_TRUE(alphaText.startsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>"));
    // Nine significant digits are enough to read back the same float: 0.1f is written as
    // 0.100000001 and 0.9f as 0.899999976.
    EXPECT_TRUE(alphaText.contains("<entry param=\"17\" min=\"0.100000001\" max=\"0.899999976\"/>"));
    EXPECT_TRUE(alphaText.contains("<control type=\"none\" id=\"21\">"));
    // The max that was absent in the source file is now written out as the 0 it was read as.
    EXPECT_TRUE(alphaText.contains("<entry param=\"6\" min=\"0.5\" max=\"0\"/>"));
    EXPECT_TRUE(alphaText.contains("<entry param=\"5\" min=\"0\" max=\"1\"/>"));
    // Controls are written by kind, then number: "none" 21 before "cc" 20.
    EXPECT_LT(alphaText.indexOf("id=\"21\""), alphaText.indexOf("id=\"20\""));

    const auto delta = readBack("Delta.xml");
    ASSERT_NE(delta, nullptr);
    // The id that Delta never had is written explicitly as -1.
    EXPECT_EQ(delta->getStringAttribute("id"), "-1");
    const auto* control = delta->getChildByName("map")->getChildByName("control");
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->getStringAttribute("type"), "nrpn");
    EXPECT_EQ(control->getStringAttribute("id"), "130");

    const auto properties = readBack("configurations.props");
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->getTagName(), "PROPERTIES");
    juce::StringPairArray values;
    for (const auto* value : properties->getChildWithTagNameIterator("VALUE"))
    {
        values.set(value->getStringAttribute("name"), value->getStringAttribute("val"));
    }
    // Removing Gamma moved the default to the first name, while the unrelated key passed through
    // unchanged.
    EXPECT_EQ(values["default"], "Alpha");
    EXPECT_EQ(values["other"], "kept");
}

// While maps are stored one is the default: with every map removed, the next one added takes
// that place, and the defaults file names it.
TEST_F(ControlMapRepositoryTest, AMapAddedWhereNoneIsLeftBecomesTheDefault)
{
    {
        Repository::Ptr repository = Repository::getInstance();
        repository->setFolder(scratch.get().getFullPathName());
        for (const juce::String& name : repository->getNames())
            repository->remove(name);
        // With no map stored this returns null, unlike findMap, which answers with the empty map.
        EXPECT_EQ(repository->getCurrent(), nullptr);
        repository->add("Zeta", ControlMap(repository->findFreeId(), "Zeta"));
        // Eta sorts before Zeta, so the checks below tell the first map added from the first in
        // name order.
        repository->add("Eta", ControlMap(repository->findFreeId(), "Eta"));
        ASSERT_NE(repository->getCurrent(), nullptr);
        EXPECT_EQ(repository->getCurrent()->getName(), "Zeta");
    }
    const auto properties = readBack("configurations.props");
    ASSERT_NE(properties, nullptr);
    EXPECT_EQ(properties->getChildByAttribute("name", "default")->getStringAttribute("val"), "Zeta");
}

// The defaults file keeps the keys it holds besides the default. Whatever their text, the values
// are written as attributes and read back as they were read, a value that an older save stored as
// an element too; a value that JUCE's XML parser would never finish on is written in bounded time.
TEST_F(ControlMapRepositoryTest, TheDefaultsFileKeepsEveryValueAsText)
{
    // Replaces the fixture's defaults file. Unescaped, the typed value reads as unbalanced angle
    // brackets, and the quoted one holds both kinds of quote and a literal entity.
    scratch.write("configurations.props",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<PROPERTIES><VALUE name=\"default\" val=\"Gamma\"/>"
                  "<VALUE name=\"layout\"><panel size=\"2\"><knob/></panel></VALUE>"
                  "<VALUE name=\"typed\" val=\"&lt;A1&gt;&gt;&lt;??&gt;&gt;\"/>"
                  "<VALUE name=\"quoted\" val=\"&quot;&apos;&amp;amp;\"/></PROPERTIES>");
    auto readWithJuce = [this] {
        juce::PropertiesFile::Options options;
        // A negative delay means no timed saving, and as nothing is set on the object, reading
        // leaves the file as it is.
        options.millisecondsBeforeSaving = -1;
        options.ignoreCaseOfKeyNames = true;
        options.storageFormat = juce::PropertiesFile::storeAsXML;
        return juce::PropertiesFile(scratch.get().getChildFile(ControlMapRepository::kPropertiesFileName), options)
            .getAllProperties();
    };
    const juce::StringPairArray before = readWithJuce();
    {
        // Declared before the repository pointer and therefore destroyed after it, so the time
        // limit also covers the write made by the last release.
        const Watchdog watchdog("the defaults file written", std::chrono::seconds(120));
        Repository::Ptr repository = Repository::getInstance();
        repository->setFolder(scratch.get().getFullPathName());
        repository->remove("Gamma");
    }
    juce::StringPairArray expected = before;
    // Setting a key that exists replaces its value in place, so the expected order of the keys
    // stays the same.
    expected.set("default", "Alpha");
    EXPECT_EQ(readWithJuce().getDescription(), expected.getDescription()) << "same keys, values and order";
    EXPECT_EQ(before["layout"], "<panel size=\"2\"><knob/></panel>");
    // The escaped question mark keeps the compiler from reading the sequence as the trigraph for a
    // closing brace; the text itself has two plain question marks.
    EXPECT_EQ(before["typed"], "<A1>><?\?>>");

    const auto properties = readBack("configurations.props");
    ASSERT_NE(properties, nullptr);
    // The four entries written at the start of the test: default, layout, typed and quoted.
    EXPECT_EQ(properties->getNumChildElements(), 4);
    for (const auto* value : properties->getChildIterator())
    {
        SCOPED_TRACE(value->getStringAttribute("name"));
        EXPECT_EQ(value->getTagName(), "VALUE");
        // The layout value was stored as a nested element and must now be an attribute, leaving no
        // child behind.
        EXPECT_EQ(value->getNumChildElements(), 0);
        EXPECT_EQ(value->getStringAttribute("val"), expected[value->getStringAttribute("name")]);
    }
}

// A defaults file that cannot be read names no default: the first map is current, and the log
// says why the file was skipped. The close writes afresh a file that is no defaults file, and says
// so; one that the plug-in cannot read (no regular file, or too large) it leaves as it is, with a
// line in the log.
TEST_F(ControlMapRepositoryTest, ADefaultsFileThatCannotBeReadIsLoggedWhenSkippedAndWhenReplaced)
{
    const juce::File file = scratch.get().getChildFile(ControlMapRepository::kPropertiesFileName);
    const juce::String valid = "<PROPERTIES><VALUE name=\"default\" val=\"Gamma\"/></PROPERTIES>";
    struct Case
    {
        const char* label;
        juce::String text; // empty: a FIFO
        const char* why;
        const char* refusal; // null: the file is written afresh
    };
    // The first file is valid XML padded with 2097152 spaces, so its size alone is the reason to
    // skip it. Opening a FIFO for reading normally blocks until a writer appears, so that case
    // could hang instead of failing.
    const Case cases[] = {
        {"a valid file of 2 MiB", valid + juce::String::repeatedString(" ", 2 * 1024 * 1024), "larger than 1048576 bytes",
         "Larger than 1048576 bytes, so not read"},
        {"a file that is no XML", "this is <not xml", "not a defaults file", nullptr},
        {"a FIFO", {}, "not a regular file", "Not a regular file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Clears what the fixture or the previous case left behind, as neither the FIFO nor the
        // text should be created over an existing file.
        file.deleteFile();
        if (c.text.isEmpty())
        {
            ASSERT_EQ(0, ::mkfifo(file.getFullPathName().toRawUTF8(), 0644));
        }
        else
        {
            ASSERT_TRUE(file.replaceWithText(c.text));
        }
        // Lives outside the inner block, so it collects the lines logged on loading as well as
        // those logged by the write at the close.
        CapturingLogger log;
        {
            const Watchdog watchdog(c.label, std::chrono::seconds(120));
            Repository::Ptr repository = Repository::getInstance();
            repository->setFolder(scratch.get().getFullPathName());
            // The file names Gamma or nothing readable, so Alpha, the first name in order, shows
            // that it was not used.
            EXPECT_EQ(repository->getCurrent()->getName(), "Alpha");
        }
        EXPECT_TRUE(log.holds("Skipped the defaults file (" + juce::String(c.why)
                              + "), so no default map is named: " + file.getFullPathName()))
            << log.lines.joinIntoString("\n");
        // Compares two truth values: the line about writing afresh must appear exactly when no
        // refusal is expected.
        EXPECT_EQ(c.refusal == nullptr, log.holds("Wrote the defaults file afresh over one that could not be read ("
                                                  + juce::String(c.why) + "): " + file.getFullPathName()));
        if (c.refusal == nullptr)
        {
            const auto properties = readBack(ControlMapRepository::kPropertiesFileName);
            ASSERT_NE(properties, nullptr);
            EXPECT_EQ(properties->getChildByAttribute("name", "default")->getStringAttribute("val"), "Alpha");
        }
        else
        {
            EXPECT_TRUE(log.holds("Cannot write the file (" + juce::String(c.refusal) + "): " + file.getFullPathName()))
                << log.lines.joinIntoString("\n");
            if (c.text.isEmpty())
            {
                // Looks at the file type without opening it, which would block.
                EXPECT_TRUE(std::filesystem::is_fifo(file.getFullPathName().toStdString()));
            }
            else
            {
                EXPECT_EQ(file.loadFileAsString(), c.text);
            }
        }
    }
}

TEST_F(ControlMapRepositoryTest, AddAndRemoveReportFailures)
{
    Repository::Ptr repository = Repository::getInstance();
    repository->setFolder(scratch.get().getFullPathName());

    const int reserved = repository->findFreeId();
    EXPECT_EQ(reserved, 1) << "0, 5 and 6 are stored";
    ControlMap duplicate(reserved, "Alpha");
    // Marks the duplicate: parameter 1 is unbound in the stored Alpha, so finding 99 there would
    // mean the refused map had replaced it.
    duplicate.assign(1, 99, 1);
    try
    {
        repository->add("Alpha", duplicate);
        FAIL() << "no exception";
    }
    catch (const ControlMapAlreadyExists& e)
    {
        EXPECT_STREQ(e.what(), "could not add configuration, already exists");
    }
    EXPECT_EQ(repository->findMap("Alpha")->getNumberForParam(1), -1) << "stored map untouched";
    EXPECT_EQ(repository->findFreeId(), reserved) << "the refused map's id is free again";

    try
    {
        repository->remove("Nope");
        FAIL() << "no exception";
    }
    catch (const ControlMapNotFound& e)
    {
        EXPECT_STREQ(e.what(), "could not remove configuration, does not exists");
    }
}

TEST_F(ControlMapRepositoryTest, RefusesNamesThatAreNotPlainFileNames)
{
    {
        Repository::Ptr repository = Repository::getInstance();
        repository->setFolder(scratch.get().getFullPathName());
        // One byte over the limit. The letter is ASCII, so the number of characters equals the
        // number of bytes.
        const juce::String tooLong = juce::String::repeatedString("n", ControlMapRepository::kMaxNameBytes + 1);
        for (const juce::String& name :
             {juce::String(), juce::String("."), juce::String(".."), juce::String("../evil"), juce::String("a/b"),
              juce::String("/tmp/evil"), juce::String("a\\b"), juce::String("line\nbreak"), juce::String("tab\there"),
              tooLong})
        {
            SCOPED_TRACE(name);
            try
            {
                repository->add(name, ControlMap(repository->findFreeId(), name));
                FAIL() << "no exception";
            }
            catch (const ControlMapNameInvalid& e)
            {
                EXPECT_STREQ(e.what(), "could not add configuration, invalid name");
            }
            EXPECT_FALSE(repository->contains(name));
        }
        // Exactly at the limit and accepted, which together with the refused name fixes the
        // boundary.
        const juce::String longest = juce::String::repeatedString("n", ControlMapRepository::kMaxNameBytes);
        repository->add(longest, ControlMap(repository->findFreeId(), longest));
        // Spaces and dots inside a name are allowed; the refused dot names consist of dots alone
        // or form a path.
        repository->add("with space.and dots", ControlMap(repository->findFreeId(), "with space.and dots"));
    }
    EXPECT_TRUE(scratch.get().getChildFile("with space.and dots.xml").existsAsFile());
    EXPECT_TRUE(scratch.get().getChildFile(juce::String::repeatedString("n", ControlMapRepository::kMaxNameBytes) + ".xml").existsAsFile());
    // The control folder must be the one entry in its parent, so none of the refused names left a
    // file beside it.
    EXPECT_EQ(scratch.parent().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1);
}

// Names that JUCE would read as paths of their own: "~user" is that user's home folder, "~" the
// own one, a leading "./" or "../" a step. Each is a map file right inside the control folder and
// is found there at the next start.
TEST(ControlMapRepositoryNames, NamesThatLookLikePathsStayFileNamesInTheFolder)
{
    ScratchFolder scratch;
    const juce::StringArray names {"~Live", "~root", "~", ".Live", "..Live", ".~"};
    {
        Repository::Ptr repository = Repository::getInstance();
        repository->setFolder(scratch.get().getFullPathName());
        for (const juce::String& name : names)
        {
            ControlMap map(repository->findFreeId(), name);
            map.assign(ControlMap::kKindController, 7, 106);
            // A minimum other than the default 0, so reading it back proves that the entry came
            // from the file.
            map.setEntryMin(ControlMap::kKindController, 7, 106, 0.25f);
            repository->add(name, map);
        }
    }
    for (const juce::String& name : names)
    {
        // The path is joined as plain text, because asking JUCE for a child file would interpret
        // such names itself.
        EXPECT_TRUE(juce::File(scratch.get().getFullPathName() + "/" + name + ".xml").existsAsFile()) << name;
    }
    // Six map files and one defaults file make seven.
    EXPECT_EQ(scratch.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories), names.size() + 1)
        << "the maps and the defaults file, no temporary file left";
    EXPECT_EQ(scratch.parent().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 1) << "nothing beside the folder";

    // The earlier pointer has been released, so this one starts a new repository that has to read
    // the folder again.
    Repository::Ptr repository = Repository::getInstance();
    repository->setFolder(scratch.get().getFullPathName());
    for (const juce::String& name : names)
    {
        SCOPED_TRACE(name);
        ASSERT_TRUE(repository->contains(name));
        EXPECT_EQ(repository->findMap(name)->getNumberForParam(106), 7);
        EXPECT_FLOAT_EQ(repository->findMap(name)->getEntryMin(ControlMap::kKindController, 7, 106), 0.25f);
    }
}

TEST(ControlMapRepositoryUnbound, WritesNothingWithoutFolder)
{
    ScratchFolder scratch;
    const juce::File cwd = juce::File::getCurrentWorkingDirectory();
    const juce::String name = scratch.parent().getFileName() + "-unbound";
    {
        // Neither folder can be bound: the first path is not absolute and the second does not
        // exist.
        Repository::Ptr repository = Repository::getInstance();
        repository->setFolder("relative/path");
        repository->setFolder(scratch.get().getChildFile("missing").getFullPathName());
        repository->add(name, ControlMap(repository->findFreeId(), name));
        // The map is still held in memory; only writing depends on a bound folder.
        EXPECT_EQ(repository->getMapCount(), 1);
    }
    // The working directory is checked as well, since that is where a file name without a folder
    // would end up.
    EXPECT_FALSE(cwd.getChildFile(name + ".xml").exists());
    EXPECT_FALSE(cwd.getChildFile("configurations.props").exists());
    EXPECT_EQ(scratch.get().getNumberOfChildFiles(juce::File::findFilesAndDirectories), 0);
}

// A map saved where it cannot be written: false, a line in the log naming the file, and whatever
// was in the file's place left as it was, with no temporary file beside it.
TEST(ControlMapSave, ASaveThatCannotWriteSaysSo)
{
    enum class Place
    {
        plainFile,
        emptyFolder,
        folderWithFile,
        missingFolder,
    };
    struct Case
    {
        const char* label;
        Place place;
        bool written;
    };
    const Case cases[] = {
        {"a file to replace", Place::plainFile, true},
        {"an empty folder in the file's place", Place::emptyFolder, false},
        {"a folder holding a file in the file's place", Place::folderWithFile, false},
        {"the control folder missing", Place::missingFolder, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ScratchFolder scratch;
        const juce::File file = scratch.get().getChildFile("Live.xml");
        // Prepares what stands in the file's place before the save. The folder that holds a file
        // cannot be replaced without losing notes.txt.
        switch (c.place)
        {
        case Place::plainFile: scratch.write("Live.xml", "old"); break;
        case Place::emptyFolder: ASSERT_TRUE(file.createDirectory()); break;
        case Place::folderWithFile:
            ASSERT_TRUE(file.createDirectory());
            scratch.write("Live.xml/notes.txt", "kept");
            break;
        case Place::missingFolder: ASSERT_TRUE(scratch.get().deleteRecursively()); break;
        }
        // Taken after the preparation, so any difference later comes from the save. Replacing the
        // plain file keeps its name and leaves the list equal.
        const juce::StringArray before = scratch.listNames();
        ControlMap map(0, "Live");
        map.assign(ControlMap::kKindController, 7, 106);

        CapturingLogger log;
        EXPECT_EQ(map.saveToFile(file), c.written);

        EXPECT_EQ(scratch.listNames(), before) << "nothing made or left beside the file";
        // The path must be logged exactly when the save fails; a successful save does not mention
        // it.
        EXPECT_EQ(log.holds(file.getFullPathName()), !c.written);
        if (c.written)
        {
            EXPECT_TRUE(file.loadFileAsString().contains("<control type=\"cc\" id=\"7\">"));
        }
        if (c.place == Place::folderWithFile)
        {
            EXPECT_EQ(file.getChildFile("notes.txt").loadFileAsString(), "kept");
        }
    }
}

// Parameters 5 and 6 share controller 20 (5 first) with learned ranges; then param is bound again.
TEST(ControlMapBinding, BindingAgainKeepsOrReplacesTheEntry)
{
    struct Case
    {
        const char* label;
        int number;
        int param;
        float min;
        float max;
        // The parameter expected to come first on controller 20 after the second binding.
        int firstOnTwenty;
    };
    // In the second case parameter 5 leaves controller 20 for 21 and starts there with 0 to 1, so
    // 6 moves up to first place. In the other two cases 5 stays first.
    const Case cases[] = {
        {"the controller it has: range and place stay", 20, 5, 0.2f, 0.8f, 5},
        {"another controller: a fresh entry there", 21, 5, 0.0f, 1.0f, 6},
        {"an unbound parameter: a fresh entry", 20, 7, 0.0f, 1.0f, 5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        ControlMap map(0, "m");
        map.assign(1, 20, 5);
        map.setEntryMin(1, 20, 5, 0.2f);
        map.setEntryMax(1, 20, 5, 0.8f);
        map.assign(1, 20, 6);
        map.setEntryMin(1, 20, 6, 0.3f);

        map.assign(1, c.number, c.param);

        EXPECT_EQ(map.getNumberForParam(c.param), c.number);
        EXPECT_FLOAT_EQ(map.getEntryMin(1, c.number, c.param), c.min);
        EXPECT_FLOAT_EQ(map.getEntryMax(1, c.number, c.param), c.max);
        // Parameter 6 is never bound again, so its learned minimum must survive every case.
        EXPECT_FLOAT_EQ(map.getEntryMin(1, 20, 6), 0.3f);
        // findEntry returns a pointer into the map, so the lock is held for as long as that
        // pointer is used. The mutex is recursive, so map calls that take it again on this thread
        // do not deadlock.
        std::lock_guard<std::recursive_mutex> hold(ControlMap::getLock());
        ASSERT_NE(map.findEntry(1, 20, -1), nullptr);
        // A parameter of -1 asks for the first entry on the controller, whichever parameter it
        // belongs to.
        EXPECT_EQ(map.findEntry(1, 20, -1)->param, c.firstOnTwenty);
    }
}

// The last release of one start and the first reference of the next, on two threads at once:
// the next start reads the folder only after the last one has written it, so nothing made
// before is lost.
TEST(ControlMapRepositoryConcurrency, ANewStartReadsWhatTheLastOneWrote)
{
    ScratchFolder scratch;
    // Repeats the race 40 times in the same folder, so each round also loads the maps stored by
    // the rounds before.
    for (int i = 0; i < 40; ++i)
    {
        const juce::String name = "Map" + juce::String(i);
        Repository::Ptr last = Repository::getInstance();
        last->setFolder(scratch.get().getFullPathName());
        last->add(name, ControlMap(last->findFreeId(), name));
        bool found = false;
        // The flag needs no atomic: the thread writes it, and this thread reads it after the join.
        std::thread next([&] {
            Repository::Ptr repository = Repository::getInstance();
            repository->setFolder(scratch.get().getFullPathName());
            found = repository->contains(name);
        });
        // Drops the reference while the other thread is asking for one. If that thread comes
        // first, it shares the live repository and sees the map there; if it comes later, it must
        // find the map in the folder.
        last = nullptr;
        next.join();
        ASSERT_TRUE(found) << name;
    }
}

TEST(ControlMapRequests, RingHoldsSixteen)
{
    ControlMap map(0, "m");
    // Queues requests for controllers 0 to 16 and parameters 100 to 116, one more than the ring
    // holds, without draining in between.
    for (int i = 0; i < 17; ++i)
    {
        map.requestAssignment(1, i, 100 + i, 0.0f);
    }
    map.processAssignmentRequests(nullptr);
    // The first sixteen are bound, so a full ring turns away the newest request and does not
    // overwrite the oldest.
    for (int i = 0; i < 16; ++i)
    {
        EXPECT_EQ(map.getNumberForParam(100 + i), i);
    }
    EXPECT_EQ(map.getNumberForParam(116), -1) << "the 17th request is dropped";
}
} // namespace
