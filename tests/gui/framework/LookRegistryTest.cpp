/*
 * Checks the registry that passes parameter changes to receptors and hands out look records,
 * together with the records themselves. A change goes in by index and reaches the receptors
 * registered for that index, which write a line into a shared journal, so order and repeats can be
 * compared as text. Look tables are filled by create hooks that run on the first request, and an
 * index outside a table still yields a usable record. The remaining tests build choice lists and
 * looks directly and check what they derive from their arguments and pictures.
 */
#include "gui/framework/AParameterReceptor.h"
#include "gui/framework/GuiInterface.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFontDesc.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The journal is held by reference and must outlive the receptor. Values are logged as tenths cut
// to an integer, so 0.5 reads as 5. onChange runs after the line is written, which keeps a
// receptor's own entry ahead of whatever its callback causes.
struct Receptor : AParameterReceptor
{
    Receptor(std::string name, std::vector<std::string>& journal) : name(std::move(name)), journal(journal) {}

    void parameterChanged(int index, float value) override
    {
        journal.push_back(name + " " + std::to_string(index) + "=" + std::to_string((int)(value * 10)));
        if (onChange)
            onChange();
    }
    void intParameterChanged(int index, int value) override
    {
        journal.push_back(name + " int " + std::to_string(index) + "=" + std::to_string(value));
    }
    void setHighlight(float state) override { journal.push_back(name + " highlight " + std::to_string((int)state)); }

    std::string name;
    std::vector<std::string>& journal;
    std::function<void()> onChange;
};

// Looks of a test instrument: the knob hook makes two looks and counts its calls.
class Looks : public GuiInterface
{
public:
    // Both looks point at the one strip member. The sizes 27 x 27 and 28 x 26 differ so that the
    // centre of each can be told apart from a plain copy of its size: 26 / 2 and 27 / 2 both give
    // 13.
    void createKnobLooks() override
    {
        ++knobHookCalls;
        knobLooks.emplace_back(&strip, 27, 27, 64, true, nullptr);
        knobLooks.emplace_back(&strip, 28, 26, 64, false, nullptr);
    }
    void createChoiceLists() override
    {
        choiceLists.emplace_back(kNormalFontSmall, 10, 0, kWhiteCColor, kBlackCColor, nullptr);
        for (const char* text : {"Osc A VS", "Osc A V5", "none"})
            choiceLists.back().addEntry(text, -1);
    }

    int knobHookCalls = 0;
    CBitmap strip {juce::Image(juce::Image::ARGB, 27, 64 * 27, true)};
};

} // namespace

TEST(LookRegistryTest, ReceptorsHearTheirIndexInRegistrationOrderAndTwiceWhenRegisteredTwice)
{
    std::vector<std::string> journal;
    GuiInterface registry;
    Receptor first("first", journal);
    Receptor second("second", journal);
    registry.addReceptor(7, &first);
    registry.addReceptor(3, &second);
    registry.addReceptor(7, &second);
    registry.addReceptor(7, &first);

    registry.parameterChanged(7, 0.5f);
    registry.intParameterChanged(3, 12);
    registry.highlightChanged(7, 2.0f);
    registry.parameterChanged(99, 1.0f);
    const std::vector<std::string> expected = {
        "first 7=5", "second 7=5", "first 7=5", "second int 3=12",
        "first highlight 2", "second highlight 2", "first highlight 2"};
    EXPECT_EQ(journal, expected);

    // Index 7 holds first, second, first. The order left behind, second then first, shows that the
    // earliest matching registration is the one removed.
    registry.removeReceptor(7, &first);
    journal.clear();
    registry.parameterChanged(7, 0.1f);
    EXPECT_EQ(journal, (std::vector<std::string> {"second 7=1", "first 7=1"})) << "one removal leaves one registration";
    // This takes away the last registration of the first receptor. The next call names an index
    // the second was not registered for and changes nothing, so one entry remains.
    registry.removeReceptor(7, &first);
    registry.removeReceptor(5, &second);
    EXPECT_EQ(registry.countReceptors(7), 1);
}

TEST(LookRegistryTest, ReceptorsLeaveTheRegistryWhenDestroyedAndMayComeOrGoDuringANotification)
{
    std::vector<std::string> journal;
    GuiInterface registry;
    Receptor first("first", journal);
    auto second = std::make_unique<Receptor>("second", journal);
    auto third = std::make_unique<Receptor>("third", journal);
    Receptor late("late", journal);
    registry.addReceptor(1, &first);
    registry.addReceptor(1, second.get());
    registry.addReceptor(1, third.get());

    // The first receptor destroys the third and registers a new one for the same index while
    // the notification runs: the third is not called, the newcomer only from the next one.
    first.onChange = [&] {
        third.reset();
        registry.addReceptor(1, &late);
        first.onChange = nullptr;
    };
    registry.parameterChanged(1, 0.2f);
    EXPECT_EQ(journal, (std::vector<std::string> {"first 1=2", "second 1=2"}));

    // No removeReceptor call comes before this: destroying the receptor is what takes it off the
    // list, and the next notification must not reach the dead object.
    second.reset();
    journal.clear();
    registry.parameterChanged(1, 0.3f);
    EXPECT_EQ(journal, (std::vector<std::string> {"first 1=3", "late 1=3"}));
    EXPECT_EQ(registry.countReceptors(1), 2);

    // A registry that goes first leaves its receptors able to die safely.
    auto shortLived = std::make_unique<GuiInterface>();
    // There is nothing to compare here. The receptor dies at the end of the scope, after its
    // registry, and the check is that its destructor does not reach back into the destroyed one.
    Receptor survivor("survivor", journal);
    shortLived->addReceptor(4, &survivor);
    shortLived.reset();
}

TEST(LookRegistryTest, TablesFillOnceOnFirstUseAndAnyIndexGetsARecord)
{
    Looks looks;
    AKnobLook* knob = looks.getKnobLook(0);
    EXPECT_EQ(looks.knobHookCalls, 1);
    EXPECT_EQ(knob->centerX, 13) << "the integer half of 27";
    EXPECT_EQ(knob->centerY, 13);
    EXPECT_EQ(looks.getKnobLook(1)->centerY, 13);
    // The same pointer comes back, so a control may keep the address it was given while others ask
    // for looks.
    EXPECT_EQ(looks.getKnobLook(0), knob);
    EXPECT_TRUE(looks.strip.hasTransparentColor()) << "a transparent knob look keys its strip on green";

    // Past the table: no second hook call, and a record with nothing to draw rather than a read
    // past the end.
    AKnobLook* beyond = looks.getKnobLook(5);
    EXPECT_EQ(looks.knobHookCalls, 1);
    ASSERT_NE(beyond, nullptr);
    EXPECT_EQ(beyond->strip->getWidth(), 0);
    EXPECT_EQ(looks.getKnobLook(-1), beyond);
    // Looks overrides no hook for these five tables, so index 0 is as far outside them as -3 and
    // 40, and each getter must fall back on a spare record.
    for (int i : {-3, 0, 40})
    {
        ASSERT_NE(looks.getSliderLook(i), nullptr);
        ASSERT_NE(looks.getSwitchLook(i), nullptr);
        ASSERT_NE(looks.getButtonLook(i), nullptr);
        ASSERT_NE(looks.getDisplayStyle(i), nullptr);
        ASSERT_NE(looks.getAuxLook(i), nullptr);
        EXPECT_EQ(looks.getDisplayStyle(i)->font->getName(), "Default");
    }
    EXPECT_EQ(looks.getChoiceList(0)->count(), 3);
    EXPECT_EQ(looks.getChoiceList(7)->count(), 0);
}

TEST(LookRegistryTest, ChoiceListsInBothModes)
{
    AChoiceList entries(kNormalFontSmall, 10, 0, kWhiteCColor, kBlackCColor, nullptr);
    entries.addEntry("Reset", -1);
    entries.addEntry("Circ", -1);
    entries.addEntry("Cent", 100);
    // Three entries precede it, so -1 becomes 3. The explicit 100 before it does not shift the
    // numbering.
    entries.addEntry("Low", -1);
    EXPECT_EQ(entries.count(), 4);
    EXPECT_EQ(entries.valueAt(0), 0);
    EXPECT_EQ(entries.valueAt(1), 1);
    EXPECT_EQ(entries.valueAt(3), 3) << "a negative value becomes the number of entries so far";
    EXPECT_EQ(entries.indexOfValue(100), 2);
    EXPECT_EQ(entries.indexOfValue(42), -1);
    EXPECT_STREQ(entries.textAt(2), "Cent");
    EXPECT_STREQ(entries.textAt(9), "");

    static const char* const kTexts[] = {"All", " 1", " 2"};
    AChoiceList table(kTexts, 3, kNormalFontSmall, 10, 0, kWhiteCColor, kBlackCColor, nullptr);
    // A list built on a fixed table of texts takes no further entries, and the value of each text
    // is its index.
    table.addEntry("ignored", 5);
    EXPECT_EQ(table.count(), 3);
    EXPECT_EQ(table.valueAt(2), 2);
    EXPECT_EQ(table.indexOfValue(1), 1);
    EXPECT_STREQ(table.textAt(1), " 1");

    const AChoiceList copy = entries;
    EXPECT_EQ(copy.count(), 4);
    EXPECT_STREQ(copy.textAt(3), "Low");
}

TEST(LookRegistryTest, LookRecordsTakeTheirSizesAndKeysFromTheirPictures)
{
    CBitmap strip(juce::Image(juce::Image::ARGB, 20, 70, true));
    ASwitchLook withDisabledFrame(&strip, 20, 23, 3, false, nullptr);
    EXPECT_TRUE(withDisabledFrame.disabledFrame) << "70 > 3 x 23";
    EXPECT_TRUE(strip.hasTransparentColor());
    // 2 x 35 is exactly the 70 pixels of the strip. With nothing left over there is no disabled
    // frame.
    ASwitchLook exact(&strip, 20, 35, 2, false, nullptr);
    EXPECT_FALSE(exact.disabledFrame);

    CBitmap rows(juce::Image(juce::Image::ARGB, 68, 32, true));
    AButtonLook button(&rows, -1, -1, nullptr, nullptr);
    EXPECT_EQ(button.width, 68);
    EXPECT_EQ(button.rowHeight, 16);
    // With both sizes given as -1 the button takes the full width and half the height, 32 / 2 =
    // 16, for two states. Variant -1 means no variants, so the state alone picks the row: 1 x 16.
    EXPECT_EQ(button.frameOffset(1, -1), 16);
    EXPECT_EQ(button.frameOffset(1, 0), 32) << "variant v: row v is state 0, row v + 2 state 1";
    EXPECT_EQ(button.frameOffset(0, 1), 16);

    ADisplayStyle style(nullptr, 50, 12, 10, kWhiteCColor, 1, 1);
    ADisplayStyle copy = style;
    // Different pointers matter because a shared font would be released by both styles when they
    // are destroyed.
    EXPECT_NE(copy.font, style.font) << "each style owns its font";
    EXPECT_EQ(copy.font->getSize(), 10);
    EXPECT_EQ(copy.font->getStyle(), 1);
}
