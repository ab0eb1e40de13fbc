/*
 * Walks a build tree for unity batch files and gathers the sources they include, merged per target
 * and language. Batches are recognised by path alone, and only their #include lines are read. An
 * error during the walk ends it with whatever was found so far.
 */
#include "tools/unitynames/UnityBatches.h"

#include <algorithm>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

UnityBatches::Targets UnityBatches::read(const std::string& buildTree)
{
    Targets targets;
    std::error_code error;
    for (fs::recursive_directory_iterator it(buildTree, fs::directory_options::skip_permission_denied, error), end;
         !error && it != end; it.increment(error))
    {
        const fs::path& batch = it->path();
        const std::string file = batch.filename().string();
        const fs::path folder = batch.parent_path();
        const std::string target = folder.parent_path().filename().string();
        if (folder.filename() != "Unity" || file.rfind("unity_", 0) != 0 || target.size() <= 4
            || target.compare(target.size() - 4, 4, ".dir") != 0)
            continue;
        // For "unity_0_cxx.cxx" this takes the three characters between the last '_' and the first
        // '.', "cxx".
        const std::string language = file.substr(file.rfind('_') + 1, file.find('.') - file.rfind('_') - 1);
        std::vector<std::string>& sources = targets[target.substr(0, target.size() - 4) + " (" + language + ")"];
        std::ifstream in(batch);
        for (std::string line; std::getline(in, line);)
        {
            const size_t open = line.find("#include \"");
            const size_t close = line.rfind('"');
            // The searched text is ten characters long, so a closing quote at or before open + 10
            // leaves no path between the quotes.
            if (open == std::string::npos || close <= open + 10)
                continue;
            const std::string source = line.substr(open + 10, close - open - 10);
            if (std::find(sources.begin(), sources.end(), source) == sources.end())
                sources.push_back(source);
        }
    }
    return targets;
}
