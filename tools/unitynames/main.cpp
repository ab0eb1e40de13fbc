// Checks that no two sources of one target of a configured build tree define a name for
// themselves that meets the other's in a unity batch (FileLocalNames): such a pair stops a build
// whose batches hold both, or, as overloads or a hidden name, changes what one of them calls with
// no word from the compiler. Prints every such pair and fails when there is one.
//
//     vanthor-unitynames BUILD_TREE

#include "tools/unitynames/FileLocalNames.h"
#include "tools/unitynames/UnityBatches.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace
{

struct PlacedName
{
    FileLocalNames::Name name;
    const std::string* source;
};

std::string contentOf(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s BUILD_TREE\n", argv[0]);
        return 2;
    }
    const UnityBatches::Targets targets = UnityBatches::read(argv[1]);
    if (targets.empty())
    {
        std::fprintf(stderr, "%s holds no unity batches: configure it with unity builds on\n", argv[1]);
        return 2;
    }
    int clashes = 0;
    size_t sources = 0;
    for (const auto& [target, files] : targets)
    {
        sources += files.size();
        std::vector<PlacedName> seen;
        for (const std::string& file : files)
        {
            const std::vector<FileLocalNames::Name> names = FileLocalNames::scan(contentOf(file));
            for (const FileLocalNames::Name& name : names)
            {
                for (const PlacedName& other : seen)
                    if (other.source != &file && FileLocalNames::clash(other.name, name))
                    {
                        std::printf("%s: '%s' in %s:%d and %s:%d\n", target.c_str(), name.name.c_str(),
                                    other.source->c_str(), other.name.line, file.c_str(), name.line);
                        ++clashes;
                        break;
                    }
            }
            for (const FileLocalNames::Name& name : names)
                seen.push_back({name, &file});
        }
    }
    std::printf("%zu targets, %zu batched sources: %d clashing names\n", targets.size(), sources, clashes);
    return clashes == 0 ? 0 : 1;
}
