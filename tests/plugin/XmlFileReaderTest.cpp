/*
 * Checks whether XML bytes or a file come back from parse as a document or as null. The first test
 * hands byte strings straight to the parser. The second writes real files into a scratch folder to
 * find the exact size at which a file stops being taken.
 */
#include "plugin/XmlFileReader.h"
#include "tests/plugin/ScratchFolder.h"

#include <gtest/gtest.h>

#include <string>

TEST(XmlFileReader, RefusesWhatJuceCannotTakeAndParsesTheRest)
{
    struct Case
    {
        const char* label;
        std::string bytes;
        bool parsed;
    };
    // Comments inside an element pass, while processing instructions and document types are
    // refused although XML allows them. In the case cut short, \xF2 announces a four-byte UTF-8
    // sequence of which nothing follows.
    const Case cases[] = {
        {"declaration and element", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<map id=\"1\"/>", true},
        {"comment inside an element", "<map><!--a-->b</map>", true},
        {"processing instruction inside an element", "<map><?a?>b</map>", false},
        {"processing instruction after the declaration", "<?xml version=\"1.0\"?><?a?><map/>", false},
        {"declaration never closed", "<?xml version=\"1.0\"", false},
        {"document type", "<!DOCTYPE map SYSTEM \"other.xml\"><map/>", false},
        {"cut short inside a sequence", "<p>\xF2", false},
        {"empty", "", false},
        {"not XML", "this is <not xml", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(XmlFileReader::parse(c.bytes.data(), c.bytes.size()) != nullptr, c.parsed);
    }
}

// A file of the largest size taken is read and parsed; one byte more and it is refused.
TEST(XmlFileReader, TakesFilesUpToTheLargestSizeOnly)
{
    const std::string start = "<map name=\"Edge\">";
    const std::string end = "</map>";
    struct Case
    {
        const char* label;
        std::size_t size;
        bool parsed;
    };
    const Case cases[] = {
        {"at the limit", XmlFileReader::kMaxFileSize, true},
        {"one byte above it", XmlFileReader::kMaxFileSize + 1, false},
    };
    const ScratchFolder scratch;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // Blanks inside the element bring the file to exactly c.size bytes: the tags take 17 and
        // 6, the padding the other c.size - 23.
        const std::string bytes = start + std::string(c.size - start.size() - end.size(), ' ') + end;
        const juce::File file = scratch.get().getChildFile("Edge.xml");
        ASSERT_TRUE(file.replaceWithData(bytes.data(), bytes.size()));
        EXPECT_EQ(XmlFileReader::parse(file) != nullptr, c.parsed);
    }
}
