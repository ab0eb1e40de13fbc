/*
 * Maps a picture id to the class that draws it and keeps finished pictures for reuse. A transition
 * frame needs the dressed main layouts, which need the backgrounds and control pictures, so one
 * request can draw many others through picture(). Both stores fill on demand and have no lock, so
 * a catalogue belongs to one thread at a time.
 */
#include "tools/artwork/ArtworkCatalogue.h"

#include "resources/BitmapTable.h"
#include "tools/artwork/ControlsArt.h"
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
    // Transition frames are made from the other pictures, never the other way round.
    const bool transition = info.id >= TransitionArt::kFirstId && info.id < 99000;
    // Transition frames bypass picture() and so are not kept.
    return transition ? drawNew(info) : picture(info.id);
}

juce::Image ArtworkCatalogue::drawNew(const resources::BitmapInfo& info)
{
    const int id = info.id;
    // The tests run from low to high ids and the first match wins, so exceptions must precede the
    // range that contains them: 230 would otherwise count as a knob, 311 to 318 as switches, and
    // 99100 to 99102 would reach LearnArt.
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
    if (id < 2000)
        return PanelArt::draw(info);
    if (id < 3000)
        return KeyboardArt::draw(info);
    if (id < 99000)
        return TransitionArt::draw(info, layouts());
    return LearnArt::draw(info);
}

const juce::Image& ArtworkCatalogue::picture(int id)
{
    auto found = kept.find(id);
    if (found == kept.end())
    {
        const auto* info = resources::bitmapTableRow(id);
        if (info == nullptr)
            throw std::logic_error("no table row for picture " + std::to_string(id));
        // Map entries stay in place when others are added, so references returned earlier remain
        // valid while layouts() draws more pictures.
        found = kept.emplace(id, drawNew(*info)).first;
    }
    return found->second;
}

const TransitionArt::Layouts& ArtworkCatalogue::layouts()
{
    // Built at the first transition frame and reused for the rest. The numbers passed to dress()
    // select the controls: 2 for 1000, 0 for 1001 and 1 for 1002.
    if (!transitionLayouts)
    {
        const ControlsArt::Pictures pictures = [this](int id) -> const juce::Image& { return picture(id); };
        const juce::Image& hybrid = picture(1000);
        const juce::Image& van5 = picture(1001);
        const juce::Image& vs = picture(1002);
        transitionLayouts = TransitionArt::Layouts {hybrid,
                                                    van5,
                                                    vs,
                                                    ControlsArt::dress(hybrid, 2, pictures),
                                                    ControlsArt::dress(van5, 0, pictures),
                                                    ControlsArt::dress(vs, 1, pictures)};
    }
    return *transitionLayouts;
}
