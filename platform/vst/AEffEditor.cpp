#include "platform/vst/AEffEditor.h"

#include <mutex>
#include <utility>
#include <vector>

namespace vst
{
namespace
{

// The host's calls into editors in progress in the process, on every thread, and what the host
// ended inside them. Made once and kept for the life of the process: a host may exit while one of
// its threads is still inside a call.
struct EditorCallsInProgress
{
    std::mutex mutex;
    int count = 0;
    std::vector<std::unique_ptr<AEffEditor::Leftover>> leftovers;
};

EditorCallsInProgress& editorCallsInProgress()
{
    static EditorCallsInProgress* const calls = new EditorCallsInProgress();
    return *calls;
}

} // namespace

AEffEditor::CallScope::CallScope()
{
    EditorCallsInProgress& calls = editorCallsInProgress();
    const std::lock_guard<std::mutex> lock(calls.mutex);
    ++calls.count;
}

AEffEditor::CallScope::~CallScope()
{
    EditorCallsInProgress& calls = editorCallsInProgress();
    std::unique_lock<std::mutex> lock(calls.mutex);
    // The last call to end finishes the leftovers, outside the lock and still counted, so that one
    // ended inside a teardown (which runs a window's code) joins the list rather than going at once.
    while (calls.count == 1 && !calls.leftovers.empty())
    {
        auto leftovers = std::exchange(calls.leftovers, {});
        lock.unlock();
        for (auto& leftover : leftovers)
            leftover.reset();
        lock.lock();
    }
    --calls.count;
}

void AEffEditor::finishAfterCalls(std::unique_ptr<Leftover> leftover)
{
    EditorCallsInProgress& calls = editorCallsInProgress();
    {
        const std::lock_guard<std::mutex> lock(calls.mutex);
        if (calls.count > 0)
        {
            calls.leftovers.push_back(std::move(leftover));
            return;
        }
    }
    leftover.reset();
}

} // namespace vst
