/*
 * Builds one settings object from a product name and a file tag, fills in its registry and bank
 * file details, then compares what the getters return with a table of expected strings. The
 * fixture supplies the scratch folder that the cache path is expected to lie in.
 */
#include "ScratchFolderTest.h"

#include "presets/ProductSettings.h"

#include <vector>

namespace
{

using ProductSettingsTest = ScratchFolderTest;

TEST_F(ProductSettingsTest, HoldsTheProductsNames)
{
    ProductSettings settings("Vanthor-V2", "VANTHORV");
    // Until the two setters below run, the key and the extension are empty, so these checks have
    // to come first.
    EXPECT_EQ("", settings.getRegistryKey());
    EXPECT_EQ("", settings.getBankFileExtension());
    settings.setRegistryInfo("Software\\Veltane\\Vanthor-V2", "Your Vanthor-V2 is not correcty installed");
    settings.setBankFileInfo(".vanvbank", "Vanthor-V2 Preset File (*.vanvbank)|*.vanvbank||");

    struct Case
    {
        const char* label;
        std::string value;
        std::string expected;
    };
    // The getters run while this table is built, so it must follow the setters; built earlier, the
    // registry key row would hold an empty string.
    const std::vector<Case> cases = {
        {"registry key", settings.getRegistryKey(), "Software\\Veltane\\Vanthor-V2"},
        {"product name", settings.getProductName(), "Vanthor-V2"},
        {"extension", settings.getBankFileExtension(), ".vanvbank"},
        {"filter", settings.getDialogFilter(), "Vanthor-V2 Preset File (*.vanvbank)|*.vanvbank||"},
        {"preset folder", settings.getPresetFolder(), "save"},
        {"control map file", settings.getControlMapFile(), "save/controlMidi"},
        {"control folder", settings.getControlFolder(), "control"},
        {"separator", settings.getSeparator(), "/"},
        {"cache", settings.getCacheFilePath(), (temp() / "ambt.dat").string()},
        {"session marker", settings.getSessionMarkerName(), "session.dat"},
        {"file tag", settings.getFileTag(), "VANTHORV"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.expected, c.value);
    }
}

} // namespace
