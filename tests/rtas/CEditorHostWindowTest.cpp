/*
 * Checks where a linker's editor window is placed, how its window class is shared and what a
 * failed opening leaves behind, against a fake window system. Each test gives the plug-in window a
 * client size, opens editors through openEditor and reads back what the fake and the synthesizer's
 * journal recorded. The count of class users spans linkers, so the exact counts hold only if
 * earlier editors have been closed.
 */
#include "platform/ptsdk/CDAEError.h"
#include "rtas/CVST2HostLinker.h"
#include "tests/rtas/FakeSynthJournal.h"
#include "tests/rtas/WrapperTestSupport.h"

#include <gtest/gtest.h>

using rtastest::FakeWindowSystem;

namespace
{

// The fake synthesizer's editor: top 5, left 10, bottom 305, right 410 (400 x 300).
constexpr ptsdk::NativeWindow kPluginWindow = 0x10;

std::unique_ptr<CVST2HostLinker> newLinker()
{
    return std::make_unique<CVST2HostLinker>(rtastest::synthPathIn(rtastest::fakeSynthFolder("recording")), nullptr);
}

// Turns the exception of a failed opening into its code so that a test can compare it; 0 means
// that the editor opened. An exception of another type passes through to the test.
int32_t openingError(CVST2HostLinker& linker, ptsdk::ViewPort& port)
{
    try
    {
        linker.openEditor(&port);
    }
    catch (const CDAEError& error)
    {
        return error.GetErrorCode();
    }
    return 0;
}

} // namespace

// The editor sits at the bottom of the plug-in window: at its own left when exactly as wide as
// the window, else centred (negative when wider).
TEST(CEditorHostWindow, PlacesTheEditorAtTheBottomCentredOrAtItsLeft)
{
    struct Case
    {
        const char* label;
        int32_t clientWidth;
        int32_t clientHeight;
        int32_t x;
        int32_t y;
    };
    // With unequal widths x is (client width - 400) / 2: (600 - 400) / 2 = 100 and (300 - 400) / 2
    // = -50. y is the client height less 300, so 500 gives 200.
    const Case cases[] = {
        {"as wide as the window", 400, 300, 10, 0},
        {"narrower than the window", 600, 500, 100, 200},
        {"wider than the window", 300, 320, -50, 20},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        rtastest::FakePlatform platform;
        platform.windows.setClientSize(kPluginWindow, c.clientWidth, c.clientHeight);
        ptsdk::ViewPort port {kPluginWindow};
        auto linker = newLinker();
        linker->openEditor(&port);

        // Fatal, because the next line dereferences begin(), which needs an entry.
        ASSERT_EQ(platform.windows.getWindows().size(), 1u);
        const auto& [handle, window] = *platform.windows.getWindows().begin();
        EXPECT_EQ(window.spec.x, c.x);
        EXPECT_EQ(window.spec.y, c.y);
        EXPECT_EQ(window.spec.width, 400);
        EXPECT_EQ(window.spec.height, 300);
        EXPECT_EQ(window.spec.y + window.spec.height, c.clientHeight);
        EXPECT_EQ(window.className, "TemplateLocal");
        EXPECT_EQ(window.title, "Window");
        EXPECT_EQ(window.spec.style, ptsdk::kStyleChild | ptsdk::kStyleVisible | ptsdk::kStyleClipChildren);
        EXPECT_EQ(window.spec.extendedStyle, ptsdk::kExStyleLeft);
        EXPECT_EQ(window.spec.parent, kPluginWindow);
        EXPECT_EQ(window.spec.instance, FakeWindowSystem::kInstance);
        EXPECT_EQ(window.userData, reinterpret_cast<intptr_t>(linker.get()));
        EXPECT_EQ(window.showCommand, ptsdk::kShowNormal);
        EXPECT_TRUE(window.updated && window.onTop);
        EXPECT_NE(platform.windows.getStyle(kPluginWindow) & ptsdk::kStyleClipChildren, 0u);

        const auto opened = FakeSynthJournal::dispatcherCalls(vst::effEditOpen);
        ASSERT_EQ(opened.size(), 1u);
        // The synthesizer must be handed the new child window, not the plug-in window that came in
        // through the port.
        EXPECT_EQ(opened[0].pointer, (intptr_t)handle);
        // handle and window refer to the fake's own entry, so they are used only up to here:
        // destroying the linker removes its window.
        linker.reset();
    }
}

TEST(CEditorHostWindow, RegistersItsClassOnceWhileAnyEditorIsOpen)
{
    rtastest::FakePlatform platform;
    platform.windows.setClientSize(kPluginWindow, 400, 300);
    ptsdk::ViewPort port {kPluginWindow};
    auto first = newLinker();
    auto second = newLinker();

    first->openEditor(&port);
    second->openEditor(&port);
    EXPECT_EQ(platform.windows.getRegistrations(), 1);
    EXPECT_EQ(CEditorHostWindow::getClassUsers(), 2);

    // The users fall from 2 to 1, so the class has to stay for the second editor; the next close
    // brings them to 0.
    first->closeEditor();
    EXPECT_TRUE(platform.windows.isClassRegistered("TemplateLocal"));
    second->closeEditor();
    EXPECT_FALSE(platform.windows.isClassRegistered("TemplateLocal"));
    EXPECT_EQ(platform.windows.getUnregistrations(), 1);

    // Opening after the last user has left registers the class anew, which takes the running total
    // from 1 to 2.
    first->openEditor(&port);
    EXPECT_EQ(platform.windows.getRegistrations(), 2);
    first->closeEditor();
    // The first linker closed its editor twice and the second once.
    EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effEditClose).size(), 3u);
}

// A class that cannot be registered, or a child that cannot be made, fails the opening with the
// window system's code; the synthesizer's editor is not opened and no class user is left behind.
TEST(CEditorHostWindow, AWindowSystemFailureFailsTheOpeningWithItsCode)
{
    struct Case
    {
        const char* label;
        bool failRegistration;
    };
    for (const Case& c : {Case {"registration", true}, Case {"creation", false}})
    {
        SCOPED_TRACE(c.label);
        rtastest::FakePlatform platform;
        platform.windows.setClientSize(kPluginWindow, 400, 300);
        if (c.failRegistration)
            platform.windows.failRegistration(8);
        else
            platform.windows.failCreation(1407);
        ptsdk::ViewPort port {kPluginWindow};
        auto linker = newLinker();

        EXPECT_EQ(openingError(*linker, port), c.failRegistration ? 8 : 1407);
        EXPECT_FALSE(linker->isEditorOpen());
        EXPECT_TRUE(FakeSynthJournal::dispatcherCalls(vst::effEditOpen).empty());
        // In the creation case this also shows that a class registered for the failed child does
        // not outlive it.
        EXPECT_EQ(CEditorHostWindow::getClassUsers(), 0);
        EXPECT_FALSE(platform.windows.isClassRegistered("TemplateLocal"));
    }
}
