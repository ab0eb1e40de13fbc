#pragma once

#include <string>
#include <vector>

// A C++ source file as the name check reads it: its tokens without comments, with every string
// and character literal made one token "\"", and the macros its preprocessor lines define and do
// not take back again before the file ends.
class SourceTokens
{
public:
    struct Token
    {
        std::string text;
        int line = 0;
        bool identifier = false;
    };
    struct Macro
    {
        std::string name;
        std::string body;
        int line = 0;
    };

    explicit SourceTokens(const std::string& source);

    const std::vector<Token>& getTokens() const { return tokens; }
    const std::vector<Macro>& getMacros() const { return macros; }

private:
    void readDirective(const std::string& directive, int line);

    std::vector<Token> tokens;
    std::vector<Macro> macros;
};
