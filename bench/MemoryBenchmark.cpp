// Measures what a plug-in instance costs in resident memory. Each library is loaded through its
// VST entry in a fresh process per sample rate; a first instance brings up what the process
// shares, then 16 more are made, each as a host makes it (opened, rate and block size set,
// resumed, one block rendered), and the resident memory they added is divided among them.
//
//   vanthor-membench                    the plug-in built beside this benchmark, and Debian's
//                                       amsynth beside it when it is installed
//   vanthor-membench PLUGIN.so [PEER.so]

#include "bench/ResidentMemory.h"
#include "tools/host/HostedPlugin.h"
#include "tools/host/PluginLibrary.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{

constexpr int kInstances = 16;
constexpr int kBlockFrames = 512;
constexpr double kRates[] = {44100.0, 48000.0, 96000.0};
constexpr const char* kPeerPath = "/usr/lib/vst/amsynth_vst.so";

std::unique_ptr<vsthost::HostedPlugin> startInstance(vst::EntryProc entry, double rate)
{
    auto host = std::make_unique<vsthost::HostedPlugin>();
    if (!host->instantiate(entry))
        return nullptr;
    host->open();
    host->setSampleRate(rate);
    host->setBlockSize(kBlockFrames);
    host->resume();
    host->processBlock(kBlockFrames);
    return host;
}

struct Figures
{
    double first = 0.0;
    double eachFurther = 0.0;
};

// Runs in a child process of its own, so that no library, heap or process-wide object of an
// earlier measurement is left over. False when the library gives no instance.
bool measure(const std::string& path, double rate, Figures& figures)
{
    vsthost::PluginLibrary library;
    if (!library.load(path))
    {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), library.getError().c_str());
        return false;
    }
    std::vector<std::unique_ptr<vsthost::HostedPlugin>> instances;
    const double loaded = residentMegabytes();
    instances.push_back(startInstance(library.getEntry(), rate));
    const double afterFirst = residentMegabytes();
    for (int i = 0; i < kInstances; ++i)
        instances.push_back(startInstance(library.getEntry(), rate));
    const double afterAll = residentMegabytes();
    for (const auto& instance : instances)
        if (instance == nullptr)
        {
            std::fprintf(stderr, "%s: no instance\n", path.c_str());
            return false;
        }
    figures.first = afterFirst - loaded;
    figures.eachFurther = (afterAll - afterFirst) / kInstances;
    while (!instances.empty())
    {
        instances.back()->suspend();
        instances.pop_back();
    }
    return true;
}

bool measureInChild(const std::string& path, double rate, Figures& figures)
{
    int channel[2];
    if (pipe(channel) != 0)
        return false;
    const pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0)
    {
        close(channel[0]);
        Figures measured;
        const bool ok = measure(path, rate, measured);
        if (ok && write(channel[1], &measured, sizeof measured) != (ssize_t)sizeof measured)
            _exit(1);
        _exit(ok ? 0 : 1);
    }
    close(channel[1]);
    const bool got = read(channel[0], &figures, sizeof figures) == (ssize_t)sizeof figures;
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    // No library may touch the user's own files: ours keeps its library and preferences, the
    // peer its settings, in a scratch home.
    const std::filesystem::path scratch = std::filesystem::temp_directory_path() / "vanthor-membench";
    std::filesystem::create_directories(scratch / "home" / ".local" / "share");
    setenv("VANTHOR_USER_DATA", (scratch / "userdata").c_str(), 1);
    setenv("TEMP", (scratch / "temp").c_str(), 1);
    setenv("HOME", (scratch / "home").c_str(), 1);

    std::vector<std::string> libraries {argc >= 2 ? argv[1] : VANTHOR_PLUGIN_PATH};
    if (argc >= 3)
        libraries.emplace_back(argv[2]);
    else if (argc < 2 && std::filesystem::exists(kPeerPath))
        libraries.emplace_back(kPeerPath);

    std::printf("resident memory of %d instances after a first one; each opened, rate set, resumed, one "
                "%d-frame block rendered\n",
                kInstances, kBlockFrames);
    std::printf("%-40s %7s %12s %18s\n", "library", "rate", "first (MiB)", "each further (MiB)");
    int failures = 0;
    for (const std::string& library : libraries)
        for (double rate : kRates)
        {
            Figures figures;
            if (!measureInChild(library, rate, figures))
            {
                std::printf("%-40s %7.0f %12s\n", library.c_str(), rate, "failed");
                ++failures;
                continue;
            }
            std::printf("%-40s %7.0f %12.2f %18.2f\n", library.c_str(), rate, figures.first, figures.eachFurther);
            std::fflush(stdout);
        }
    return failures == 0 ? 0 : 1;
}
