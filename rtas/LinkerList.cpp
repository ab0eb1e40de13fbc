#include "rtas/LinkerList.h"

#include "platform/os/LastingObject.h"
#include "rtas/CVST2HostLinker.h"

#include <algorithm>
#include <thread>

LinkerList& LinkerList::get()
{
    static const os::LastingObject<LinkerList> list(new LinkerList());
    return *list;
}

LinkerList::LinkerList() : current(new Snapshot())
{
}

LinkerList::~LinkerList()
{
    delete current.load();
}

void LinkerList::add(CVST2HostLinker* linker)
{
    const std::lock_guard<std::mutex> lock(writer);
    auto next = std::make_unique<Snapshot>(*current.load());
    next->push_back(linker);
    publish(std::move(next));
}

void LinkerList::remove(CVST2HostLinker* linker)
{
    const std::lock_guard<std::mutex> lock(writer);
    auto next = std::make_unique<Snapshot>(*current.load());
    next->erase(std::remove(next->begin(), next->end(), linker), next->end());
    publish(std::move(next));
}

void LinkerList::publish(std::unique_ptr<Snapshot> next)
{
    std::unique_ptr<Snapshot> old(current.exchange(next.release()));
    // Readers that start from here on count in the other slot and see the new list; the ones
    // counted in the old slot may still walk the old list, so wait for them to leave.
    const int oldEpoch = epoch.load();
    epoch.store(1 - oldEpoch);
    while (readers[oldEpoch].load() != 0)
        std::this_thread::yield();
}

LinkerList::Reader::Reader() : list(LinkerList::get())
{
    // A reader counts itself in the slot of the epoch it saw, and is only sure of that slot once
    // the epoch is still the same after counting; otherwise a writer may have missed it.
    for (;;)
    {
        epoch = list.epoch.load();
        list.readers[epoch].fetch_add(1);
        if (list.epoch.load() == epoch)
            return;
        list.readers[epoch].fetch_sub(1);
    }
}

LinkerList::Reader::~Reader()
{
    list.readers[epoch].fetch_sub(1);
}

CVST2HostLinker* LinkerList::Reader::find(const vst::AEffect* effect) const
{
    if (effect == nullptr)
        return nullptr;
    for (CVST2HostLinker* linker : *list.current.load())
        if (linker->getEffect() == effect)
            return linker;
    return nullptr;
}
