/*
 * Exercises the pages of the tabbed panel one at a time, each alone on a small headless frame.
 * TabPageRig puts a page over real looks and a fake model: a click goes through the frame to the
 * page, the page writes to the model, and the model journals the write and echoes it to the looks,
 * which bring the page up to date. The tests then compare the journal with the state the page
 * shows. The last test uses the bridges of an open editor instead and writes a picture of each
 * page.
 */
#include "engine/MatrixNames.h"
#include "gui/editor/AudioMatrix.h"
#include "gui/editor/EffectTab.h"
#include "gui/editor/MatrixHighlight.h"
#include "gui/editor/MatrixLine.h"
#include "gui/editor/ModulationMatrix.h"
#include "gui/editor/PlayModeTab.h"
#include "gui/editor/TabPagesLayout.h"
#include "gui/editor/VanthorGuiInterface.h"
#include "gui/editor/VanthorInterface.h"
#include "gui/framework/AButton.h"
#include "gui/framework/BitmapCache.h"
#include "platform/vstgui/CButtonState.h"
#include "tests/gui/editor/EditorTestSupport.h"
#include "tests/gui/support/FakeClock.h"
#include "tests/gui/support/FakeModel.h"
#include "tests/gui/support/HeadlessFrame.h"
#include "tests/gui/support/ProbeComponent.h"

#include <gtest/gtest.h>

#include <vector>

using plugintest::HostedInstance;
using plugintest::ScratchFolders;

namespace
{

// The fake model with the integer parameters of the matrix lines: every write is journaled and
// echoed to the looks, as the plug-in does.
class MaskModel : public FakeModel
{
public:
    using FakeModel::FakeModel;

    void setIntParameter(int index, int value) override
    {
        intWrites.push_back({index, value});
        // Stored before the echo, so anything that reads the parameter back while being notified
        // already gets the new value.
        ints[index] = value;
        getGuiInterface()->intParameterChanged(index, value);
    }
    // An index that was never written reads as 0; looking it up with count first keeps the read
    // from adding an entry to the map.
    int getIntParameter(int index) override { return ints.count(index) != 0 ? ints[index] : 0; }

    struct Write
    {
        int index;
        int value;
        // Lets whole journals be compared as vectors, in order and with nothing left over.
        bool operator==(const Write&) const = default;
    };
    // Tests may fill this directly to set a starting value; that leaves no journal entry and sends
    // no echo.
    std::map<int, int> ints;
    std::vector<Write> intWrites;
};

// A page on a frame of its size, over the instrument's looks and the mask model.
template <typename Page>
struct TabPageRig
{
    // The extra arguments go to the page's constructor after the model and the looks.
    template <typename... Args>
    explicit TabPageRig(Args... args)
    {
        // Registered before the page is built and given up only after it is deleted, so the page's
        // whole life falls within one use of the cache.
        BitmapCache::addUser();
        page = new Page(&model, &looks, args...);
        // The root has the page's own size, and the frame starts at 0, 0, so the tests can click
        // in page coordinates.
        auto* root = new SolidPanel(kBlackCColor, page->getWidth(), page->getHeight(), &model, &looks);
        root->add(page);
        frame.setRoot(root);
    }
    ~TabPageRig()
    {
        // Frame and root outlive the page, since members are destroyed after this body has run.
        // The page is therefore taken out of its parent before it is deleted.
        page->getParentPanel()->remove(page);
        delete page;
        BitmapCache::removeUser();
    }

    // The order counts: the model is given the address of the looks, and the frame the addresses
    // of both.
    VanthorGuiInterface looks;
    MaskModel model {&looks};
    HeadlessFrame frame {434, 208, 0, &model, &looks};
    Page* page;
};

// Clicks the cell of a row and column of the matrix page (page coordinates).
void clickCell(HeadlessFrame& frame, int row, int column)
{
    using L = TabPagesLayout;
    // The added 6 and 5 aim at about the middle of a cell, which the tests below reckon as 13 wide
    // and 11 high.
    frame.click(L::kLineX + L::kCellWidth * column + 6, L::kLineY + L::kCellHeight * row + 5, kLButton);
}

} // namespace

TEST(ModulationMatrixTest, AClickOnAnAllowedCellWritesTheMaskWithItsBitFlippedAndADisallowedCellChangesNothing)
{
    TabPageRig<ModulationMatrix> rig(1011, TabPagesLayout::kHybridRows, TabPagesLayout::kHybridColumns);
    rig.page->buildRows();
    // Sets the value in the model and then tells the looks, as a write would, but without a
    // journal entry. Index 197 is 194 plus row 3.
    rig.model.ints[197] = 0b1000;
    rig.looks.intParameterChanged(197, 0b1000);
    ASSERT_EQ(rig.page->getLine(3)->getMask(), 0b1000);

    // The first click clears bit 3 (0b1000 ^ 0b1000 = 0) and the second sets it again. The second
    // result is right only if the line works from the mask the first click left behind.
    clickCell(rig.frame, 3, 3);
    clickCell(rig.frame, 3, 3);
    using W = MaskModel::Write;
    EXPECT_EQ(rig.model.intWrites, (std::vector<W> {{197, 0}, {197, 0b1000}})) << "setIntParameter(194 + row, mask ^ bit)";

    // Row 3 may not use column 9; row 7 (mod wheel) may not use column 0.
    rig.model.intWrites.clear();
    clickCell(rig.frame, 3, 9);
    clickCell(rig.frame, 7, 0);
    EXPECT_TRUE(rig.model.intWrites.empty());
    EXPECT_EQ(rig.page->getLine(3)->getMask(), 0b1000);
    EXPECT_TRUE(rig.page->getLine(3)->onMouseDown(9 * 13 + 2, 5, kLButton)) << "a disallowed cell is still consumed";
    // 24 x 13 + 2 = 314 lies beyond columns 0 to 23, which end at 311, so the line refuses the
    // press.
    EXPECT_FALSE(rig.page->getLine(3)->onMouseDown(24 * 13 + 2, 5, kLButton)) << "right of the last column";
}

TEST(ModulationMatrixTest, EachRowOffersExactlyItsAllowedColumns)
{
    struct Case
    {
        int rows;
        int columns;
        int row;
        std::vector<int> allowed;
    };
    // Row 4 appears in both sizes: with 15 columns it offers 4, 5, 6 and 14, and with 24 the same
    // ones plus those from 15 up.
    const Case cases[] = {
        {8, 15, 4, {4, 5, 6, 14}},
        {8, 15, 7, {6, 8, 9, 10, 11, 14}},
        {11, 24, 4, {4, 5, 6, 14, 15, 16, 17, 18, 22}},
        {11, 24, 9, {0, 1, 2, 3, 4, 5, 6, 14}},
        {11, 24, 8, {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11, 12, 14, 21, 23}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.rows << " rows, row " << c.row);
        TabPageRig<ModulationMatrix> rig(c.rows == 8 ? 1013 : 1011, c.rows, c.columns);
        rig.page->buildRows();
        std::vector<int> accepted;
        for (int column = 0; column < c.columns; ++column)
        {
            // Cleared before each click, so a write found afterwards belongs to this column and
            // marks it as allowed.
            rig.model.intWrites.clear();
            clickCell(rig.frame, c.row, column);
            if (!rig.model.intWrites.empty())
                accepted.push_back(column);
        }
        EXPECT_EQ(accepted, c.allowed);
    }
}

TEST(ModulationMatrixTest, CellsFollowTheEchoAndTheCrosshairFollowsThePointer)
{
    TabPageRig<ModulationMatrix> rig(1013, TabPagesLayout::kVsRows, TabPagesLayout::kVsColumns);
    rig.page->buildRows();
    // A plain copy of a juce::Image shares its pixels, so a deep copy is kept before the frame is
    // drawn again.
    const juce::Image before = rig.frame.render().createCopy();
    // Index 198 is 194 plus row 4, and the set bit is column 5. The cell's box starts at 139, 120,
    // so the pixel compared below, 142, 123, is its middle.
    rig.looks.intParameterChanged(198, 1 << 5);
    const juce::Image lit = rig.frame.render().createCopy();
    // Row 4, column 5: the cell's box at (71 + 3 + 65, 74 + 44 + 2), 7 x 7.
    EXPECT_NE(pixelOf(before, 142, 123), pixelOf(lit, 142, 123));
    EXPECT_EQ(rig.page->getLine(4)->getMask(), 1 << 5);

    MatrixHighlight* highlight = rig.page->getHighlight();
    struct Hover
    {
        int x;
        int y;
        int column;
        int row;
    };
    // The cells start 3 to the right and 7 down in the highlight's own coordinates: x 30 gives (30
    // - 3) / 13 = 2 and y 52 gives (52 - 7) / 11 = 4. Points left of or above the first cell count
    // as column 0 and row 0, not as outside.
    for (const Hover& h : {Hover {3 + 13 * 2 + 1, 7 + 11 * 4 + 1, 2, 4}, Hover {10, 3, 0, 0}, Hover {0, 0, 0, 0}})
    {
        highlight->onMouseHover(h.x, h.y, 0);
        EXPECT_EQ(highlight->getColumn(), h.column);
        EXPECT_EQ(highlight->getRow(), h.row) << "the header strip above the first row highlights row 0";
    }
    // The same cell reached through the frame: the highlight sits at 68, 67 on the page, so the
    // pointer goes to 103, 123.
    rig.frame.mouseMove(68 + 3 + 13 * 2 + 6, 67 + 7 + 11 * 4 + 5, 0);
    const juce::Image crossed = rig.frame.render().createCopy();
    EXPECT_EQ(pixelOf(crossed, 68 + 3 + 26 + 6, 67 + 2), (CColor {226, 112, 53, 255})) << "vertical line in the column";
    highlight->onMouseExit(0, 0, 0);
    EXPECT_EQ(highlight->getColumn(), -1);
    EXPECT_EQ(highlight->getRow(), -1);
}

TEST(EffectTabTest, TheChorusTypeValueSelectsItsButtonAndAButtonStoresItsThird)
{
    struct Case
    {
        float value;
        int entry;
    };
    TabPageRig<EffectTab> rig(false);
    const auto& buttons = rig.page->getChorusTypes().getButtons();
    ASSERT_EQ(buttons.size(), 3u);
    // A value goes to the nearest third: 0.3 x 3 = 0.9 selects entry 1, where cutting off the
    // fraction would give 0.
    for (const Case& c : {Case {0.0f, 0}, Case {1.0f / 3.0f, 1}, Case {2.0f / 3.0f, 2}, Case {0.3f, 1}})
    {
        rig.looks.parameterChanged(131, c.value);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(buttons[i]->getState(), i == c.entry ? 1 : 0) << c.value;
    }
    EXPECT_TRUE(rig.model.journal.empty()) << "showing the value writes nothing";
    // Hits the third button, which has to store 2/3.
    rig.frame.click(125 + 3, 136 + 3, kLButton);
    ASSERT_EQ(rig.model.callsOf("set").size(), 1u);
    EXPECT_EQ(rig.model.callsOf("set")[0].index, 131);
    EXPECT_FLOAT_EQ(rig.model.callsOf("set")[0].value, 0.6666667f);
}

TEST(PlayModeTabTest, TheGlideButtonStepsTheThreePositionsRound)
{
    struct Case
    {
        float before;
        float after;
    };
    // A value within a third counts as that position, and the result is the middle of the next:
    // 0.4 lies in the second third and gives 5/6, 0.7 lies in the last and wraps to 1/6. Exactly
    // 1.0 is the exception: it goes on to 1/2, as the first position does.
    for (const Case& c : {Case {0.0f, 0.5f}, Case {1.0f, 0.5f}, Case {0.4f, 5.0f / 6.0f}, Case {0.7f, 1.0f / 6.0f},
                          Case {1.0f / 6.0f, 0.5f}, Case {0.5f, 5.0f / 6.0f}, Case {5.0f / 6.0f, 1.0f / 6.0f}})
        EXPECT_NEAR(PlayModeTab::nextGlideMode(c.before), c.after, 1e-6f) << c.before;

    TabPageRig<PlayModeTab> rig;
    rig.model.preset(139, 0.4f);
    rig.frame.click(278 + 3, 136 + 3, kLButton);
    ASSERT_EQ(rig.model.callsOf("set").size(), 1u);
    EXPECT_EQ(rig.model.callsOf("set")[0].index, 139);
    EXPECT_NEAR(rig.model.callsOf("set")[0].value, 5.0f / 6.0f, 1e-6f);
}

TEST(AudioMatrixTest, ChoicesAndSwitchesSitOnTheirParameters)
{
    TabPageRig<AudioMatrix> rig;
    rig.looks.parameterChanged(165, 1.0f);
    rig.frame.click(290 + 4, 87 + 4, kLButton);
    // Fatal, because back() must not be called on an empty list.
    ASSERT_FALSE(rig.model.callsOf("set").empty());
    EXPECT_EQ(rig.model.callsOf("set").back().index, 165);
    EXPECT_EQ(rig.page->getWidth(), 434);
    EXPECT_EQ(rig.page->getHeight(), 208);
}

// Each page over a real preset of the demo library, through the editor's own bridges, for review.
TEST(TabPagesTest, EveryPageDrawsAPresetOfTheLibrary)
{
    // The library has to be written before the instance is built, so the folders come first.
    ScratchFolders folders;
    writeDemoLibrary(folders);
    FakeClock clock;
    HostedInstance instance;
    VanthorV& plugin = instance.plugin();
    plugin.selectPresetAt(0, 2, 3, true);
    plugin.setParameter(156, 1.0f);
    // Shifting the pattern gives each line different cells, and the allowed mask removes those its
    // row may not use. 0x12345 has bits 0, 2, 6, 8, 9, 13 and 16; moved up by 4 for row 4, only 4,
    // 6 and 17 are among that row's allowed columns.
    for (int line = 0; line < 11; ++line)
        plugin.setIntParameter(194 + line, TabPagesLayout::kAllowedMasks[line] & (0x12345 << line));
    ASSERT_EQ(instance.host.dispatch(vst::effEditOpen, 0, 0, nullptr), 1);
    VanthorEditor& editor = editorOf(instance);
    InstrumentInterface* model = editor.getParameterBridge();
    GuiInterface* looks = editor.getGuiInterface();
    struct Shot
    {
        const char* name;
        APanel* page;
    };
    auto* vsMatrix = new ModulationMatrix(model, looks, 1013, TabPagesLayout::kVsRows, TabPagesLayout::kVsColumns);
    vsMatrix->buildRows();
    auto* hybridMatrix = new ModulationMatrix(model, looks, 1011, TabPagesLayout::kHybridRows, TabPagesLayout::kHybridColumns);
    hybridMatrix->buildRows();
    // All five pages are created before the first is drawn; each is deleted at the end of its own
    // round.
    const Shot shots[] = {{"page-matrix-vs", vsMatrix},
                          {"page-matrix-hybrid", hybridMatrix},
                          {"page-routing", new AudioMatrix(model, looks)},
                          {"page-effects", new EffectTab(model, looks, false)},
                          {"page-play-mode", new PlayModeTab(model, looks)}};
    for (const Shot& shot : shots)
    {
        SCOPED_TRACE(shot.name);
        HeadlessFrame frame(434, 208, 0, model, looks);
        auto* root = new SolidPanel(kBlackCColor, 434, 208, model, looks);
        root->add(shot.page);
        frame.setRoot(root);
        // A reference is enough here, since the frame draws once and lives until the end of the
        // round.
        const juce::Image& image = frame.render();
        writeTestPicture(image, shot.name);
        EXPECT_NE(pixelOf(image, 200, 30), kBlackCColor) << "the page's picture is drawn";
        // Taken out before it is deleted, so the root is not left holding a dead page when the
        // frame goes.
        root->remove(shot.page);
        delete shot.page;
    }
    // Closed only now that the pages using the editor's model and looks are gone.
    instance.host.dispatch(vst::effEditClose);
}
