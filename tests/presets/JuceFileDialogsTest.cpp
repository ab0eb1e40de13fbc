#include "tests/support/CapturingLogger.h"

#include "presets/JuceFileDialogs.h"

#include <gtest/gtest.h>

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdlib>
#include <functional>
#include <iostream>
#include <optional>
#include <string>

namespace
{

// What a dialog answered, as text; empty until it answered.
using Told = std::optional<std::string>;

// Every dialog of the JUCE answerer, opened in a process with no display (DISPLAY unset, and no
// cookie for the display :0 that the GUI layer then tries), in the child of a death test: each
// answers at once as an answerer that shows nothing (declined, cancelled, dismissed) and writes
// its title and text to the log. Exit status 0 when all of them did.
[[noreturn]] void openEveryDialogWithoutADisplay(const std::string& noCookie)
{
    unsetenv("DISPLAY");
    setenv("XAUTHORITY", noCookie.c_str(), 1);
    const juce::ScopedJuceInitialiser_GUI gui;
    JuceFileDialogs dialogs;
    const auto path = [](Told& told) { return [&told](const std::string& chosen) { told = "path:" + chosen; }; };
    const auto yes = [](Told& told) { return [&told](bool accepted) { told = accepted ? "yes" : "no"; }; };
    struct Case
    {
        const char* title;
        const char* answer; // null for a box that tells nothing
        std::function<void(const char* title, Told& told)> open;
    };
    const Case cases[] = {
        {"Open a bank", "path:", [&](const char* title, Told& told) { dialogs.chooseFileToOpen(title, "*.vanvbank", path(told)); }},
        {"Save a bank", "path:", [&](const char* title, Told& told) { dialogs.chooseFileToSave(title, "*.vanvbank", path(told)); }},
        {"Replace it?", "no", [&](const char* title, Told& told) { dialogs.confirmReplace(title, "It exists.", yes(told)); }},
        {"Import failed", nullptr, [&](const char* title, Told&) { dialogs.showWarning(title, "Corrupted."); }},
        {"Rebuild the map?", "no", [&](const char* title, Told& told) { dialogs.confirmOkCancel(title, "Takes long.", yes(told)); }},
        {"Morphing", "dismissed",
         [&](const char* title, Told& told) { dialogs.showMessage(title, "Choose two.", [&told] { told = "dismissed"; }); }},
        {"Error", nullptr, [&](const char* title, Told&) { dialogs.showInformation(title, "Name taken."); }},
        {"Remove it?", "no", [&](const char* title, Told& told) { dialogs.confirmYesNo(title, "Gone for good.", yes(told)); }},
        {"New configuration name", "no:", [&](const char* title, Told& told) {
             FileDialogs::NameQuestion question {title, "Name it.", "name", "Live", "Name", "OK", "Cancel"};
             dialogs.askName(question, [&told](bool accepted, const std::string& name) {
                 told = (accepted ? "yes:" : "no:") + name;
             });
         }},
    };
    bool allAnswered = true;
    for (const Case& c : cases)
    {
        CapturingLogger log;
        Told told;
        c.open(c.title, told);
        const Told expected = c.answer != nullptr ? Told(c.answer) : std::nullopt;
        if (told != expected || !log.holds(juce::String("\"") + c.title + "\""))
        {
            std::cerr << c.title << ": answered " << told.value_or("nothing") << ", log: "
                      << log.lines.joinIntoString(" / ") << std::endl;
            allAnswered = false;
        }
    }
    std::_Exit(allAnswered ? 0 : 1);
}

// A host with no display (a render server, a plug-in scanner) gets every dialog in its log instead
// of a window, which would end it.
TEST(JuceFileDialogsWithoutADisplay, EveryDialogGoesToTheLogAndAnswersAsOneThatShowsNothing)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const juce::File noCookie = juce::File::createTempFile("no-cookie");
    EXPECT_EXIT(openEveryDialogWithoutADisplay(noCookie.getFullPathName().toStdString()),
                ::testing::ExitedWithCode(0), "");
}

} // namespace
