/*
 * Follows the group from its description to its one effect type, and the type on to a failed
 * insert. Building the WrapperHost is enough for the group to describe itself, while createTypes
 * has to run before there is a type to inspect. Loading failures must come back as codes from both
 * createTypes and createInsert, with no type or insert left over.
 */
#include "rtas/CEffectTypeRTASWrapped.h"
#include "rtas/CVWrapperProcess.h"
#include "tests/rtas/FakeSynthJournal.h"
#include "tests/rtas/WrapperTestSupport.h"

#include <gtest/gtest.h>

using rtastest::fakeSynthFolder;
using rtastest::WrapperHost;

namespace
{

// Compared as a whole with the type's log, so an added, missing or reordered description step
// fails the test.
const std::vector<std::string> kTypeDescription = {
    "names Vanthor-V2", "attribute 8",     "attribute 48",           "attribute 7",
    "attribute value 2", "stem formats 1 1 0", "attribute 29", "page tables MonoPageTables",
};

} // namespace

TEST(CVWrapperGroup, DescribesTheManufacturerAndTheProduct)
{
    WrapperHost host(fakeSynthFolder("recording"));
    const std::vector<std::string> expected = {
        "product names Vanthor-V2",
        "product id 1",
        "manufacturer names Veltane\nVelt",
        "manufacturer id " + std::to_string(vst::fourCC('V', 'e', 'l', 't')),
        "group attribute 14",
    };
    EXPECT_EQ(host.group.GetDescriptionLog(), expected);
    EXPECT_EQ(host.group.GetSettingsPath(), "Plug-Ins/Veltane/Vanthor-V2/1");
    // Describing the group makes no type yet; that waits for createTypes.
    EXPECT_EQ(host.group.getNumEffectTypes(), 0);
}

// The one effect type carries the synthesizer's unique ID, which the group learns by loading the
// synthesizer once and closing it again before any insert exists.
TEST(CVWrapperGroup, MakesOneTypeNamedAfterTheSynthesizersID)
{
    WrapperHost host(fakeSynthFolder("recording"));
    ASSERT_EQ(host.createTypes(), ptsdk::kNoErr);
    ASSERT_EQ(host.group.getNumEffectTypes(), 1);
    auto* type = dynamic_cast<CEffectTypeRTASWrapped*>(host.type());
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->getTypeID(), vst::fourCC('F', 'a', 'k', 'e'));
    EXPECT_EQ(type->getSecondTypeID(), vst::fourCC('F', 'a', 'k', 'e'));
    EXPECT_EQ(type->getCategory(), 2048);
    EXPECT_EQ(type->GetDescriptionLog(), kTypeDescription);
    EXPECT_EQ(type->getProcessCreator(), &CVWrapperProcess::create);
    EXPECT_STREQ(type->getModulePath().c_str(), (fakeSynthFolder("recording") + "/Vanthor-V2.so").c_str());

    // One close, with the unloading as the last entry, shows that the group does not keep the
    // synthesizer it loaded to learn the ID.
    EXPECT_EQ(FakeSynthJournal::dispatcherCalls(vst::effClose).size(), 1u);
    EXPECT_EQ(FakeSynthJournal::timeline().back(), "unloaded");
}

TEST(CVWrapperGroup, AMissingSynthesizerGivesTheHostsCodeAndNoType)
{
    struct Case
    {
        const char* label;
        const char* variant; // nullptr: no "installdir" value
        int32_t expected;
    };
    const Case cases[] = {
        {"no installdir", nullptr, ptsdk::kErrPlugInNotFound},
        {"no entry point", "nomain", ptsdk::kErrPlugInNotFound},
        {"no effect", "noeffect", ptsdk::kErrNoEffect},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The host is built first in every case, because the value to be removed belongs to its
        // registry; the removal then has to come before createTypes.
        WrapperHost host(c.variant != nullptr ? fakeSynthFolder(c.variant) : std::string());
        if (c.variant == nullptr)
            host.platform.registry.removeInstallDir();
        EXPECT_EQ(host.createTypes(), c.expected);
        EXPECT_EQ(host.group.getNumEffectTypes(), 0);
    }
}

// An insert's failure to load the synthesizer is the host's error for that insert.
TEST(CVWrapperGroup, AnInsertThatCannotLoadTheSynthesizerIsNotMade)
{
    rtastest::FakePlatform platform;
    // The type is built by hand because the group makes none for this variant: createTypes would
    // already fail with the same code.
    CEffectTypeRTASWrapped type(1, 1, 2048, rtastest::synthPathIn(fakeSynthFolder("noeffect")));
    type.setProcessCreator(&CVWrapperProcess::create);
    ptsdk::IEffectProcessHost* insert = nullptr;
    EXPECT_EQ(type.createInsert(2, 2, &insert), ptsdk::kErrNoEffect);
    // The pointer stays null on failure, so the caller has nothing to release.
    EXPECT_EQ(insert, nullptr);
}
