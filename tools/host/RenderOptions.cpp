/*
 * Turns command-line arguments into render options in one pass from left to right, stopping at the
 * first unusable one with a message. Options may be repeated, and the later one wins. Fields set
 * before a failure keep their new values.
 */
#include "tools/host/RenderOptions.h"

#include <charconv>
#include <cstring>

namespace
{

// Succeeds only if the whole text is a number: "512" passes, while "512x", an empty text and "
// 512" fail. Numbers too large for the type fail as well.
template <typename Number>
bool parseNumber(const char* text, Number& value)
{
    const char* end = text + std::strlen(text);
    const auto result = std::from_chars(text, end, value);
    return result.ec == std::errc() && result.ptr == end;
}

} // namespace

std::string RenderOptions::usage(const std::string& program)
{
    // The second line is indented by the length of "usage: ", the name and a space, which is the
    // name's size plus 8.
    return "usage: " + program + " <plugin.so> [--midi file.mid | --demo] [--rate 44100] [--block 512]\n"
           + std::string(program.size() + 8, ' ') + "[--seconds N] [--out out.wav]\n";
}

bool RenderOptions::parse(int argc, const char* const* argv, std::string& error)
{
    constexpr double kMaxSeconds = 3600.0;

    for (int i = 1; i < argc; ++i)
    {
        const std::string argument = argv[i];
        // An option given last without its value matches no branch that needs one and ends as an
        // unexpected argument.
        const bool hasValue = i + 1 < argc;

        if (argument == "--demo")
        {
            midiPath.clear();
        }
        else if (argument == "--midi" && hasValue)
        {
            midiPath = argv[++i];
        }
        else if (argument == "--out" && hasValue)
        {
            outputPath = argv[++i];
        }
        else if (argument == "--rate" && hasValue)
        {
            if (!parseNumber(argv[++i], sampleRate) || sampleRate < 8000.0 || sampleRate > 384000.0)
            {
                error = "--rate wants a sample rate from 8000 to 384000";
                return false;
            }
        }
        else if (argument == "--block" && hasValue)
        {
            if (!parseNumber(argv[++i], blockSize) || blockSize < 1 || blockSize > 65536)
            {
                error = "--block wants a block size from 1 to 65536";
                return false;
            }
        }
        else if (argument == "--seconds" && hasValue)
        {
            // The negated comparison also refuses "nan", which from_chars accepts and which
            // compares false with everything.
            if (!parseNumber(argv[++i], seconds) || !(seconds > 0.0) || seconds > kMaxSeconds)
            {
                error = "--seconds wants a length above 0 and up to 3600";
                return false;
            }
        }
        else if (argument.rfind("--", 0) != 0 && pluginPath.empty())
        {
            // Only the first bare argument is taken as the library; a second one is reported as
            // unexpected.
            pluginPath = argument;
        }
        else
        {
            error = "unexpected argument: " + argument;
            return false;
        }
    }

    if (pluginPath.empty())
    {
        error = "no plug-in library given";
        return false;
    }
    return true;
}
