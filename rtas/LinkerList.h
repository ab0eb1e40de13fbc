#pragma once

#include "platform/vst/VstAbi.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class CVST2HostLinker;

// The process-wide list of live linkers, by which the host callback finds the linker of an
// effect. The callback runs on any thread, the audio thread included, while inserts are made and
// deleted on another: a reader takes no lock and allocates nothing, and a linker removed from the
// list is not deleted until no reader can still hold it. Writers publish a new copy of the list,
// move readers on to the other of two reader counts and wait for the old count to drain; only
// writers wait.
class LinkerList
{
public:
    static LinkerList& get();

    LinkerList();
    ~LinkerList();

    LinkerList(const LinkerList&) = delete;
    LinkerList& operator=(const LinkerList&) = delete;

    void add(CVST2HostLinker* linker);
    // Returns once no reader can reach the linker any more.
    void remove(CVST2HostLinker* linker);

    // A reader's hold on the list: a linker it finds stays alive until the hold ends. Holds nest.
    class Reader
    {
    public:
        Reader();
        ~Reader();

        Reader(const Reader&) = delete;
        Reader& operator=(const Reader&) = delete;

        // The linker whose effect this is, or nullptr.
        CVST2HostLinker* find(const vst::AEffect* effect) const;

    private:
        LinkerList& list;
        int epoch;
    };

private:
    using Snapshot = std::vector<CVST2HostLinker*>;

    // Publishes the next list, waits until no reader holds the old one and frees it.
    void publish(std::unique_ptr<Snapshot> next);

    std::mutex writer;
    std::atomic<Snapshot*> current;
    std::atomic<int> epoch {0};
    std::atomic<int> readers[2] = {0, 0};
};
