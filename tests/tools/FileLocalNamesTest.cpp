/*
 * Tests how names private to one source file are found and when two of them collide. The first
 * test scans small source texts and compares the complete list of names, so one too many fails
 * just as one missing does. The second compares pairs of ready-made names without scanning. Both
 * are tables, where a new situation needs only a new row, and the label tells which row failed.
 */
#include "tools/unitynames/FileLocalNames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

// The names a source keeps to itself, each as "scope::name".
std::vector<std::string> scopedNamesOf(const std::string& source)
{
    // Names keep the order in which the scan returns them, and the comparison depends on it. An
    // anonymous namespace adds nothing to the scope, so its names appear bare, while those of a
    // named one get its full path, as in "engine::detail::gain".
    std::vector<std::string> names;
    for (const FileLocalNames::Name& name : FileLocalNames::scan(source))
        names.push_back(name.scope.empty() ? name.name : name.scope + "::" + name.name);
    return names;
}

} // namespace

TEST(FileLocalNames, FindsWhatASourceDefinesForItselfAndNothingElse)
{
    // The expected lists follow the language's rules on linkage and scope. Plain enumerators
    // belong to the scope around their enum and are listed, those of an enum class are not. In a
    // named namespace kTitle counts because the pointer itself is const, whereas external is a
    // changeable pointer to const text and is visible to other files. Types count wherever they
    // are defined, but not when merely declared. A macro removed by #undef drops out, and one
    // continued over several lines counts once.
    const struct
    {
        const char* label;
        const char* source;
        std::vector<std::string> names;
    } cases[] = {
        {"an anonymous namespace's functions, variables, types, aliases and plain enumerators",
         R"(namespace {
            constexpr int kSize = 4;
            int counter = 0;
            void helper(int a, int b) { int local = a; (void)local; }
            struct Row { int value; static int shared; void f(); };
            using Clock = std::chrono::steady_clock;
            enum Mode { kOff, kOn = (1 << 2), kBoth = kOff | kOn };
            enum class Scoped { first, second };
            std::map<int, std::string> table = {{1, "}"}};
            const auto compare = [](int a, int b) { return a < b; };
            }
            void exported() {})",
         {"kSize", "counter", "helper", "Row", "Clock", "Mode", "kOff", "kOn", "kBoth", "Scoped", "table", "compare"}},
        {"static, constexpr, inline and const definitions and types of a named namespace",
         R"(namespace engine::detail {
            static float gain(float x) { return x; }
            constexpr int kLimit = 3, kOther = 4;
            inline int twice(int x) { return 2 * x; }
            const char* const kTitle = "a";
            const char* external = "b";
            int exported(int x) { return x; }
            extern const int kDeclared;
            class Engine { public: static int count; };
            })",
         {"engine::detail::gain", "engine::detail::kLimit", "engine::detail::kOther", "engine::detail::twice",
          "engine::detail::kTitle", "engine::detail::Engine"}},
        {"members, names declared elsewhere, declarations and what bodies hold",
         R"(#include "x.h"
            class Declared;
            struct Forward;
            int Declared::count = 0;
            const int Declared::kLimit = 3;
            void Declared::run() { static int calls = 0; struct Local {}; }
            Declared::Declared(int a) : value(a) {}
            using namespace std;
            using std::string;
            namespace fs = std::filesystem;
            static_assert(sizeof(int) == 4, "int");
            extern "C" int entryPoint(int);
            TEST(Suite, Name) { constexpr int kInside = 1; }
            INSTANTIATE_TEST_SUITE_P(All, Fixture, ::testing::Values(1, 2));
            template <> struct std::hash<Declared> { size_t operator()(const Declared&) const; };
            namespace { bool operator==(const Row& a, const Row& b) { return true; } })",
         {}},
        {"comments and literals hide their braces and words",
         R"(// namespace { int commented; }
            /* static int alsoCommented; } */
            namespace {
            const char* const kText = "} static int inString; {";
            const char* const kRaw = R"x(} namespace { int inRaw; )x";
            char brace = '}';
            int after = 1'000;
            })",
         {"kText", "kRaw", "brace", "after"}},
        {"templates, attributes and types around the name",
         R"(namespace {
            template <typename T, int N = 3>
            T clampTo(T value) { return value; }
            [[maybe_unused]] static int tagged = 0;
            template <typename T> struct Holder { T value; };
            alignas(16) float buffer[64];
            decltype(sizeof(int)) measured = 0;
            std::unique_ptr<Holder<int>> make() { return nullptr; }
            })",
         {"clampTo", "tagged", "Holder", "buffer", "measured", "make"}},
        {"macros left defined, and no other",
         "#define kBlock 32\n#define SQUARE(x) ((x) * (x))\n#define TEMPORARY 1\n#undef TEMPORARY\n"
         "#define LONG_ONE a \\\n    + b\nint TEMPORARY2;\n",
         {"kBlock", "SQUARE", "LONG_ONE"}},
    };
    // Not fatal, so one run reports each row that fails.
    for (const auto& c : cases)
        EXPECT_EQ(scopedNamesOf(c.source), c.names) << c.label;
}

TEST(FileLocalNames, NamesMeetInOneScopeOrInScopesOneInsideTheOther)
{
    using Name = FileLocalNames::Name;
    // Two entries clash when their names are equal and their scopes are the same or one encloses
    // the other. The third entry holds the text of a macro or alias: equal text means both files
    // say the same thing, so there is no clash, but two empty texts do not count as equal, as the
    // "one scope" row shows. The number at the end differs in each pair and decides nothing. The
    // empty scope encloses the others, so a macro meets a name in "engine".
    const struct
    {
        const char* label;
        Name a;
        Name b;
        // The scope rows show that nesting goes by whole names: "vst" is the beginning of "vstgui"
        // but does not enclose it, so that pair must give false.
        bool clash;
    } cases[] = {
        {"one scope", {"logLine", "", "", 1}, {"logLine", "", "", 9}, true},
        {"overloads", {"renderLeft", "", "", 1}, {"renderLeft", "", "", 9}, true},
        {"one scope inside the other", {"helper", "vst", "", 1}, {"helper", "", "", 9}, true},
        {"scopes side by side", {"helper", "vst", "", 1}, {"helper", "engine", "", 9}, false},
        {"a scope whose name begins like the other's", {"helper", "vst", "", 1}, {"helper", "vstgui", "", 9}, false},
        {"a macro and a name in a scope", {"kBlock", "", "#define 32", 1}, {"kBlock", "engine", "", 9}, true},
        {"one macro defined alike", {"kBlock", "", "#define 32", 1}, {"kBlock", "", "#define 32", 9}, false},
        {"one alias of one type", {"Clock", "", "std :: chrono", 1}, {"Clock", "", "std :: chrono", 9}, false},
        {"one alias of two types", {"Clock", "", "std :: chrono", 1}, {"Clock", "", "juce :: Time", 9}, true},
        {"two names", {"kVan5", "", "", 1}, {"kHybrid", "", "", 9}, false},
    };
    // The order of the two arguments is the one in the table; no row is tried the other way round.
    for (const auto& c : cases)
        EXPECT_EQ(FileLocalNames::clash(c.a, c.b), c.clash) << c.label;
}
