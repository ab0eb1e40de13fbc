/*
 * Tests editor scripts from text to effect: single steps are parsed, a file is read line by line,
 * and a whole script is run on a host. The parsing tests need no display, while the last one opens
 * the fake plug-in's editor on a real one. Messages and output are compared word for word, so a
 * change of wording in the script code has to be made here too.
 */
#include "tests/support/PrivateDisplay.h"
#include "tests/tools/FakeEditorPlugin.h"
#include "tools/editorhost/EditorScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

using editorhost::EditorHost;
using editorhost::EditorScript;

TEST(EditorScript, ReadsEveryStepAndRefusesMistypedOnes)
{
    // The less obvious forms are here as well: several modifiers in a row, and a file name with
    // spaces inside and around it.
    const char* valid[] = {
        "open", "close", "idle 10", "wait 250", "move 5 6", "click 100 200", "click 100 200 right shift control alt",
        "doubleclick 3 4 middle", "drag 1 2 30 40 left alt", "set 3 0.25", "grab out.png", "grab  my editor.png ",
        "grabscreen menu.png", "children", "size", "log", "mark editor open",
    };
    for (const char* step : valid)
    {
        EditorScript script;
        std::string error;
        EXPECT_TRUE(script.add(step, error)) << step << ": " << error;
    }

    const struct
    {
        const char* step;
        const char* error;
    } invalid[] = {
        {"", "empty step"},
        {"opn", "unknown step \"opn\""},
        {"open now", "unexpected \"now\" in \"open now\""},
        {"idle", "\"idle\" needs 1 number: \"idle\""},
        {"idle -1", "a count cannot be negative: \"idle -1\""},
        {"wait 1.5", "not a whole number: \"1.5\" in \"wait 1.5\""},
        {"click 100", "\"click\" needs 2 numbers: \"click 100\""},
        {"click 1 2 sideways", "unexpected \"sideways\" in \"click 1 2 sideways\""},
        {"drag 1 2 3", "\"drag\" needs 4 numbers: \"drag 1 2 3\""},
        {"set 3 1.5", "a parameter value is a number from 0 to 1: \"set 3 1.5\""},
        {"set 3 nan", "a parameter value is a number from 0 to 1: \"set 3 nan\""},
        {"set -1 0.5", "a parameter index cannot be negative: \"set -1 0.5\""},
        {"grab", "\"grab\" needs a file name"},
        {"grabscreen", "\"grabscreen\" needs a file name"},
        {"mark ", "\"mark\" needs a text"},
    };
    for (const auto& c : invalid)
    {
        // A new script for each case, so that isEmpty() shows the refused step was not added.
        EditorScript script;
        std::string error;
        EXPECT_FALSE(script.add(c.step, error)) << c.step;
        EXPECT_EQ(error, c.error) << c.step;
        EXPECT_TRUE(script.isEmpty()) << c.step;
    }
}

TEST(EditorScript, ScriptFileNamesTheLineOfAMistake)
{
    // The process id keeps test programs that run at the same time from sharing the file.
    const auto path = std::filesystem::temp_directory_path() / ("vanthor-script-" + std::to_string(getpid()));
    std::ofstream(path) << "# opens the editor\n\nopen\n  idle 2\nclik 1 2\n";
    EditorScript script;
    std::string error;
    EXPECT_FALSE(script.addFile(path.string(), error));
    EXPECT_EQ(error, path.string() + ":5: unknown step \"clik\"");
    std::filesystem::remove(path);

    // The file is gone now, so the same call must report that it cannot be read.
    EXPECT_FALSE(script.addFile(path.string(), error));
    EXPECT_EQ(error, "cannot read " + path.string());
}

TEST(EditorScript, RunsStepsAndPrintsWhatTheyReport)
{
    ASSERT_TRUE(PrivateDisplay::start()) << "cannot start Xvfb";
    vsthost::HostedPlugin plugin;
    ASSERT_TRUE(plugin.instantiate(&FakeEditorPlugin::entry));
    EditorHost host(plugin);

    EditorScript script;
    std::string error;
    for (const char* step : {"open", "size", "children", "mark editor  open", "set 2 0.25", "set 0 0.5", "size",
                             "click 30 40", "close", "children", "log"})
        ASSERT_TRUE(script.add(step, error)) << error;
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_TRUE(script.run(host, out, err)) << err.str();
    // The gesture of "set 2 0.25" shows up only at the final "log", after the output of the steps
    // between. Setting parameter 0 to 0.5 asks for 200 + 200 by 150 + 150, hence 400 300 in both
    // the second "size" and the log.
    EXPECT_EQ(out.str(), "size 320 240\n"
                         "children 1\n"
                         "mark editor  open\n"
                         "size 400 300\n"
                         "children 0\n"
                         "beginEdit 2\n"
                         "automate 2 0.25\n"
                         "endEdit 2\n"
                         "sizeWindow 400 300\n");
    EXPECT_EQ(err.str(), "");

    // A failing step stops the script and says why.
    EditorScript failing;
    // The step is well formed, so add() accepts it; it fails only when run, as the fake has four
    // parameters.
    for (const char* step : {"set 9 0.5", "children"})
        ASSERT_TRUE(failing.add(step, error)) << error;
    // Emptied so that the check below proves "children" never ran.
    out.str("");
    EXPECT_FALSE(failing.run(host, out, err));
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "set 9 0.5: no such parameter\n");
}
