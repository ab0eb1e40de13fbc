#pragma once

#include <string>
#include <vector>

// The names a C++ source file defines for itself, which every other file of a unity batch sees
// from the point where the file was included: what its anonymous namespaces declare (the
// enumerators of their plain enums included), its static and constexpr functions and variables,
// its const variables and inline definitions outside them, the types it defines and the aliases
// it makes at namespace scope, and the macros it defines and does not take back again. Member
// definitions (a name after "::"), declarations made elsewhere (extern, friend, a forward
// declaration) and anything inside a function or a class are none of these.
//
// The scan reads tokens, not the language: a declaration it cannot read yields no name.
class FileLocalNames
{
public:
    struct Name
    {
        std::string name;
        // The named namespaces around it, "a::b"; empty at global scope and for a macro.
        std::string scope;
        // What an alias or a macro stands for, as text; empty for any other name.
        std::string definition;
        int line = 0;
    };

    static std::vector<Name> scan(const std::string& source);

    // Whether two names of different files of one batch meet: one spelling in one scope or in
    // scopes one inside the other (where the inner hides the outer, so code written for one of
    // them may get the other), unless both are aliases or macros that stand for the same text.
    static bool clash(const Name& a, const Name& b);
};
