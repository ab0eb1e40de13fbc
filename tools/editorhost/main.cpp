// vanthor-editorhost: opens a VST 2.x plug-in's editor in an X11 window and drives it by a
// script of steps, for trying and testing editors without a full host.

#include "tools/editorhost/EditorScript.h"
#include "tools/host/PluginLibrary.h"

#include <cstring>
#include <iostream>

namespace
{

void printUsage(std::ostream& out)
{
    out << "usage: vanthor-editorhost PLUGIN.so [--refuse-sizes] [--step STEP]... [--script FILE]...\n"
           "\n"
           "Loads the plug-in through its VST entry, then runs the steps in the order given (a script\n"
           "file holds one step per line; '#' starts a comment line). The editor is idled only while a\n"
           "step runs; \"wait\" keeps it going, and ends early when the window is closed. Resizes the\n"
           "plug-in asks for are printed as \"resized W H\". With --refuse-sizes the host answers the\n"
           "plug-in's size requests with 0 and keeps the window at the size asked before opening.\n"
           "\n"
           "Steps:\n"
        << editorhost::EditorScript::stepHelp()
        << "\n"
           "example:\n"
           "  vanthor-editorhost VanthorV.so --step open --step \"idle 10\" --step \"click 100 200 left\" \\\n"
           "      --step \"grab out.png\" --step close\n";
}

} // namespace

// Reads the whole command line before loading anything, then loads the plug-in, starts it and runs
// the script. Returns 2 for a bad command line or script, 1 when the plug-in cannot be loaded or a
// step fails, and 0 otherwise, also when the user closes the window early.
int main(int argc, char** argv)
{
    std::string pluginPath;
    bool refuseSizes = false;
    editorhost::EditorScript script;
    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        std::string error;
        if (argument == "--help" || argument == "-h")
        {
            printUsage(std::cout);
            return 0;
        }
        if (argument == "--refuse-sizes")
        {
            refuseSizes = true;
            continue;
        }
        // An option that comes last, with no value after it, falls through to the next branch and
        // is reported as unexpected.
        if ((argument == "--step" || argument == "--script") && i + 1 < argc)
        {
            const std::string value = argv[++i];
            // Steps and files go into the same script as they are met, so their order on the
            // command line is the order they run in.
            if (!(argument == "--step" ? script.add(value, error) : script.addFile(value, error)))
            {
                std::cerr << "vanthor-editorhost: " << error << '\n';
                return 2;
            }
        }
        else if (argument.starts_with("-") || !pluginPath.empty())
        {
            std::cerr << "vanthor-editorhost: unexpected argument \"" << argument << "\"\n";
            printUsage(std::cerr);
            return 2;
        }
        else
        {
            pluginPath = argument;
        }
    }
    if (pluginPath.empty() || script.isEmpty())
    {
        printUsage(std::cerr);
        return 2;
    }

    // The order of these three objects matters: they are destroyed in reverse, so the host goes
    // before the plug-in it refers to, and the library holding the plug-in's code goes last.
    vsthost::PluginLibrary library;
    if (!library.load(pluginPath))
    {
        std::cerr << "vanthor-editorhost: " << library.getError() << '\n';
        return 1;
    }
    vsthost::HostedPlugin plugin;
    editorhost::EditorHost host(plugin);
    // Set before the instance is made, so the choice already holds for anything the plug-in asks
    // while starting.
    host.setRefusesSizeRequests(refuseSizes);
    plugin.setProductString("vanthor-editorhost");
    if (!plugin.instantiate(library.getEntry()))
    {
        std::cerr << "vanthor-editorhost: " << pluginPath << " made no plug-in instance\n";
        return 1;
    }
    plugin.open();
    plugin.setSampleRate(44100.0);
    plugin.setBlockSize(512);
    plugin.resume();

    // endl flushes, so these lines keep their place among the script's own output on the same
    // stream.
    host.setResizeListener([](editorhost::WindowSize size) {
        std::cout << "resized " << size.width << ' ' << size.height << std::endl;
    });
    return script.run(host, std::cout, std::cerr) ? 0 : 1;
}
