/*
 * Cuts a C++ source into tokens with line numbers and keeps the macros still defined at its end.
 * The constructor makes a single pass in which each branch consumes one construct and moves the
 * index on: white space, comment, directive, word, number, literal or operator. Preprocessor lines
 * produce no tokens; they are gathered into one string and handed to readDirective, which updates
 * the macro list. Numbers and literals are reduced to placeholders, so their contents can never be
 * mistaken for names or brackets.
 */
#include "tools/unitynames/SourceTokens.h"

#include <algorithm>
#include <cctype>
#include <cstring>

namespace
{

bool startsIdentifier(char c)
{
    // The cast matters: std::isalpha is undefined for negative values, which a plain char may hold
    // for bytes outside ASCII.
    return std::isalpha((unsigned char)c) != 0 || c == '_';
}

bool continuesIdentifier(char c)
{
    return std::isalnum((unsigned char)c) != 0 || c == '_';
}

// The operators read as one token; any other punctuation is a token of one character.
constexpr const char* kLongOperators[] = {"::", "->", "==", "!=", "<=", ">=", "&&", "||", "+=", "-=",
                                          "*=", "/=", "%=", "&=", "|=", "^=", "++", "--"};

// The end of a string or character literal that opens at `at` with its quote; raw strings end
// at their own delimiter.
size_t literalEnd(const std::string& text, size_t at, bool raw)
{
    const char quote = text[at];
    if (raw)
    {
        // For R"x(a)x" the delimiter between quote and parenthesis is x, so the search is for )x"
        // and quotes or newlines before that are plain content. If either end is missing, the rest
        // of the text is taken.
        const size_t open = text.find('(', at);
        if (open == std::string::npos)
            return text.size();
        const std::string closing = ")" + text.substr(at + 1, open - at - 1) + "\"";
        const size_t close = text.find(closing, open);
        return close == std::string::npos ? text.size() : close + closing.size();
    }
    size_t i = at + 1;
    // A backslash takes the next character with it, so an escaped quote does not close the
    // literal. That step can pass the end of the text, hence the clamp on the result.
    while (i < text.size() && text[i] != quote && text[i] != '\n')
        i += text[i] == '\\' ? 2 : 1;
    return std::min(i + 1, text.size());
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

} // namespace

SourceTokens::SourceTokens(const std::string& source)
{
    int line = 1;
    // True while only white space or comments have been seen on the line, the one place where a
    // '#' begins a directive.
    bool lineStart = true;
    size_t i = 0;
    while (i < source.size())
    {
        const char c = source[i];
        if (c == '\n')
        {
            ++line;
            lineStart = true;
            ++i;
            continue;
        }
        if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v')
        {
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '/')
        {
            // Stops on the newline rather than after it, so the branch above still counts the line
            // and sets lineStart again.
            i = source.find('\n', i);
            i = i == std::string::npos ? source.size() : i;
            continue;
        }
        if (c == '/' && i + 1 < source.size() && source[i + 1] == '*')
        {
            const size_t end = source.find("*/", i + 2);
            const size_t stop = end == std::string::npos ? source.size() : end + 2;
            line += (int)std::count(source.begin() + (long)i, source.begin() + (long)stop, '\n');
            i = stop;
            continue;
        }
        if (c == '#' && lineStart)
        {
            // The directive with its continued lines, comments left out.
            std::string directive;
            // Kept apart because continued lines advance `line`, while the macro should be
            // reported where its directive begins.
            const int directiveLine = line;
            while (i < source.size() && source[i] != '\n')
            {
                if (source[i] == '\\' && i + 1 < source.size() && source[i + 1] == '\n')
                {
                    directive += ' ';
                    i += 2;
                    ++line;
                }
                else if (source.compare(i, 2, "//") == 0)
                    i = std::min(source.find('\n', i), source.size());
                else if (source.compare(i, 2, "/*") == 0)
                {
                    const size_t end = source.find("*/", i + 2);
                    // A block comment may carry the directive over a newline: gathering resumes
                    // after the comment, so the loop does not see the newlines inside it.
                    const size_t stop = end == std::string::npos ? source.size() : end + 2;
                    line += (int)std::count(source.begin() + (long)i, source.begin() + (long)stop, '\n');
                    directive += ' ';
                    i = stop;
                }
                else
                    directive += source[i++];
            }
            // The first character gathered is the '#', so the string is never empty here and
            // dropping one character is valid.
            readDirective(directive.substr(1), directiveLine);
            continue;
        }
        lineStart = false;
        if (startsIdentifier(c))
        {
            size_t end = i;
            while (end < source.size() && continuesIdentifier(source[end]))
                ++end;
            const std::string word = source.substr(i, end - i);
            // A literal with an encoding prefix, raw or not.
            const bool raw = word == "R" || word == "u8R" || word == "uR" || word == "UR" || word == "LR";
            const bool prefix = word == "u8" || word == "u" || word == "U" || word == "L";
            // A prefix counts only when a quote follows directly; otherwise u or R is an ordinary
            // identifier. The zero stands in at the end of the source, where there is no next
            // character.
            const char next = end < source.size() ? source[end] : 0;
            if ((raw && next == '"') || (prefix && (next == '"' || next == '\'')))
            {
                const size_t stop = literalEnd(source, end, raw);
                // Pushed before the newlines are counted, so a raw string over several lines
                // carries the line it starts on.
                tokens.push_back({"\"", line, false});
                line += (int)std::count(source.begin() + (long)end, source.begin() + (long)stop, '\n');
                i = stop;
                continue;
            }
            tokens.push_back({word, line, true});
            i = end;
            continue;
        }
        if (std::isdigit((unsigned char)c) != 0 || (c == '.' && i + 1 < source.size()
                                                    && std::isdigit((unsigned char)source[i + 1]) != 0))
        {
            // A number, with its digit separators and exponent signs.
            size_t end = i + 1;
            // "1e-5" is one token because the '-' follows an e, while "5-3" stops at the '-'.
            // Without the separator case, the apostrophe in "1'000" would open a character
            // literal.
            while (end < source.size()
                   && (continuesIdentifier(source[end]) || source[end] == '.' || source[end] == '\''
                       || ((source[end] == '+' || source[end] == '-')
                           && std::strchr("eEpP", source[end - 1]) != nullptr)))
                ++end;
            tokens.push_back({"0", line, false});
            i = end;
            continue;
        }
        if (c == '"' || c == '\'')
        {
            const size_t stop = literalEnd(source, i, false);
            tokens.push_back({"\"", line, false});
            i = stop;
            continue;
        }
        std::string op(1, c);
        // All entries have two characters, so the first match is the only one possible. ">>" is
        // not among them: the end of "vector<vector<int>>" gives two '>' tokens, which the bracket
        // counting in FileLocalNames.cpp relies on.
        for (const char* longer : kLongOperators)
            if (source.compare(i, std::strlen(longer), longer) == 0)
            {
                op = longer;
                break;
            }
        tokens.push_back({op, line, false});
        i += op.size();
    }
}

void SourceTokens::readDirective(const std::string& directive, int line)
{
    const std::string text = trimmed(directive);
    const bool define = text.rfind("define", 0) == 0;
    const bool undefine = text.rfind("undef", 0) == 0;
    // Conditionals are dropped here too, so both branches of an #if are read.
    if (!define && !undefine)
        return;
    const size_t nameStart = text.find_first_not_of(" \t", define ? 6 : 5);
    if (nameStart == std::string::npos || !startsIdentifier(text[nameStart]))
        return;
    size_t nameEnd = nameStart;
    while (nameEnd < text.size() && continuesIdentifier(text[nameEnd]))
        ++nameEnd;
    const std::string name = text.substr(nameStart, nameEnd - nameStart);
    // Done for both directives: an #undef leaves nothing behind, and a redefinition replaces the
    // earlier body and line.
    macros.erase(std::remove_if(macros.begin(), macros.end(), [&](const Macro& m) { return m.name == name; }),
                 macros.end());
    // The body starts right after the name, so a function-like macro keeps its parameters: "define
    // TWICE(a) a+a" is stored as TWICE with "(a) a+a".
    if (define)
        macros.push_back({name, trimmed(text.substr(nameEnd)), line});
}
