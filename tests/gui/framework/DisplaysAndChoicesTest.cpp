/*
 * Tests value displays with their typed entry, choice menus and the parameter popup against a
 * model that journals its calls. Input arrives either as clicks on a headless window or as direct
 * calls to a control's handlers, and the outcome is read back from the model, the control and
 * rendered pixels. Typed text goes from the native text field through valueChanged to the display,
 * which writes the parameter; a menu pick reaches the model or a listener through the choice's
 * valueChanged. Time comes from the rig's clock, so the double-click limit is tested by advancing
 * it, not by waiting.
 */
#include "gui/framework/AChoice.h"
#include "gui/framework/AChoiceList.h"
#include "gui/framework/AChoiceListener.h"
#include "gui/framework/AControlPopup.h"
#include "gui/framework/ADisplayStyle.h"
#include "gui/framework/ADisplayValue.h"
#include "gui/framework/AFrame.h"
#include "gui/framework/ATextEdit.h"
#include "platform/vstgui/CButtonState.h"
#include "platform/vstgui/CDrawContext.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CTextEdit.h"
#include "tests/gui/framework/ControlTestRig.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <optional>
#include <string>

namespace
{

// Switches the process to a locale whose decimal point is a comma while it exists, as hosts do;
// false when none is installed.
class CommaLocale
{
public:
    // A null name makes setlocale report the current locale without changing it. The answer is
    // copied into a string because later setlocale calls may overwrite the buffer it points to.
    CommaLocale() : previous(std::setlocale(LC_ALL, nullptr))
    {
        // An installed name has already switched the process by the time its decimal point is
        // checked, so the first one with a comma ends the search and stays in force.
        for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8", "nl_NL.UTF-8"})
            if (std::setlocale(LC_ALL, name) != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0)
            {
                active = true;
                return;
            }
        // Reached when no name gave a comma. One of them may still have taken effect, so the old
        // locale is put back and active stays false.
        std::setlocale(LC_ALL, previous.c_str());
    }
    ~CommaLocale() { std::setlocale(LC_ALL, previous.c_str()); }

    bool active = false;

private:
    std::string previous;
};

// The model and registry live in the base class, so they exist before the frame and panel that
// take their addresses. A new member that needs the panel has to be declared after it, since
// members are built in declaration order.
struct DisplayRig : ControlTestRig
{
    DisplayRig() : frame(300, 200, 0, &model, &registry), panel(new SolidPanel(kBlackCColor, 300, 200, &model, &registry))
    {
        frame.setRoot(panel);
    }

    // The style makes the display 48 by 11 pixels, so at (20, 20) it covers x 20 to 67 and y 20 to
    // 30. The tests click at (25, 25) to hit it.
    ADisplayValue* addValue(int parameter)
    {
        auto* display = new ADisplayValue(&style, &model, parameter, 0, true);
        display->setPosition(20, 20);
        panel->add(display);
        return display;
    }

    // The user types text into the open entry and confirms it.
    static void type(ADisplayValue& display, const char* text)
    {
        // Setting the native text alone reports nothing to the display; the valueChanged call
        // below plays the part of the confirmation. The entry must have been opened before.
        CTextEdit* native = display.getTextEdit()->getNativeView();
        native->setText(text);
        display.getTextEdit()->valueChanged(native);
    }

    ADisplayStyle style {nullptr, 48, 11, 10, {0, 0, 0, 255}, 1, 0};
    HeadlessFrame frame;
    SolidPanel* panel;
};

} // namespace

TEST(DisplayValueTest, TypedNumbersReadAPointWhateverTheLocaleMapMinusOneToOneAndStayInRange)
{
    struct Case
    {
        int parameter;
        const char* typed;
        float expected;
    };
    // Parameter 147 maps the typed range -1 to 1 onto 0 to 1 by (v + 1) / 2: "0.5" gives 0.75, and
    // "abc" reads as 0 and gives 0.5. Leading blanks, a plus sign and trailing letters are
    // tolerated, so " +0.25x" gives 0.625. Parameter 20 takes the number as it is and limits it,
    // so "5" ends at 1 and "-2" at 0.
    const Case cases[] = {
        {147, "0.5", 0.75f}, {147, "-1", 0.0f}, {147, "abc", 0.5f}, {147, " +0.25x", 0.625f},
        {155, "1", 1.0f},    {20, "0.3", 0.3f}, {20, "5", 1.0f},    {20, "-2", 0.0f},
        {20, "1e-1", 0.1f},  {20, "--1", 0.0f},
    };
    for (bool comma : {false, true})
    {
        // Declared inside the loop so that the old locale returns when the pass ends, also when it
        // is left through continue.
        std::optional<CommaLocale> locale;
        if (comma)
            locale.emplace();
        // A missing locale fails the test instead of skipping it, because the comma half would
        // otherwise go unchecked unnoticed.
        if (comma && !locale->active)
        {
            ADD_FAILURE() << "no locale with a decimal comma is installed";
            continue;
        }
        for (const Case& c : cases)
        {
            SCOPED_TRACE(std::string(comma ? "comma locale, " : "") + std::to_string(c.parameter) + " '" + c.typed + "'");
            // A new rig for each case keeps a value written by the previous case from passing for
            // this one's result.
            DisplayRig rig;
            ADisplayValue* display = rig.addValue(c.parameter);
            display->openTextEntry();
            DisplayRig::type(*display, c.typed);
            EXPECT_FLOAT_EQ(rig.model.getParameter(c.parameter), c.expected);
            EXPECT_TRUE(rig.model.callsOf("begin").empty()) << "typed entry sends no edit gesture";
            EXPECT_FALSE(display->isEntryOpen());
            EXPECT_EQ(display->getText(), rig.model.getParameterDisplay(c.parameter));
        }
    }
}

TEST(DisplayValueTest, ASecondClickWithin500MillisecondsOpensTheEntryAndDragsMoveByTheirRange)
{
    struct Case
    {
        int gap;
        bool opens;
    };
    // The limit is exclusive: 499 ms opens the entry, 500 ms starts another drag. The negative gap
    // sets the clock back by three seconds, and a second click that seems to come before the first
    // must not count as a double click.
    for (const Case& c : {Case {499, true}, Case {500, false}, Case {-3000, false}})
    {
        SCOPED_TRACE(c.gap);
        DisplayRig rig;
        rig.model.preset(20, 0.25f);
        ADisplayValue* display = rig.addValue(20);
        rig.frame.click(25, 25, kLButton);
        // The drag flag is still set after the first click, so the check of !c.opens further down
        // shows that the click which opens the entry also ends the drag.
        EXPECT_TRUE(display->isDragActive());
        rig.clock.advance(c.gap);
        rig.frame.mouseDown(25, 25, kLButton);
        EXPECT_EQ(display->isEntryOpen(), c.opens);
        EXPECT_EQ(display->isDragActive(), !c.opens);
        EXPECT_EQ(rig.panel->contains(display->getTextEdit()), c.opens);
        rig.frame.mouseUp(25, 25, kLButton);
    }

    DisplayRig rig;
    rig.model.preset(20, 0.25f);
    ADisplayValue* display = rig.addValue(20);
    // The handlers are called directly because the distances exceed the 200-row frame. From y 200
    // to 72 is 128 pixels up and adds 0.5 to 0.25, so 256 pixels cover the whole range with the
    // left button.
    display->onMouseDown(5, 200, kLButton);
    display->onMouseDrag(5, 72, kLButton);
    EXPECT_FLOAT_EQ(rig.model.getParameter(20), 0.75f) << "128 pixels up";
    display->onMouseDrag(5, 500, kLButton);
    EXPECT_FLOAT_EQ(rig.model.getParameter(20), 0.0f) << "written values stay in range";
    // Moves past the 500 ms limit; otherwise the next press would count as a second click and open
    // the entry instead of starting a drag.
    rig.clock.advance(600);
    // preset puts the value into the model and parameterChanged tells the display, so both start
    // the fine drag from 0. The right button then travels 1100 - 76 = 1024 pixels.
    rig.model.preset(20, 0.0f);
    display->parameterChanged(20, 0.0f);
    display->onMouseDown(5, 1100, kRButton);
    display->onMouseDrag(5, 76, kRButton);
    EXPECT_FLOAT_EQ(rig.model.getParameter(20), 1.0f) << "1024 pixels fine make one unit";
}

TEST(DisplayValueTest, TheDisplayOwnsItsTextEditAndTakesItOutOfTheTreeAndTheFrame)
{
    DisplayRig rig;
    // Gives the later click at (205, 105) a component to land on, well away from the display.
    auto* other = new ProbeComponent(200, 100, 10, 10);
    rig.panel->add(other);
    ADisplayValue* display = rig.addValue(20);
    rig.frame.click(25, 25, kLButton);
    // The clock is not advanced between the two clicks, so this one falls within the limit and
    // opens the entry.
    rig.frame.click(25, 25, kLButton);
    ASSERT_TRUE(display->isEntryOpen());
    rig.frame.render();
    // The native field takes the display's own rectangle: 20 + 48 = 68 on the right and 20 + 11 =
    // 31 at the bottom.
    CTextEdit* native = display->getTextEdit()->getNativeView();
    EXPECT_TRUE(rig.frame.frame().isChild(native));
    EXPECT_EQ(native->getViewSize(), (CRect {20, 20, 68, 31}));

    rig.frame.click(205, 105, kLButton);
    EXPECT_FALSE(display->isEntryOpen()) << "a click elsewhere closes the entry";
    EXPECT_FALSE(rig.frame.frame().isChild(native));
    EXPECT_FALSE(rig.panel->contains(display->getTextEdit()));

    display->openTextEntry();
    rig.frame.render();
    // Fetched while the display still exists. After the delete, edit and native may point to
    // destroyed objects, so they serve just as addresses to look up and must not be called
    // through.
    ATextEdit* edit = display->getTextEdit();
    rig.panel->removeChild(display);
    delete display;
    EXPECT_FALSE(rig.panel->contains(edit)) << "the open entry leaves the panel with its display";
    EXPECT_FALSE(rig.frame.frame().isChild(native));
}

TEST(ChoiceTest, ChoicesSelectByValueWriteTheChosenValueAndShowColumnsOf24)
{
    // Records the index of the entry, not its value.
    struct Listener : AChoiceListener
    {
        void choiceSelected(AChoice*, int index) override { chosen.push_back(index); }
        std::vector<int> chosen;
    };
    ControlTestRig rig;
    AChoiceList list(kNormalFontSmall, 10, 0, {0, 0, 0, 255}, {127, 127, 127, 255}, nullptr);
    for (int i = 0; i < 30; ++i)
        list.addEntry(("Entry " + std::to_string(i)).c_str(), 10 + i);
    // Set before the choice is built, which picks its first selection from the model. The entries
    // carry the values 10 to 39, so 12 is found at index 2.
    rig.model.preset(190, 12.0f);
    AChoice bound(&list, &rig.model, 190);
    EXPECT_EQ(bound.getSelectedIndex(), 2);
    EXPECT_EQ(bound.getSelectedText(), "Entry 2");

    int breakAfter = -1;
    int count = 0;
    const juce::PopupMenu popup = bound.getMenu()->makePopupMenu();
    // next() has to succeed before getItem may be read. count is the index of the current item, so
    // a break after index 23 closes a column of 24 and leaves 30 - 24 = 6 for the second.
    for (juce::PopupMenu::MenuItemIterator it(popup); it.next(); ++count)
        if (it.getItem().shouldBreakAfter)
            breakAfter = count;
    EXPECT_EQ(count, 30);
    EXPECT_EQ(breakAfter, 23) << "columns of 24 and 6";

    rig.registry.parameterChanged(190, 99.0f);
    EXPECT_EQ(bound.getSelectedIndex(), 0) << "a value without an entry selects the first";

    // Acts out a pick by the user: the menu's value is an entry index, and valueChanged turns
    // index 5 into the entry value 10 + 5 = 15.
    bound.getMenu()->setValue(5);
    bound.valueChanged(bound.getMenu());
    EXPECT_EQ(bound.getSelectedIndex(), 5);
    EXPECT_FLOAT_EQ(rig.model.getParameter(190), 15.0f) << "the entry's value, not clamped: choices carry entry values";
    // 30 is the first index past the end, as the entries run from 0 to 29.
    bound.getMenu()->setValue(30);
    bound.valueChanged(bound.getMenu());
    EXPECT_EQ(bound.getSelectedIndex(), 5) << "an answer outside the list changes nothing";

    // The list is shared by pointer, so shortening it does not reach the choice until rebuildMenu
    // runs. Index 5 no longer exists then and moves to the last entry, 2.
    list.entries.resize(3);
    bound.rebuildMenu();
    EXPECT_EQ(bound.getMenu()->getNbEntries(), 3);
    EXPECT_EQ(bound.getSelectedIndex(), 2) << "the selection stays inside the rebuilt list";

    Listener listener;
    // Built with a listener in place of a parameter, so the pick is reported as an index and no
    // entry value is involved.
    AChoice told(&list, &listener);
    told.getMenu()->setValue(1);
    told.valueChanged(told.getMenu());
    EXPECT_EQ(listener.chosen, (std::vector<int> {1}));
    EXPECT_TRUE(rig.model.callsOf("begin").empty());
}

TEST(ChoiceTest, TheMenuOpensOverTheChoicesOwnRectangleInTheWindow)
{
    // The panel frame lies 27 rows down in the window; a view offset hides the root's top rows.
    ControlTestRig rig;
    AChoiceList list(kNormalFontSmall, 10, 0, {0, 0, 0, 255}, {127, 127, 127, 255}, nullptr);
    list.addEntry("Low", 0);
    list.addEntry("High", 1);
    for (const int offset : {0, 50})
    {
        SCOPED_TRACE(offset);
        // The window height of 227 is the 27 rows above the panel frame plus the root's 200.
        HeadlessFrame window(300, 227, 27);
        auto* root = new SolidPanel(kBlackCColor, 300, 200);
        auto* page = new SolidPanel(kBlackCColor, 200, 120);
        page->setPosition(10, 60);
        root->add(page);
        window.setRoot(root);
        auto* choice = new AChoice(&list, &rig.model, 190);
        choice->setBounds(20, 30, 48, 10);
        page->add(choice);
        // The view shrinks by as many rows as it hides at the top, so its lower edge still meets
        // the end of the root.
        window.aframe().setSize(300, 200 - offset, offset);

        // The choice's top edge in window rows: 117 without an offset, 67 with an offset of 50.
        // Its left edge is 10 + 20 = 30 and its right edge 30 + 48 = 78.
        const int top = 27 + 60 + 30 - offset;
        window.click(35, top + 5, kLButton);
        COptionMenu* menu = choice->getMenu();
        EXPECT_TRUE(menu->isPoppedUp());
        EXPECT_EQ(menu->getViewSize(), (CRect {30, top, 78, top + 10}));
        EXPECT_FALSE(menu->isVisible()) << "the choice draws itself; the native menu only anchors the popup";
        // Closes the popup while the window and the choice still exist; both belong to this pass
        // of the loop.
        window.aframe().closeOptionMenu();
    }
}

TEST(ControlPopupTest, APopupWithASecondParameterIsTallerAndShowsThreeLines)
{
    ControlTestRig rig;
    rig.model.names[10] = "Cutoff";
    rig.model.names[11] = "Resonance";
    rig.model.preset(10, 0.5f);
    rig.model.preset(11, 0.25f);
    struct Case
    {
        int second;
        int height;
        int lines;
    };
    // A second parameter of -1 means there is none. Each text line takes 13 rows, hence 30 + 13 =
    // 43.
    for (const Case& c : {Case {-1, 30, 2}, Case {11, 43, 3}})
    {
        SCOPED_TRACE(c.second);
        AControlPopup popup(&rig.model, 10, c.second, nullptr, nullptr);
        EXPECT_EQ(popup.getWidth(), 192);
        EXPECT_EQ(popup.getHeight(), c.height);
        juce::Image image(juce::Image::ARGB, 192, popup.getHeight(), true);
        CDrawContext context(image);
        popup.draw(&context, 0, 0);
        EXPECT_EQ(pixelOf(image, 0, 0), kBlackCColor);
        EXPECT_EQ(pixelOf(image, 100, c.height - 2), (CColor {224, 208, 160, 255}));
        int lines = 0;
        for (int band = 0; band < 3; ++band)
        {
            bool inked = false;
            // Looks for dark text on the light ground, whose red is 224. The bands start at rows
            // 2, 15 and 28 and are 13 rows high; stopping before height - 1 leaves out the bottom
            // border, which would count as ink. At height 30 the third band is just row 28, so it
            // stays blank.
            for (int y = 2 + 13 * band; y < 15 + 13 * band && y < c.height - 1; ++y)
                for (int x = 4; x < 184; ++x)
                    inked = inked || pixelOf(image, x, y).red < 100;
            lines += inked ? 1 : 0;
        }
        EXPECT_EQ(lines, c.lines);
        if (c.second >= 0)
            writeTestPicture(image, "control-popup-second-parameter");
    }
}
