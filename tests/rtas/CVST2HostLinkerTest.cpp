/*
 * Exercises the linker on its own, without an insert: loading the synthesizer, reading its
 * identity, answering its host callbacks and taking it down again. Variants of the fake
 * synthesizer, chosen by folder, provoke the failures. Most evidence comes from the shared
 * journal, which the synthesizer writes in call order, so a test clears it at the point from which
 * it wants to count. The second constructor argument is nullptr throughout, which leaves the
 * linker without an insert.
 */
#include "platform/ptsdk/CDAEError.h"
#include "rtas/CVST2HostLinker.h"
#include "rtas/VSTHostCallback.h"
#include "tests/rtas/FakeSynthJournal.h"
#include "tests/rtas/WrapperTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using rtastest::fakeSynthFolder;
using rtastest::synthPathIn;

namespace
{

// Loads the synthesizer only to learn the outcome. A linker that does load is destroyed at the end
// of the try block, so nothing stays loaded when kNoErr is returned.
int32_t loadingError(const std::string& folder)
{
    try
    {
        CVST2HostLinker linker(synthPathIn(folder), nullptr);
    }
    catch (const CDAEError& error)
    {
        return error.GetErrorCode();
    }
    return ptsdk::kNoErr;
}

// Gives the timeline's size when the line is absent, so a caller must rule that out before
// trusting an order. Whole lines are compared: "dispatch 1" does not match "dispatch 15".
size_t positionOf(const std::vector<std::string>& timeline, const std::string& line)
{
    return (size_t)(std::find(timeline.begin(), timeline.end(), line) - timeline.begin());
}

// What the host callback answers when the effect has no insert that is ready: the version and the
// host's name, and 0 for everything else.
void expectAnswersOfAHostWithoutInsert(const std::vector<FakeSynthCall>& answers)
{
    // Without this an empty list would pass, since the loop would check nothing.
    ASSERT_FALSE(answers.empty());
    for (const FakeSynthCall& call : answers)
    {
        SCOPED_TRACE("opcode " + std::to_string(call.opcode));
        switch (call.opcode)
        {
        case vst::audioMasterVersion:
            EXPECT_EQ(call.answer, 2);
            break;
        case vst::audioMasterGetVendorString:
        case vst::audioMasterGetProductString:
            EXPECT_EQ(call.answer, 1);
            EXPECT_STREQ(call.text, "ProTools");
            break;
        default:
            EXPECT_EQ(call.answer, 0);
        }
    }
}

} // namespace

TEST(CVST2HostLinker, LoadingFailuresAreReportedWithTheHostsCodes)
{
    rtastest::FakePlatform platform;
    struct Case
    {
        const char* label;
        std::string folder;
        int32_t expected;
    };
    // The case that returns no effect has to stay last: the check after the loop reads the
    // journal, which by then holds only the last case's entries.
    const Case cases[] = {
        {"no library", fakeSynthFolder("missing"), ptsdk::kErrPlugInNotFound},
        {"no entry point main", fakeSynthFolder("nomain"), ptsdk::kErrPlugInNotFound},
        {"entry point returns no effect", fakeSynthFolder("noeffect"), ptsdk::kErrNoEffect},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        FakeSynthJournal::clear();
        EXPECT_EQ(loadingError(c.folder), c.expected);
    }
    // The library that gave no effect was loaded, and is let go again.
    EXPECT_EQ(FakeSynthJournal::timeline().back(), "unloaded");
}

TEST(CVST2HostLinker, ReadsTheIdentityAndNamesANamelessEngine)
{
    rtastest::FakePlatform platform;
    CVST2HostLinker linker(synthPathIn(fakeSynthFolder("recording")), nullptr);
    EXPECT_EQ(linker.getUniqueID(), vst::fourCC('F', 'a', 'k', 'e'));
    EXPECT_EQ(linker.getNumInputs(), 2);
    EXPECT_EQ(linker.getNumOutputs(), 2);
    EXPECT_EQ(linker.getNumParams(), 108);
    EXPECT_EQ(linker.getKind(), vst::fourCC('V', 'S', 'T', 'w'));
    EXPECT_STREQ(linker.getName(), "Fake Synth");
    // The insert opens the synthesizer, not the linker.
    EXPECT_TRUE(FakeSynthJournal::dispatcherCalls(vst::effOpen).empty());

    // This variant supplies no name of its own, so the linker has to put its fallback name in
    // place.
    CVST2HostLinker nameless(synthPathIn(fakeSynthFolder("noname")), nullptr);
    EXPECT_STREQ(nameless.getName(), "Veltane Engine");
}

TEST(CVST2HostLinker, CallbacksWithoutAReadyInsertAnswerOnlyVersionAndName)
{
    rtastest::FakePlatform platform;
    CVST2HostLinker linker(synthPathIn(fakeSynthFolder("recording")), nullptr);
    // Asked during the entry point's run and while the linker read the effect name.
    expectAnswersOfAHostWithoutInsert(FakeSynthJournal::callsOfKind(FakeSynthCall::hostAnswer));

    // Asked of the group's linker, which is in the list but has no insert.
    std::vector<FakeSynthCall> answers;
    for (int32_t opcode : {vst::audioMasterVersion, vst::audioMasterGetVendorString, vst::audioMasterGetProductString,
                           vst::audioMasterGetTime, vst::audioMasterGetSampleRate, vst::audioMasterAutomate,
                           vst::audioMasterIdle, vst::audioMasterUpdateDisplay, vst::audioMasterBeginEdit,
                           vst::audioMasterEndEdit})
    {
        FakeSynthCall call;
        call.opcode = opcode;
        // call.text is the buffer that the two name opcodes fill. The other opcodes get the same
        // pointer and the value 0.5, and must still answer 0, automation included.
        call.answer = VSTHostCallback(linker.getEffect(), opcode, 0, 0, call.text, 0.5f);
        answers.push_back(call);
    }
    expectAnswersOfAHostWithoutInsert(answers);
}

TEST(CVST2HostLinker, DestructionClosesTheEditorBeforeTheSynthesizerAndUnloadsLast)
{
    rtastest::FakePlatform platform;
    platform.windows.setClientSize(0x10, 400, 300);
    ptsdk::ViewPort port {0x10};
    auto linker = std::make_unique<CVST2HostLinker>(synthPathIn(fakeSynthFolder("recording")), nullptr);
    linker->openEditor(&port);
    ASSERT_TRUE(linker->isEditorOpen());
    // Drops the entries of loading and opening, so that the timeline below holds the destruction
    // alone.
    FakeSynthJournal::clear();

    linker.reset();
    const std::vector<std::string> timeline = FakeSynthJournal::timeline();
    // The journal lists dispatcher calls by opcode number: 15 closes the editor and 1 closes the
    // synthesizer.
    const size_t editClose = positionOf(timeline, "dispatch 15");
    const size_t windowGone = positionOf(timeline, "note destroy window");
    const size_t close = positionOf(timeline, "dispatch 1");
    const size_t unloaded = positionOf(timeline, "unloaded");
    // Together with the three comparisons below, this proves that all four entries exist: each
    // earlier position is less than one that is itself inside the timeline.
    ASSERT_LT(unloaded, timeline.size());
    EXPECT_LT(editClose, windowGone);
    EXPECT_LT(windowGone, close);
    EXPECT_LT(close, unloaded);
    EXPECT_TRUE(platform.windows.getWindows().empty());
    EXPECT_EQ(CEditorHostWindow::getClassUsers(), 0);
}
