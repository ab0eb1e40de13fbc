/*
 * Turns lines of text into checked steps and plays them against an EditorHost. Each line goes
 * through add, which splits it into words, matches the first to a verb, parses the operands into a
 * Step and stores it when all of it is valid; addFile feeds add line by line. run then walks the
 * stored steps in order and hands each to runStep, which calls the host and writes reports to one
 * stream and failures to another. runStep relies on the ranges add has checked, so steps must
 * enter the list through add.
 */
#include "tools/editorhost/EditorScript.h"

#include <charconv>
#include <cmath>
#include <fstream>
#include <ostream>
#include <sstream>

namespace editorhost
{

namespace
{

// Extraction skips runs of whitespace, a carriage return at the line's end included, so blank text
// gives an empty list and no word is ever empty.
std::vector<std::string> splitWords(const std::string& text)
{
    std::istringstream stream(text);
    std::vector<std::string> words;
    for (std::string word; stream >> word;)
        words.push_back(word);
    return words;
}

// Succeeds only when the number takes up the whole word: "12px" stops at the p and "1.5" read as
// an int stops at the dot, so both fail. A value too large for the type fails through ec.
// from_chars ignores the locale and takes no leading plus sign.
template <typename Number>
bool readNumber(const std::string& word, Number& number)
{
    const char* end = word.data() + word.size();
    const auto result = std::from_chars(word.data(), end, number);
    return result.ec == std::errc() && result.ptr == end;
}

std::string quoted(const std::string& text)
{
    return "\"" + text + "\"";
}

// An opcode without a name becomes "request"; printRequests then prints the opcode's number after
// it, so the line can still be told apart.
const char* requestName(int32_t opcode)
{
    switch (opcode)
    {
    case vst::audioMasterAutomate: return "automate";
    case vst::audioMasterBeginEdit: return "beginEdit";
    case vst::audioMasterEndEdit: return "endEdit";
    case vst::audioMasterSizeWindow: return "sizeWindow";
    case vst::audioMasterUpdateDisplay: return "updateDisplay";
    case vst::audioMasterGetTime: return "getTime";
    default: return "request";
    }
}

// One line per request: its name, then what it carries.
void printRequests(const vsthost::HostRequestLog& log, std::ostream& out)
{
    for (const auto& request : log.getRequests())
    {
        out << requestName(request.opcode);
        // The fields depend on the opcode: an automate of index 3 to 0.5 prints "automate 3 0.5",
        // while an unnamed opcode 99 with index 1 and value 2 prints "request 99 1 2". getTime has
        // a name but no case here, so its line carries the opcode too.
        switch (request.opcode)
        {
        case vst::audioMasterAutomate: out << ' ' << request.index << ' ' << request.opt; break;
        case vst::audioMasterBeginEdit:
        case vst::audioMasterEndEdit: out << ' ' << request.index; break;
        case vst::audioMasterSizeWindow: out << ' ' << request.index << ' ' << request.value; break;
        case vst::audioMasterUpdateDisplay: break;
        default: out << ' ' << request.opcode << ' ' << request.index << ' ' << request.value; break;
        }
        out << '\n';
    }
}

} // namespace

// Parses into a local Step and appends it at the very end, so a refused step leaves the list as it
// was. error is written only on failure.
bool EditorScript::add(const std::string& text, std::string& error)
{
    // A new verb needs an entry here, a case in the switch below and one in runStep.
    static const std::pair<const char*, Verb> verbs[] = {
        {"open", Verb::open},   {"close", Verb::close}, {"idle", Verb::idle},         {"wait", Verb::wait},
        {"move", Verb::move},   {"click", Verb::click}, {"doubleclick", Verb::doubleClick},
        {"drag", Verb::drag},   {"set", Verb::set},     {"grab", Verb::grab},         {"grabscreen", Verb::grabScreen},
        {"children", Verb::children}, {"size", Verb::size}, {"log", Verb::log},       {"mark", Verb::mark},
    };

    const std::vector<std::string> words = splitWords(text);
    if (words.empty())
    {
        error = "empty step";
        return false;
    }
    Step step;
    // Kept as written, because runStep starts its failure messages with it.
    step.text = text;
    bool known = false;
    for (const auto& [name, verb] : verbs)
    {
        // The match is exact and case-sensitive: "Click" is an unknown step.
        if (words[0] == name)
        {
            step.verb = verb;
            known = true;
        }
    }
    if (!known)
    {
        error = "unknown step " + quoted(words[0]);
        return false;
    }

    // The numbers a step starts with, then the words that may follow them.
    const auto numbers = [&](size_t count) {
        // words[0] is the verb, so count numbers need count + 1 words: "move 5" has two words
        // where three are needed. This check has to come before integer, which indexes words
        // without looking at its size.
        if (words.size() < count + 1)
        {
            error = quoted(words[0]) + " needs " + std::to_string(count) + (count == 1 ? " number" : " numbers")
                    + ": " + quoted(text);
            return false;
        }
        return true;
    };
    const auto integer = [&](size_t position, int& number) {
        if (!readNumber(words[position], number))
        {
            error = "not a whole number: " + quoted(words[position]) + " in " + quoted(text);
            return false;
        }
        return true;
    };
    // position is the index of the first word that may not be there; a step of exactly that many
    // words passes.
    const auto nothingAfter = [&](size_t position) {
        if (words.size() > position)
        {
            error = "unexpected " + quoted(words[position]) + " in " + quoted(text);
            return false;
        }
        return true;
    };
    // Takes the words in any order. Modifiers add up, while a later button replaces an earlier
    // one: "click 1 2 shift right left" is a left click with Shift. An unknown word is reported by
    // nothingAfter, which is sure to fail there since position is still inside the list.
    const auto buttonAndModifiers = [&](size_t position) {
        for (; position < words.size(); ++position)
        {
            const std::string& word = words[position];
            if (word == "left")
                step.button = MouseButton::left;
            else if (word == "middle")
                step.button = MouseButton::middle;
            else if (word == "right")
                step.button = MouseButton::right;
            else if (word == "shift")
                step.modifiers.shift = true;
            else if (word == "control")
                step.modifiers.control = true;
            else if (word == "alt")
                step.modifiers.alt = true;
            else
                return nothingAfter(position);
        }
        return true;
    };

    // Stays false for a verb that no case handles, so such a step is refused rather than stored.
    bool valid = false;
    switch (step.verb)
    {
    case Verb::open:
    case Verb::close:
    case Verb::children:
    case Verb::size:
    case Verb::log:
        valid = nothingAfter(1);
        break;

    case Verb::idle:
    case Verb::wait:
        // The && chain runs left to right and stops at the first failure, so error holds the first
        // problem found and integer reads only words that numbers has counted.
        valid = numbers(1) && integer(1, step.count) && nothingAfter(2);
        // Zero is allowed; only negative counts are refused.
        if (valid && step.count < 0)
        {
            error = "a count cannot be negative: " + quoted(text);
            valid = false;
        }
        break;

    case Verb::move:
        valid = numbers(2) && integer(1, step.from.x) && integer(2, step.from.y) && nothingAfter(3);
        break;

    case Verb::click:
    case Verb::doubleClick:
        valid = numbers(2) && integer(1, step.from.x) && integer(2, step.from.y) && buttonAndModifiers(3);
        break;

    case Verb::drag:
        valid = numbers(4) && integer(1, step.from.x) && integer(2, step.from.y) && integer(3, step.to.x)
                && integer(4, step.to.y) && buttonAndModifiers(5);
        break;

    case Verb::set:
        valid = numbers(2) && integer(1, step.index) && nothingAfter(3);
        // words[2] exists once valid is true. from_chars also reads "nan", but NaN fails both
        // comparisons, so it is refused along with numbers outside the range.
        if (valid && !(readNumber(words[2], step.value) && step.value >= 0.0f && step.value <= 1.0f))
        {
            error = "a parameter value is a number from 0 to 1: " + quoted(text);
            valid = false;
        }
        // Only the lower bound can be checked while parsing; runStep compares the index with the
        // plug-in's parameter count.
        if (valid && step.index < 0)
        {
            error = "a parameter index cannot be negative: " + quoted(text);
            valid = false;
        }
        break;

    case Verb::grab:
    case Verb::grabScreen:
    case Verb::mark:
    {
        // The file name, or the mark's text, is the rest of the step, spaces and all.
        const std::string verb = words[0];
        // Only whitespace can stand before the first word, so find hits the verb itself and not a
        // later copy in the file name: "grab grab.png" gives "grab.png".
        step.path = text.substr(text.find(verb) + verb.size());
        // Trims both ends and keeps inner spaces. When nothing but blanks is left,
        // find_first_not_of returns npos and the erase clears the string, which the empty check
        // below then refuses.
        step.path.erase(0, step.path.find_first_not_of(" \t"));
        step.path.erase(step.path.find_last_not_of(" \t\r") + 1);
        valid = !step.path.empty();
        if (!valid)
            error = "\"" + verb + (step.verb == Verb::mark ? "\" needs a text" : "\" needs a file name");
        break;
    }
    }
    if (valid)
        steps.push_back(step);
    return valid;
}

// Stops at the first bad line; the steps of the lines before it stay in the list, so a caller that
// gets false should not run the script.
bool EditorScript::addFile(const std::string& path, std::string& error)
{
    std::ifstream file(path);
    if (!file)
    {
        error = "cannot read " + path;
        return false;
    }
    int number = 0;
    for (std::string line; std::getline(file, line);)
    {
        // Counted before blank and comment lines are skipped, so the number in an error is the
        // line's real place in the file.
        ++number;
        const auto first = line.find_first_not_of(" \t\r");
        // Only a '#' that comes first starts a comment; "mark #1" keeps its text.
        if (first == std::string::npos || line[first] == '#')
            continue;
        if (!add(line.substr(first), error))
        {
            // Puts the place in front of the reason from add, as in: steps.txt:3: unknown step
            // "clik".
            error = path + ":" + std::to_string(number) + ": " + error;
            return false;
        }
    }
    return true;
}

// The window is checked before each step, not after the last. A closed window ends the script with
// true and the remaining steps unrun; only a failing step gives false.
bool EditorScript::run(EditorHost& host, std::ostream& out, std::ostream& err) const
{
    for (const Step& step : steps)
    {
        if (!host.isWindowAlive())
            return true;
        if (!runStep(step, host, out, err))
            return false;
    }
    return true;
}

bool EditorScript::runStep(const Step& step, EditorHost& host, std::ostream& out, std::ostream& err) const
{
    const auto fail = [&](const std::string& reason) {
        err << step.text << ": " << reason << '\n';
        return false;
    };
    // These verbs send pointer events at window coordinates, so they need both a window and XTest.
    // Checking here gives a clear failure, where PointerDriver would silently do nothing.
    const bool isInput = step.verb == Verb::move || step.verb == Verb::click || step.verb == Verb::doubleClick
                         || step.verb == Verb::drag;
    if (isInput && host.getWindow().getId() == 0)
        return fail("the editor has not been opened");
    if (isInput && !host.getPointer().isAvailable())
        return fail("the display has no XTest extension to make input with");

    switch (step.verb)
    {
    case Verb::open:
        if (!host.open())
            return fail(host.getError());
        break;
    case Verb::close: host.close(); break;
    // Widened before multiplying, since a large count times the interval can overflow an int. idle
    // counts passes, while wait below hands its milliseconds over unchanged.
    case Verb::idle: host.idleFor((int64_t)step.count * EditorHost::kIdleIntervalMs); break;
    case Verb::wait: host.idleFor(step.count); break;
    case Verb::move: host.moveTo(step.from); break;
    case Verb::click: host.click(step.from, step.button, step.modifiers); break;
    case Verb::doubleClick: host.doubleClick(step.from, step.button, step.modifiers); break;
    case Verb::drag: host.drag(step.from, step.to, step.button, step.modifiers); break;
    case Verb::set:
        // The null test must come first, as the second test reads through the pointer. With 10
        // parameters, indexes 0 to 9 pass.
        if (host.getPlugin().getEffect() == nullptr || step.index >= host.getPlugin().getEffect()->numParams)
            return fail("no such parameter");
        host.setParameter(step.index, step.value);
        break;
    case Verb::grab:
    case Verb::grabScreen:
        if (!host.grabToPng(step.path, step.verb == Verb::grabScreen))
            return fail(host.getError());
        break;
    case Verb::children: out << "children " << host.countChildren() << '\n'; break;
    case Verb::size:
    {
        const WindowSize size = host.getWindowSize();
        out << "size " << size.width << ' ' << size.height << '\n';
        break;
    }
    case Verb::log: printRequests(host.getPlugin().getRequestLog(), out); break;
    case Verb::mark: out << "mark " << step.path << '\n'; break;
    }
    // Sends the step's output on before the next step starts, so a program reading it through a
    // pipe can follow along.
    out.flush();
    return true;
}

// Written by hand, apart from the verb table in add, so a change to the verbs or their operands
// has to be repeated here.
const char* EditorScript::stepHelp()
{
    return "  open                        open the editor in a window of the size it asks for\n"
           "  close                       close the editor (the window stays)\n"
           "  idle N                      idle the editor N times, every 16 ms\n"
           "  wait MS                     idle the editor every 16 ms for MS milliseconds\n"
           "  move X Y                    move the pointer to X Y of the window\n"
           "  click X Y [BUTTON] [MOD]... click there; BUTTON is left (default), middle or right,\n"
           "                              MOD is shift, control or alt, held through the click\n"
           "  doubleclick X Y [BUTTON] [MOD]...\n"
           "  drag X1 Y1 X2 Y2 [BUTTON] [MOD]...\n"
           "                              press at X1 Y1, move to X2 Y2 with the button held, release\n"
           "  set INDEX VALUE             set a parameter to a value from 0 to 1\n"
           "  grab FILE                   write the window's pixels to a PNG file\n"
           "  grabscreen FILE             the same with the menus and tooltips open above the window\n"
           "  children                    print \"children N\", the window's X children\n"
           "  size                        print \"size W H\", the window's size\n"
           "  log                         print the plug-in's requests so far, one per line\n"
           "  mark TEXT                   print \"mark TEXT\", so that a program reading the output\n"
           "                              knows where the script is\n";
}

} // namespace editorhost
