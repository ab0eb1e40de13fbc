/*
 * Turns a panel's children into lines of text, so that a layout can be compared as a list of
 * strings. dumpInto walks the children in order and builds each line from the class name, the
 * parameter indices bound in the registry, the rectangle and the look. The looks passed in must be
 * the registry the tree was built with, because looks are recognised by pointer and not by
 * content.
 */
#include "tests/gui/support/TreeDump.h"

#include "gui/framework/AButton.h"
#include "gui/framework/AChoice.h"
#include "gui/framework/ADisplay.h"
#include "gui/framework/AKnob.h"
#include "gui/framework/APanel.h"
#include "gui/framework/AParameterReceptor.h"
#include "gui/framework/ASwitch.h"
#include "gui/framework/GuiInterface.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace
{

// Looks are searched up to this index; the tables are far smaller.
constexpr int kMaxLook = 64;

std::string classOf(const AComponent& component)
{
    int status = 0;
    // The demangler allocates its result with malloc, hence std::free as the deleter. If it fails,
    // the raw type name is used.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(component).name(), nullptr, nullptr, &status),
                                                std::free);
    return status == 0 && name != nullptr ? name.get() : typeid(component).name();
}

// Finds a look's index by comparing pointers: a look that is the record get(3) returns becomes
// "knob 3". The default record must be ruled out first, because indices past the end of a table
// return it too; with 10 entries it would otherwise be reported as "knob 10".
template <typename Look, typename Get>
std::string lookIndex(const char* kind, const Look* look, Get get)
{
    // An index outside a table gives the table's default record.
    if (look == get(-1))
        return "-";
    for (int i = 0; i < kMaxLook; ++i)
        if (get(i) == look)
            return std::string(kind) + " " + std::to_string(i);
    return "-";
}

std::string lookOf(AComponent& component, GuiInterface& looks)
{
    // The first cast that succeeds decides, so if one of these classes derives from another, the
    // order of the tests matters.
    if (auto* knob = dynamic_cast<AKnob*>(&component))
        return lookIndex("knob", knob->getLook(), [&](int i) { return looks.getKnobLook(i); });
    if (auto* toggle = dynamic_cast<ASwitch*>(&component))
        return lookIndex("switch", toggle->getLook(), [&](int i) { return looks.getSwitchLook(i); });
    if (auto* button = dynamic_cast<AButton*>(&component))
        return lookIndex("button", button->getLook(), [&](int i) { return looks.getButtonLook(i); });
    if (auto* choice = dynamic_cast<AChoice*>(&component))
        return lookIndex("list", choice->getList(), [&](int i) { return looks.getChoiceList(i); });
    if (auto* display = dynamic_cast<ADisplay*>(&component))
        return lookIndex("style", display->getStyle(), [&](int i) { return looks.getDisplayStyle(i); });
    return "-";
}

std::string parametersOf(AComponent& component, GuiInterface& looks)
{
    // A child that is no parameter receptor is treated like one with nothing bound and gives "-";
    // the indices 57 and 58 give "57/58".
    const auto* receptor = dynamic_cast<AParameterReceptor*>(&component);
    const std::vector<int> indices = receptor != nullptr ? looks.indicesOf(receptor) : std::vector<int> {};
    if (indices.empty())
        return "-";
    std::string text;
    for (int index : indices)
        text += (text.empty() ? "" : "/") + std::to_string(index);
    return text;
}

void dumpInto(std::vector<std::string>& lines, APanel& panel, GuiInterface& looks, int depth, const std::string& indent)
{
    for (AComponent* child : panel.getChildren())
    {
        // False asks for the position within the tree, so the text does not depend on where the
        // tree sits in the host window.
        const int x = child->getAbsoluteX(false);
        const int y = child->getAbsoluteY(false);
        lines.push_back(indent + classOf(*child) + " " + parametersOf(*child, looks) + " " + std::to_string(x) + "," +
                        std::to_string(y) + "," + std::to_string(child->getWidth()) + "," +
                        std::to_string(child->getHeight()) + " " + lookOf(*child, looks));
        // The panel's own line is already written, so its children follow it. Depth 1 stops at the
        // direct children; depth 2 adds theirs, indented by two blanks.
        if (auto* inner = dynamic_cast<APanel*>(child); inner != nullptr && depth > 1)
            dumpInto(lines, *inner, looks, depth - 1, indent + "  ");
    }
}

} // namespace

std::vector<std::string> dumpTree(APanel& panel, GuiInterface& looks, int depth)
{
    std::vector<std::string> lines;
    dumpInto(lines, panel, looks, depth, "");
    return lines;
}
