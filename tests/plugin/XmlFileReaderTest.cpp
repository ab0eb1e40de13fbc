#include "plugin/XmlFileReader.h"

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
