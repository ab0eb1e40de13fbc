/*
 * Hands out look records by index and passes parameter changes on to the receptors registered for
 * that index. The look getters share one lookup, which runs the table's hook while the table is
 * empty and otherwise falls back to a default made on first need. Adding a receptor writes to both
 * the map here and the receptor's own registries list. While a notification runs, removals only
 * blank map entries, and the outermost notification erases the blanks when it ends.
 */
#include "gui/framework/GuiInterface.h"

#include "gui/framework/AParameterReceptor.h"
#include "platform/vstgui/CBitmap.h"
#include "platform/vstgui/CFontDesc.h"

#include <algorithm>

namespace
{

// The record i of a table, after the table's hook filled it on first use; out of range, the
// default record.
template <typename Record, typename Fill, typename MakeDefault>
Record* recordAt(std::vector<Record>& table, int i, Fill&& fill, std::unique_ptr<Record>& fallback,
                 MakeDefault&& makeDefault)
{
    // A hook that adds nothing leaves the table empty, so it runs again on the next request. The
    // returned pointer points into the vector, so a table must not grow once its records have been
    // handed out.
    if (table.empty())
        fill();
    if (i >= 0 && i < (int)table.size())
        return &table[(size_t)i];
    if (fallback == nullptr)
        fallback = makeDefault();
    return fallback.get();
}

} // namespace

GuiInterface::GuiInterface() = default;

GuiInterface::~GuiInterface()
{
    // A receptor with several entries is met several times; the later passes find nothing left to
    // erase.
    for (auto& entry : receptors)
        if (entry.second != nullptr)
        {
            auto& held = entry.second->registries;
            held.erase(std::remove(held.begin(), held.end(), this), held.end());
        }
    if (empty != nullptr)
        empty->forget();
}

template <typename Notify>
void GuiInterface::notify(int index, Notify&& call)
{
    // A depth count, not a flag: a receptor may set off another notification from inside its call.
    // Only the outermost one may purge, since an outer loop still stands on an entry of the map.
    ++notifying;
    // Only the registrations present now are visited: later ones go after them in the map.
    const size_t count = receptors.count(index);
    // The iterator stays valid during the calls because inserting into a multimap moves no entry
    // and removals leave the node in place.
    auto it = receptors.lower_bound(index);
    // Blanked entries use up a turn without a call: of three entries with the second blanked, two
    // receptors are called.
    for (size_t n = 0; n < count && it != receptors.end(); ++n, ++it)
        if (it->second != nullptr)
            call(it->second);
    if (--notifying == 0 && removedDuringNotify)
        purgeRemoved();
}

void GuiInterface::parameterChanged(int index, float value)
{
    notify(index, [&](AParameterReceptor* r) { r->parameterChanged(index, value); });
}

void GuiInterface::intParameterChanged(int index, int value)
{
    notify(index, [&](AParameterReceptor* r) { r->intParameterChanged(index, value); });
}

void GuiInterface::highlightChanged(int index, float value)
{
    notify(index, [&](AParameterReceptor* r) { r->setHighlight(value); });
}

void GuiInterface::addReceptor(int index, AParameterReceptor* receptor)
{
    if (receptor == nullptr)
        return;
    // The upper bound as hint puts the new entry behind those of equal index, which keeps
    // registration order.
    receptors.emplace_hint(receptors.upper_bound(index), index, receptor);
    auto& held = receptor->registries;
    // This registry is listed once in the receptor, however many indices the receptor is added
    // for.
    if (std::find(held.begin(), held.end(), this) == held.end())
        held.push_back(this);
}

void GuiInterface::removeReceptor(int index, AParameterReceptor* receptor)
{
    const auto range = receptors.equal_range(index);
    for (auto it = range.first; it != range.second; ++it)
        if (it->second == receptor)
        {
            // While a notification walks the map, the entry is only emptied.
            if (notifying > 0)
            {
                it->second = nullptr;
                removedDuringNotify = true;
            }
            else
                receptors.erase(it);
            return;
        }
}

// Walks the whole map, because a receptor can stand under several indices. The receptor must not
// be null: its registries list is edited at the end.
void GuiInterface::forgetReceptor(AParameterReceptor* receptor)
{
    for (auto it = receptors.begin(); it != receptors.end();)
    {
        if (it->second != receptor)
        {
            ++it;
            continue;
        }
        if (notifying > 0)
        {
            // Erasing here could pull the entry from under the iterator of the running
            // notification.
            it->second = nullptr;
            removedDuringNotify = true;
            ++it;
        }
        else
            it = receptors.erase(it);
    }
    auto& held = receptor->registries;
    held.erase(std::remove(held.begin(), held.end(), this), held.end());
}

int GuiInterface::countReceptors(int index) const
{
    const auto range = receptors.equal_range(index);
    // Entries blanked during a notification are still in the map but no longer count.
    return (int)std::count_if(range.first, range.second, [](const auto& entry) { return entry.second != nullptr; });
}

std::vector<int> GuiInterface::indicesOf(const AParameterReceptor* receptor) const
{
    std::vector<int> indices;
    // The map is sorted by index, so repeats are neighbours and comparing with the last one found
    // is enough: entries under 3, 3 and 7 give 3, 7.
    for (const auto& [index, entry] : receptors)
        if (entry == receptor && (indices.empty() || indices.back() != index))
            indices.push_back(index);
    return indices;
}

// Must run only when no notification is walking the map, since it erases nodes; notify calls it
// once its depth is back at 0.
void GuiInterface::purgeRemoved()
{
    removedDuringNotify = false;
    for (auto it = receptors.begin(); it != receptors.end();)
        it = it->second == nullptr ? receptors.erase(it) : std::next(it);
}

CBitmap* GuiInterface::emptyBitmap()
{
    // One bitmap, made on first need, serves the default slider, knob and switch looks; the
    // destructor gives up the reference held here.
    if (empty == nullptr)
        empty = new CBitmap(juce::Image());
    return empty;
}

ASliderLook* GuiInterface::getSliderLook(int i)
{
    return recordAt(sliderLooks, i, [this] { createSliderLooks(); }, defaultSliderLook,
                    [this] { return std::make_unique<ASliderLook>(nullptr, emptyBitmap(), 0, 0, 0, 0, 0, 0, 0, 0, nullptr); });
}

AKnobLook* GuiInterface::getKnobLook(int i)
{
    return recordAt(knobLooks, i, [this] { createKnobLooks(); }, defaultKnobLook,
                    [this] { return std::make_unique<AKnobLook>(emptyBitmap(), 0, 0, 1, false, nullptr); });
}

ASwitchLook* GuiInterface::getSwitchLook(int i)
{
    return recordAt(switchLooks, i, [this] { createSwitchLooks(); }, defaultSwitchLook,
                    [this] { return std::make_unique<ASwitchLook>(emptyBitmap(), 0, 0, 1, false, nullptr); });
}

AKnobLook* GuiInterface::getAuxLook(int i)
{
    // Shares its default record with getKnobLook, so whichever misses first makes it for both.
    return recordAt(auxLooks, i, [this] { createAuxLooks(); }, defaultKnobLook,
                    [this] { return std::make_unique<AKnobLook>(emptyBitmap(), 0, 0, 1, false, nullptr); });
}

AButtonLook* GuiInterface::getButtonLook(int i)
{
    return recordAt(buttonLooks, i, [this] { createButtonLooks(); }, defaultButtonLook,
                    [] { return std::make_unique<AButtonLook>(nullptr, 0, 0, nullptr, nullptr); });
}

ADisplayStyle* GuiInterface::getDisplayStyle(int i)
{
    return recordAt(displayStyles, i, [this] { createDisplayStyles(); }, defaultDisplayStyle,
                    [] { return std::make_unique<ADisplayStyle>(nullptr, 0, 0, 10, kWhiteCColor, 0, 0); });
}

AChoiceList* GuiInterface::getChoiceList(int i)
{
    return recordAt(choiceLists, i, [this] { createChoiceLists(); }, defaultChoiceList,
                    [] { return std::make_unique<AChoiceList>(kNormalFontSmall, 10, 0, kWhiteCColor, kBlackCColor, nullptr); });
}
