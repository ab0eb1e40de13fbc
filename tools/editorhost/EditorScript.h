#pragma once

#include "tools/editorhost/EditorHost.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace editorhost
{

// A sequence of editor host steps, written one per command-line argument or one per line of a
// script file ("click 100 200 right shift", "grab out.png"); stepHelp() lists them. All steps
// are read before any runs, so a mistyped script does nothing.
class EditorScript
{
public:
    // Adds one step; false with the reason in error when it cannot be read.
    bool add(const std::string& step, std::string& error);
    // Adds the steps of a script file: one per line, blank lines and lines starting with '#'
    // skipped.
    bool addFile(const std::string& path, std::string& error);

    bool isEmpty() const { return steps.empty(); }

    // Runs the steps in order; what a step reports goes to out, a failure to err. Stops at the
    // first step that fails, or when the user closes the window, and returns whether all ran.
    bool run(EditorHost& host, std::ostream& out, std::ostream& err) const;

    // One line per step, for --help.
    static const char* stepHelp();

private:
    enum class Verb
    {
        open,
        close,
        idle,
        wait,
        move,
        click,
        doubleClick,
        drag,
        set,
        grab,
        grabScreen,
        children,
        size,
        log,
        mark,
    };

    struct Step
    {
        Verb verb = Verb::open;
        std::string text;
        juce::Point<int> from;
        juce::Point<int> to;
        int count = 0; // idle passes, or milliseconds
        int index = 0;
        float value = 0.0f;
        MouseButton button = MouseButton::left;
        Modifiers modifiers;
        std::string path;
    };

    bool runStep(const Step& step, EditorHost& host, std::ostream& out, std::ostream& err) const;

    std::vector<Step> steps;
};

} // namespace editorhost
