/*
 * Drives the controls through a headless frame, with no window or user. Mouse presses go in
 * through the frame, which passes them to the view under the pointer, and the outcome is read from
 * the reports a listener collected or from pixels of the rendered frame. Views are made with new
 * and handed to the frame by addView, and the fixture lets go of the frame at the end. Menu
 * choices are made by calling the menu directly, in place of a user picking from the popup.
 */
#include "platform/vstgui/AEffGUIEditor.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CControlListener.h"
#include "platform/vstgui/CFrame.h"
#include "platform/vstgui/CKickButton.h"
#include "platform/vstgui/CMovieBitmap.h"
#include "platform/vstgui/COnOffButton.h"
#include "platform/vstgui/COptionMenu.h"
#include "platform/vstgui/CTextEdit.h"
#include "tests/gui/support/HeadlessFrame.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace
{

// Remembers every report: the control, its tag and its value at the time.
struct ListenerLog : CControlListener
{
    // Tag and value are copied during the call, because the control's value may have moved on by
    // the time a test looks.
    struct Report
    {
        CControl* control;
        long tag;
        float value;
    };

    void valueChanged(CControl* control) override { reports.push_back({control, control->getTag(), control->getValue()}); }

    std::vector<Report> reports;
};

// Frames stacked vertically, each filled with its own grey level 10, 20, 30, ...
CBitmap* greyStrip(int width, int frameHeight, int frames)
{
    // The pixels start out uncleared; the loop below fills each row, so none is left undefined.
    juce::Image image(juce::Image::ARGB, width, frameHeight * frames, false);
    // Frame 1 is cleared to 20 / 255, which reads back as a channel value of 20.
    for (int f = 0; f < frames; ++f)
        image.clear({0, f * frameHeight, width, frameHeight}, juce::Colour::greyLevel((float)(10 * (f + 1)) / 255.0f));
    // The caller owns this reference and has to forget() it once the controls have theirs.
    return new CBitmap(image);
}

int greyAt(CFrame* frame, int x, int y)
{
    // Renders anew on each call, so it shows the state of the moment. In a grey pixel the red
    // channel stands for all three.
    return frame->render().getPixelAt(x, y).getRed();
}

struct ControlsTest : ::testing::Test
{
    // Declared first, so JUCE is running before the frame is made and is shut down after the
    // destructor body has let go of it.
    juce::ScopedJuceInitialiser_GUI juce;
    CFrame* frame = new CFrame({0, 0, 100, 60}, nullptr, nullptr);
    ListenerLog listener;

    ~ControlsTest() override { frame->forget(); }

    void click(int x, int y, long buttons)
    {
        CPoint where {x, y};
        frame->onMouseDown(where, buttons);
        frame->onMouseUp(where, buttons);
    }
};

} // namespace

TEST_F(ControlsTest, KickButtonReportsPressAndReleaseOnOffTogglesMovieShowsItsValue)
{
    CBitmap* strip = greyStrip(10, 10, 2);
    auto* kick = new CKickButton({0, 0, 10, 10}, &listener, 5000, 10, strip);
    auto* onOff = new COnOffButton({20, 0, 30, 10}, &listener, 130, strip);
    CBitmap* movieStrip = greyStrip(10, 10, 3);
    auto* movie = new CMovieBitmap({40, 0, 50, 10}, &listener, 5012, 3, 10, movieStrip);
    // The controls go on drawing from the strips after this, through references of their own.
    strip->forget();
    movieStrip->forget();
    frame->addView(kick);
    frame->addView(onOff);
    frame->addView(movie);

    CPoint on {5, 5};
    // Press and release are sent separately here, so that the picture can be read while the button
    // is down.
    frame->onMouseDown(on, kLButton);
    EXPECT_EQ(greyAt(frame, 5, 5), 20) << "pressed shows frame 1";
    frame->onMouseUp(on, kLButton);
    EXPECT_EQ(greyAt(frame, 5, 5), 10);
    click(25, 5, kLButton);
    click(25, 5, kLButton);
    click(45, 5, kLButton);
    // Two from the kick button, press and release, and one from each of the two clicks on the
    // on-off button; the click at x = 45 adds none.
    ASSERT_EQ(listener.reports.size(), 4u) << "the movie takes no mouse";
    EXPECT_EQ(listener.reports[0].tag, 5000);
    EXPECT_EQ(listener.reports[0].value, 1.0f);
    EXPECT_EQ(listener.reports[1].value, 0.0f);
    EXPECT_EQ(listener.reports[2].tag, 130);
    EXPECT_EQ(listener.reports[2].value, 1.0f);
    EXPECT_EQ(listener.reports[3].value, 0.0f);

    movie->setValue(1.0f);
    movie->invalid();
    // Of three frames, value 1 shows the last, grey 30, and 0.5 the middle one, grey 20.
    EXPECT_EQ(greyAt(frame, 45, 5), 30);
    movie->setValue(0.5f);
    movie->invalid();
    EXPECT_EQ(greyAt(frame, 45, 5), 20);
}

TEST_F(ControlsTest, OptionMenuTellsTheMenuThatHoldsTheChosenEntryWithItsIndexThere)
{
    ListenerLog subListener;
    auto* menu = new COptionMenu({0, 0, 40, 20}, &listener, 206, nullptr, nullptr, 3073);
    // One sub-menu has a listener of its own and the other has none, to tell apart the two ways a
    // choice is reported.
    auto* ownListener = new COptionMenu({}, &subListener, 207);
    auto* borrowed = new COptionMenu({}, nullptr, 208);
    menu->addEntry("Factory");
    menu->addEntry("-");
    menu->addEntry(ownListener, "Bank A");
    menu->addEntry(borrowed, "Bank B");
    ownListener->addEntry("Sub 1");
    ownListener->addEntry("-");
    ownListener->addEntry("Sub 2");
    borrowed->addEntry("Other");
    // The top menu has taken both sub-menus by now, so the test drops its own references and still
    // uses them through it.
    ownListener->forget();
    borrowed->forget();
    frame->addView(menu);
    EXPECT_EQ(menu->getNbEntries(), 4) << "separators count as entries";

    click(10, 10, kLButton);
    EXPECT_TRUE(menu->isPoppedUp());
    // Sub-menus are looked up by entry index: the separator is entry 1, which makes Bank A entry
    // 2.
    menu->chooseEntry(menu->getSubMenu(2), 2);
    EXPECT_FALSE(menu->isPoppedUp());
    ASSERT_EQ(subListener.reports.size(), 1u);
    EXPECT_EQ(subListener.reports[0].tag, 207);
    EXPECT_EQ(subListener.reports[0].value, 2.0f) << "Sub 2 is entry 2: the separator counts";

    menu->takeFocus();
    menu->chooseEntry(menu->getSubMenu(3), 0);
    ASSERT_EQ(listener.reports.size(), 1u) << "a sub-menu without a listener reports to the top menu's";
    // The report goes to the top menu's listener but names the sub-menu, whose tag is 208.
    EXPECT_EQ(listener.reports[0].tag, 208);

    menu->takeFocus();
    // Entry 1 is the separator, and 9 is past the four entries.
    menu->chooseEntry(menu, 1);
    menu->chooseEntry(menu, 9);
    EXPECT_EQ(listener.reports.size(), 1u) << "a separator or an index outside the menu is no choice";

    menu->chooseEntry(menu, 0);
    EXPECT_EQ(menu->getCurrent(), 0);
    menu->removeAllEntry();
    EXPECT_EQ(menu->getNbEntries(), 0);
}

TEST_F(ControlsTest, OptionMenuPopupHasTicksSeparatorsSubMenusAndColumnsOf24)
{
    ListenerLog subListener;
    auto* menu = new COptionMenu({0, 0, 12, 24}, &listener, 99001, nullptr, nullptr, 3073);
    menu->setNbItemsPerColumn(24);
    // Entry 3 is the separator, so these 30 and the sub-menu entry added later make 31.
    for (int i = 0; i < 30; ++i)
        menu->addEntry(i == 3 ? "-" : ("Config " + std::to_string(i)).c_str());
    auto* sub = new COptionMenu({}, &subListener, 207);
    sub->addEntry("Sub 0");
    sub->addEntry("Sub 1");
    menu->addEntry(sub, "Bank");
    sub->forget();
    menu->setCurrent(2);
    menu->checkEntry(5, true);
    frame->addView(menu);

    const juce::PopupMenu popup = menu->makePopupMenu();
    std::vector<std::string> texts;
    std::vector<int> ticked;
    int separators = 0;
    int breakAfter = -1;
    int position = 0;
    const juce::PopupMenu::Item* bank = nullptr;
    // The iterator also stops at separators, so position equals the entry index that setCurrent
    // and checkEntry use.
    for (juce::PopupMenu::MenuItemIterator it(popup); it.next(); ++position)
    {
        const juce::PopupMenu::Item& item = it.getItem();
        separators += item.isSeparator ? 1 : 0;
        if (item.isTicked)
            ticked.push_back(position);
        if (item.shouldBreakAfter)
            breakAfter = position;
        // Points into popup, which stays alive and unchanged to the end of the test.
        if (item.subMenu != nullptr)
            bank = &item;
        texts.push_back(item.text.toStdString());
    }
    EXPECT_EQ(texts.size(), 31u);
    EXPECT_EQ(separators, 1) << "\"-\" is a separator, and still an entry";
    EXPECT_EQ(ticked, (std::vector<int> {2, 5})) << "the current entry and the checked one";
    // Positions count from 0, so a break after 23 leaves 24 entries in the first column.
    EXPECT_EQ(breakAfter, 23) << "24 entries in the first column";
    ASSERT_NE(bank, nullptr);
    EXPECT_EQ(bank->text, "Bank");

    // Choosing the second item of the sub-menu reports to the sub-menu with its index there.
    int subItemId = 0;
    // The item's id is looked up by its text, so the test does not depend on how makePopupMenu
    // numbers its items.
    for (juce::PopupMenu::MenuItemIterator it(*bank->subMenu); it.next();)
        if (it.getItem().text == "Sub 1")
            subItemId = it.getItem().itemID;
    menu->takeFocus();
    menu->popupResult(subItemId);
    ASSERT_EQ(subListener.reports.size(), 1u);
    EXPECT_EQ(subListener.reports[0].tag, 207);
    EXPECT_EQ(subListener.reports[0].value, 1.0f);
    menu->takeFocus();
    // 0 is the result JUCE gives for a popup that was closed without a choice.
    menu->popupResult(0);
    EXPECT_FALSE(menu->isPoppedUp());
    // Neither the sub-menu's choice nor the dismissal may reach the top menu's listener.
    EXPECT_TRUE(listener.reports.empty());
}

TEST_F(ControlsTest, OptionMenuDrawsTheCurrentTextOnlyInItsTextStyle)
{
    for (const auto& [style, drawsText] : {std::pair {0L, true}, std::pair {2048L, false}, std::pair {3073L, false}})
    {
        SCOPED_TRACE(style);
        auto* menu = new COptionMenu({0, 0, 60, 20}, &listener, 193, nullptr, nullptr, style);
        menu->addEntry("All");
        menu->addEntry("16");
        menu->setCurrent(1);
        menu->setFontColor(kWhiteCColor);
        frame->addView(menu);
        // Counts bright pixels: the font is white, so one is enough to show that the text was
        // drawn.
        int lit = 0;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 60; ++x)
                lit += frame->render().getPixelAt(x, y).getBrightness() > 0.5f ? 1 : 0;
        EXPECT_EQ(lit > 0, drawsText);
        // Taken out before the next style, so that each menu is drawn alone.
        frame->removeView(menu, true);
    }
}

TEST_F(ControlsTest, TextEditEditsOnlyWhileFocusedCommitsOnReturnAndCancelsOtherwise)
{
    auto* edit = new CTextEdit({0, 0, 80, 18}, &listener, 5001, "Bank");
    frame->addView(edit);
    EXPECT_EQ(edit->getPlatformControl(), nullptr);

    struct Case
    {
        const char* label;
        std::function<void(juce::TextEditor&)> finish;
        const char* kept;
        // The running total and not the reports of this row: the first row adds one and the others
        // must add none.
        size_t reports;
    };
    const Case cases[] = {
        {"return", [](juce::TextEditor& e) { e.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)); }, "Pads", 1},
        {"escape", [](juce::TextEditor& e) { e.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)); }, "Pads", 1},
        {"focus moves", [this](juce::TextEditor&) { frame->setFocusView(nullptr); }, "Pads", 1},
        {"click elsewhere", [this](juce::TextEditor&) { click(90, 50, kLButton); }, "Pads", 1},
    };
    // The rows share one control and their order matters: the text that Return commits in the
    // first must survive the other three.
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        click(10, 9, kLButton);
        juce::TextEditor* platform = edit->getPlatformControl();
        ASSERT_NE(platform, nullptr);
        EXPECT_EQ(frame->getFocusView(), edit);
        // Rows that cancel type a different text, so a wrong commit would show up as "Lost".
        platform->setText(juce::String(c.label == std::string("return") ? "Pads" : "Lost"));
        // The reference is good only for this step; afterwards the control is expected to have no
        // editor.
        c.finish(*platform);
        // The JUCE editor answers Return and Escape through its message queue.
        AEffGUIEditor::pumpMessages();
        EXPECT_FALSE(edit->isEditing());
        EXPECT_EQ(edit->getPlatformControl(), nullptr);
        EXPECT_EQ(edit->getText(), c.kept);
        EXPECT_EQ(listener.reports.size(), c.reports);
    }
    char buffer[256];
    // This form of getText is not told the size of the buffer, so the caller has to provide enough
    // room.
    edit->getText(buffer);
    EXPECT_STREQ(buffer, "Pads");
}
