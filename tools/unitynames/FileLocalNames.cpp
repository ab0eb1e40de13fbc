/*
 * Collects the names a C++ source defines for itself at namespace scope, together with its macros,
 * and decides whether two such names collide. Tokens at namespace scope gather into a statement,
 * which declare reads at a ';' and openBrace at a '{'. A stack of scopes tells both where they
 * stand and which namespaces surround them, so every opening brace pushes exactly one scope for
 * its closing brace to pop. Once a statement's name has been dealt with, the skipping flag drops
 * the rest of it.
 */
#include "tools/unitynames/FileLocalNames.h"

#include "tools/unitynames/SourceTokens.h"

#include <algorithm>
#include <set>

namespace
{

using Token = SourceTokens::Token;
using Tokens = std::vector<const Token*>;

// The words that are never the name a declaration declares.
const std::set<std::string> kNotNames = {
    "alignas", "alignof", "auto", "bool", "char", "const", "constexpr", "consteval", "constinit", "decltype",
    "double", "extern", "float", "inline", "int", "long", "noexcept", "operator", "return", "short", "signed",
    "sizeof", "static", "thread_local", "unsigned", "void", "volatile", "__attribute__", "__declspec"};

// Words whose parenthesised operand is part of the declaration's type, not its declarator.
const std::set<std::string> kTakesOperand = {"alignas", "alignof", "decltype", "noexcept", "sizeof",
                                             "__attribute__", "__declspec"};

bool isClassKey(const std::string& word)
{
    return word == "class" || word == "struct" || word == "union" || word == "enum";
}

// The index after the bracket group that opens at `at` (with its nested groups of any kind).
size_t afterGroup(const Tokens& tokens, size_t at)
{
    // All bracket kinds share one counter, so they are taken to nest properly. Angle brackets
    // count only when the group itself opened with '<', because inside parentheses a '<' may be a
    // comparison. For "( a < b ) c" starting at 0 the result is 5, the index of c; a group that
    // never closes gives the token count.
    int depth = 0;
    for (size_t i = at; i < tokens.size(); ++i)
    {
        const std::string& t = tokens[i]->text;
        if (t == "(" || t == "[" || t == "{" || (t == "<" && tokens[at]->text == "<"))
            ++depth;
        else if (t == ")" || t == "]" || t == "}" || (t == ">" && tokens[at]->text == "<"))
            --depth;
        if (depth == 0)
            return i + 1;
    }
    return tokens.size();
}

// The statement without its template heads and attributes, which never hold its name.
Tokens withoutHeads(const Tokens& statement)
{
    Tokens kept;
    for (size_t i = 0; i < statement.size();)
    {
        const std::string& t = statement[i]->text;
        // Only a "template" followed by '<' is dropped. An explicit instantiation such as
        // "template class Box<int>;" keeps its first word, and declare turns the statement away
        // because of it.
        if (t == "template" && i + 1 < statement.size() && statement[i + 1]->text == "<")
            i = afterGroup(statement, i + 1);
        else if (t == "[" && i + 1 < statement.size() && statement[i + 1]->text == "[")
            i = afterGroup(statement, i);
        else
            kept.push_back(statement[i++]);
    }
    return kept;
}

bool contains(const Tokens& tokens, const char* word)
{
    return std::any_of(tokens.begin(), tokens.end(), [&](const Token* t) { return t->text == word; });
}

std::string textOf(const Tokens& tokens, size_t from)
{
    // Single spaces join the tokens, so aliases that differ only in layout compare equal in clash.
    std::string text;
    for (size_t i = from; i < tokens.size(); ++i)
        text += (text.empty() ? "" : " ") + tokens[i]->text;
    return text;
}

// Whether a '(' or '=' comes before the end at the statement's own depth: an initializer or a
// parameter list, which a class head never has.
bool hasTopLevel(const Tokens& tokens, const char* what)
{
    int depth = 0;
    for (const Token* token : tokens)
    {
        const std::string& t = token->text;
        // Compared before the depth changes, so an opening bracket can itself be what is looked
        // for. In "f ( a = 0 )" the '(' is found but the '=' is not, as it lies one level down.
        if (depth == 0 && t == what)
            return true;
        if (t == "(" || t == "[" || t == "{")
            ++depth;
        else if (t == ")" || t == "]" || t == "}")
            --depth;
    }
    return false;
}

class Scanner
{
public:
    explicit Scanner(const std::string& source) : tokens(source) {}

    std::vector<FileLocalNames::Name> run();

private:
    enum class Kind
    {
        namespaceBody,
        linkageBlock,
        typeBody,
        enumBody,
        otherBody,
    };
    struct Scope
    {
        Kind kind;
        std::string name;
        // An enum's body: whether its enumerators are names of the file's own, and the
        // parentheses open in the current enumerator.
        bool enumeratorsAreLocal = false;
        int parentheses = 0;
        bool expectEnumerator = true;
        // A function's body ends its statement; any other brace group leaves it going on.
        bool endsStatement = false;
    };

    bool atNamespaceScope() const
    {
        // An empty stack is the global scope. A linkage block counts too, since its braces open no
        // scope in the language.
        return stack.empty() || stack.back().kind == Kind::namespaceBody || stack.back().kind == Kind::linkageBlock;
    }
    bool inAnonymousNamespace() const
    {
        return std::any_of(stack.begin(), stack.end(),
                           [](const Scope& s) { return s.kind == Kind::namespaceBody && s.name.empty(); });
    }
    std::string namespacePath() const;
    void add(const Token* token, std::string definition = {});
    void openBrace();
    void closeBrace();
    void inEnum(const Token* token);
    void declare(const Tokens& statement);
    void declareVariablesAfter(const Tokens& statement, size_t from);

    // Owns the tokens that `statement` points into, so the list must not change while the scan
    // runs.
    SourceTokens tokens;
    std::vector<Scope> stack;
    Tokens statement;
    // The rest of a statement whose name has been read, up to its ';'.
    bool skipping = false;
    std::vector<FileLocalNames::Name> names;
};

std::string Scanner::namespacePath() const
{
    // Anonymous namespaces and linkage blocks add nothing: inside "namespace a { namespace {
    // namespace b {" the path is "a::b".
    std::string path;
    for (const Scope& scope : stack)
        if (scope.kind == Kind::namespaceBody && !scope.name.empty())
            path += (path.empty() ? "" : "::") + scope.name;
    return path;
}

void Scanner::add(const Token* token, std::string definition)
{
    // The scope is taken from the stack as it stands now, so a caller has to add a name while the
    // stack still describes the place of its declaration.
    names.push_back({token->text, namespacePath(), std::move(definition), token->line});
}

std::vector<FileLocalNames::Name> Scanner::run()
{
    for (const Token& token : tokens.getTokens())
    {
        if (token.text == "{")
            openBrace();
        else if (token.text == "}")
            closeBrace();
        else if (!atNamespaceScope())
        {
            // Inside functions, classes and initializers words are dropped and only braces are
            // followed, to find where the body ends.
            if (stack.back().kind == Kind::enumBody)
                inEnum(&token);
        }
        else if (token.text == ";")
        {
            if (!skipping)
                declare(statement);
            statement.clear();
            skipping = false;
        }
        else if (!skipping)
            statement.push_back(&token);
    }
    // Macros ignore namespaces, so their scope stays empty and clash lets them meet the same name
    // in any scope. The "#define " prefix keeps the definition non-empty even for a macro without
    // a body, so two identical empty macros count as standing for the same text.
    for (const SourceTokens::Macro& macro : tokens.getMacros())
        names.push_back({macro.name, {}, "#define " + macro.body, macro.line});
    return names;
}

void Scanner::openBrace()
{
    // Such a brace is pushed only so that its closing brace finds a partner. An enum inside a
    // class or function lands here as well, which keeps its enumerators away from inEnum.
    if (!atNamespaceScope() || skipping)
    {
        stack.push_back({Kind::otherBody, {}});
        return;
    }
    // With the template head left in, "template <class T> struct Box" would offer "class" as the
    // first class key and T as the type's name.
    const Tokens head = withoutHeads(statement);
    const bool namespaceHead = !head.empty()
                               && (head[0]->text == "namespace"
                                   || (head[0]->text == "inline" && head.size() > 1 && head[1]->text == "namespace"));
    if (namespaceHead)
    {
        std::string name;
        // "namespace a::b" becomes one scope named "a::b". With no identifier left the name stays
        // empty, which is how inAnonymousNamespace recognises an anonymous namespace.
        for (const Token* t : head)
            if (t->identifier && t->text != "namespace" && t->text != "inline")
                name += (name.empty() ? "" : "::") + t->text;
        stack.push_back({Kind::namespaceBody, name});
        statement.clear();
        return;
    }
    if (head.size() >= 2 && head[0]->text == "extern" && head[1]->text == "\"")
    {
        stack.push_back({Kind::linkageBlock, {}});
        statement.clear();
        return;
    }
    const auto key = std::find_if(head.begin(), head.end(), [](const Token* t) { return isClassKey(t->text); });
    // A parenthesis or '=' means the class key only belongs to a type being used, as in "struct
    // Point make() {" or "struct Point p = {"; those fall through to declare.
    if (key != head.end() && !hasTopLevel(head, "(") && !hasTopLevel(head, "="))
    {
        const bool isEnum = (*key)->text == "enum";
        auto name = key + 1;
        const bool scopedEnum = isEnum && name != head.end() && ((*name)->text == "class" || (*name)->text == "struct");
        if (scopedEnum)
            ++name;
        const bool named = name != head.end() && (*name)->identifier && (*name)->text != "final";
        // "struct Outer::Inner {" defines a member of something declared before, so no name is
        // recorded for it.
        const bool qualified = named && name + 1 != head.end() && (*(name + 1))->text == "::";
        if (named && !qualified)
            add(*name);
        Scope scope {isEnum ? Kind::enumBody : Kind::typeBody, {}};
        scope.enumeratorsAreLocal = isEnum && !scopedEnum && !qualified;
        stack.push_back(scope);
        // Stays set after the closing brace until the ';', so "struct A { } a;" yields A and not
        // a.
        skipping = true;
        return;
    }
    // A function's body, or the braces of an initializer.
    declare(statement);
    Scope scope {Kind::otherBody, {}};
    // A function body has no ';' after it, so its closing brace must end the statement or the next
    // declaration would be skipped. With an '=', as in "static auto f = [](int x) { };", the
    // statement runs on to its ';' instead.
    scope.endsStatement = hasTopLevel(head, "(") && !hasTopLevel(head, "=");
    stack.push_back(scope);
    skipping = true;
}

void Scanner::closeBrace()
{
    // A stray closing brace at global scope is ignored.
    if (stack.empty())
        return;
    const Scope closed = stack.back();
    stack.pop_back();
    if (closed.kind == Kind::namespaceBody || closed.kind == Kind::linkageBlock || closed.endsStatement)
    {
        statement.clear();
        skipping = false;
    }
}

void Scanner::inEnum(const Token* token)
{
    // Only commas outside parentheses part enumerators: in "A = f(1, 2), B" the comma after 1 is
    // passed over and the next one makes B expected.
    Scope& scope = stack.back();
    if (token->text == "(")
        ++scope.parentheses;
    else if (token->text == ")")
        --scope.parentheses;
    else if (token->text == "," && scope.parentheses == 0)
        scope.expectEnumerator = true;
    else if (scope.expectEnumerator)
    {
        scope.expectEnumerator = false;
        if (token->identifier && scope.enumeratorsAreLocal && stack.size() >= 2)
        {
            // Enumerators belong to the scope around their enum.
            const Scope enumScope = scope;
            // The enum's scope is lifted off for a moment so that the checks see the surrounding
            // scope. `scope` dangles from here on, which is why a copy goes back; it was taken
            // after expectEnumerator was cleared, so the value of this enumerator is not read as
            // another name.
            stack.pop_back();
            if (atNamespaceScope())
                add(token);
            stack.push_back(enumScope);
        }
    }
}

void Scanner::declare(const Tokens& whole)
{
    const Tokens s = withoutHeads(whole);
    if (s.empty())
        return;
    const std::string& first = s[0]->text;
    if (first == "static_assert" || first == "namespace" || first == "friend" || first == "extern"
        || first == "template" || (first == "using" && s.size() > 1 && s[1]->text == "namespace"))
        return;
    if (first == "using")
    {
        // An alias; a using-declaration brings in a name declared elsewhere.
        if (s.size() > 2 && s[1]->identifier && s[2]->text == "=")
            add(s[1], textOf(s, 3));
        return;
    }
    if (first == "typedef")
    {
        // Searching from the end passes over built-in type words: "typedef void (*Callback)(int);"
        // skips int and finds Callback.
        const auto last = std::find_if(s.rbegin(), s.rend(), [](const Token* t) {
            return t->identifier && kNotNames.count(t->text) == 0;
        });
        if (last != s.rend())
            add(*last, textOf(s, 1));
        return;
    }
    // A type declared, not defined: "class Name;".
    if (std::any_of(s.begin(), s.end(), [](const Token* t) { return isClassKey(t->text); }) && !hasTopLevel(s, "=")
        && !hasTopLevel(s, "(") && !hasTopLevel(s, "{"))
        return;
    if (contains(s, "operator"))
        return;

    // The declarator's name: the identifier before the first parenthesis, initializer, bracket or
    // end at the statement's own depth, with a type before it.
    int angles = 0;
    // The first separator outside angle brackets settles the outcome, and the loop then always
    // returns. A statement without one, like "static int counter", falls through to the check
    // after the loop; so does "static int a{1};", because openBrace hands over the words before
    // the brace.
    for (size_t i = 0; i < s.size(); ++i)
    {
        const std::string& t = s[i]->text;
        if (s[i]->identifier && kTakesOperand.count(t) != 0 && i + 1 < s.size() && s[i + 1]->text == "(")
        {
            // Lands on the closing parenthesis, and the loop's increment steps past it. In "static
            // decltype(a) b = 1" the index goes from 1 to 4, then on to b at 5; otherwise the
            // operand's '(' would pass for a parameter list.
            i = afterGroup(s, i + 1) - 1;
            continue;
        }
        // Commas inside template arguments must not end the search, as in "static std::map<int,
        // int> m".
        if (t == "<" && i > 0 && (s[i - 1]->identifier || s[i - 1]->text == ">"))
        {
            ++angles;
            continue;
        }
        if (t == ">" && angles > 0)
        {
            --angles;
            continue;
        }
        if (angles > 0 || (t != "(" && t != "=" && t != "{" && t != "[" && t != ","))
            continue;
        // A type and a name must both precede the separator. This turns away a macro call like
        // "CHECK(x)", where i is 1, a member definition like "int A::size()", and "static auto [a,
        // b]", where "auto" stands in the name's place.
        if (i < 2 || !s[i - 1]->identifier || kNotNames.count(s[i - 1]->text) != 0 || s[i - 2]->text == "::")
            return;
        // For "static int counter = 1" the '=' is at 3, the name at 2, and the specifiers are the
        // two words before it.
        const Tokens specifiers(s.begin(), s.begin() + (long)i - 1);
        const bool isFunction = t == "(";
        bool local = inAnonymousNamespace() || contains(specifiers, "static") || contains(specifiers, "constexpr")
                     || contains(specifiers, "inline");
        if (!local && !isFunction && !contains(specifiers, "&"))
        {
            // A const object, not a pointer to const: internal linkage.
            const auto star = std::find_if(specifiers.rbegin(), specifiers.rend(),
                                           [](const Token* token) { return token->text == "*"; });
            // Only a const after the last '*' applies to the variable itself. "const char* p"
            // leaves nothing after the star and is not local, while "const char* const p" leaves
            // "const" and is. Without a star, base() is the beginning, so all specifiers are
            // searched.
            local = contains(Tokens(star.base(), specifiers.end()), "const");
        }
        if (!local)
            return;
        add(s[i - 1]);
        if (!isFunction)
            declareVariablesAfter(s, i);
        return;
    }
    // "static int counter;": the name right before the end.
    if (s.size() >= 2 && s.back()->identifier && kNotNames.count(s.back()->text) == 0 && s[s.size() - 2]->text != "::"
        && (inAnonymousNamespace() || contains(s, "static") || contains(s, "constexpr")))
        add(s.back());
}

void Scanner::declareVariablesAfter(const Tokens& s, size_t from)
{
    // The further declarators of "int a = 1, b = 2;".
    int depth = 0;
    // Starts on the separator that ended the first name, not after it: in "static int a, b;" that
    // separator is the very comma that leads to b, and after "a[2]" the depth needs the opening
    // bracket to balance.
    for (size_t i = from; i < s.size(); ++i)
    {
        const std::string& t = s[i]->text;
        if (t == "(" || t == "[" || t == "{")
            ++depth;
        else if (t == ")" || t == "]" || t == "}")
            --depth;
        else if (t == "," && depth == 0)
        {
            size_t name = i + 1;
            while (name < s.size() && (s[name]->text == "*" || s[name]->text == "&" || s[name]->text == "const"))
                ++name;
            if (name < s.size() && s[name]->identifier)
                add(s[name]);
        }
    }
}

} // namespace

std::vector<FileLocalNames::Name> FileLocalNames::scan(const std::string& source)
{
    return Scanner(source).run();
}

bool FileLocalNames::clash(const Name& a, const Name& b)
{
    if (a.name != b.name)
        return false;
    // Testing one side for emptiness is enough, since the other must be equal to it.
    if (!a.definition.empty() && a.definition == b.definition)
        return false;
    const auto encloses = [](const std::string& outer, const std::string& inner) {
        // The "::" keeps "ab" from counting as inside "a", while "a::b" does. An empty outer scope
        // is global and encloses everything.
        return outer.empty() || inner == outer || inner.rfind(outer + "::", 0) == 0;
    };
    // Tried both ways round, so the order of the arguments does not matter; the siblings "a" and
    // "b" never meet.
    return encloses(a.scope, b.scope) || encloses(b.scope, a.scope);
}
