#include "tools/artwork/ArtworkCatalogue.h"

#include "resources/BitmapTable.h"
#include "tools/artwork/EnvelopeArt.h"
#include "tools/artwork/JoystickArt.h"
#include "tools/artwork/KeyboardArt.h"
#include "tools/artwork/KnobArt.h"
#include "tools/artwork/LearnArt.h"
#include "tools/artwork/LedArt.h"
#include "tools/artwork/PanelArt.h"
#include "tools/artwork/SwitchArt.h"
#include "tools/artwork/ToolbarArt.h"
#include "tools/artwork/TransitionArt.h"

#include <stdexcept>

juce::Image ArtworkCatalogue::draw(const resources::BitmapInfo& info)
{
    const int id = info.id;
    if (id < 200 || id == 99100 || id == 99101 || id == 99102)
        return ToolbarArt::draw(info);
    if (id == 230)
        return JoystickArt::draw(info);
    if (id < 300)
        return KnobArt::draw(info);
    if (id >= 311 && id <= 318)
        return EnvelopeArt::draw(info);
    if (id < 450)
        return SwitchArt::draw(info);
    if (id < 1000)
        return LedArt::draw(info);
    if (id <= 1002)
        return background(id);
    if (id < 2000)
        return PanelArt::draw(info);
    if (id < 3000)
        return KeyboardArt::draw(info);
    if (id < 99000)
        return TransitionArt::draw(info, {background(1000), background(1001), background(1002)});
    return LearnArt::draw(info);
}

const juce::Image& ArtworkCatalogue::background(int id)
{
    auto found = backgrounds.find(id);
    if (found == backgrounds.end())
    {
        const auto* info = resources::bitmapTableRow(id);
        if (info == nullptr)
            throw std::logic_error("no table row for background " + std::to_string(id));
        found = backgrounds.emplace(id, PanelArt::draw(*info)).first;
    }
    return found->second;
}
