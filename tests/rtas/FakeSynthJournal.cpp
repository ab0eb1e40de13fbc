/*
 * Collects the reports of the fake synthesizer and the notes of other fakes in one ordered list.
 * Calls arrive through the exported fakeSynthRecord and notes through note(), and each is stored
 * with its finished timeline line. One mutex guards the list and the audio-call switch, and
 * readers get copies, so a test can look through a result while other threads go on recording.
 */
#include "tests/rtas/FakeSynthJournal.h"

#include <mutex>

namespace
{

struct Entry
{
    FakeSynthCall call;
    std::string line;
};

std::mutex& journalMutex()
{
    // Made on first use, so a report that arrives during static initialisation still finds a
    // working mutex; the list below is built the same way.
    static std::mutex mutex;
    return mutex;
}

std::vector<Entry>& entries()
{
    static std::vector<Entry> list;
    return list;
}

bool keepingAudioCalls = true;

std::string lineOf(const FakeSynthCall& call)
{
    switch (call.kind)
    {
    case FakeSynthCall::dispatcher:
        return "dispatch " + std::to_string(call.opcode);
    case FakeSynthCall::setParameter:
        return "setParameter " + std::to_string(call.index);
    case FakeSynthCall::processReplacing:
        return "process " + std::to_string(call.value);
    case FakeSynthCall::hostAnswer:
        return "host answer " + std::to_string(call.opcode);
    case FakeSynthCall::unloaded:
        return "unloaded";
    }
    return {};
}

} // namespace

// The fake synthesizer's report, found by the loader in this program.
extern "C" __attribute__((visibility("default"))) void fakeSynthRecord(const FakeSynthCall* call)
{
    const std::lock_guard<std::mutex> lock(journalMutex());
    // Only these two sorts are dropped when the switch is off; dispatcher calls, parameter changes
    // and the unload are still kept.
    const bool audioCall = call->kind == FakeSynthCall::processReplacing
                           || (call->kind == FakeSynthCall::hostAnswer && call->opcode == 7);
    if (audioCall && !keepingAudioCalls)
        return;
    // The call is copied, so the reporter may pass a local variable.
    entries().push_back({*call, lineOf(*call)});
}

namespace FakeSynthJournal
{

void clear()
{
    const std::lock_guard<std::mutex> lock(journalMutex());
    entries().clear();
}

void setKeepingAudioCalls(bool keep)
{
    const std::lock_guard<std::mutex> lock(journalMutex());
    keepingAudioCalls = keep;
}

std::vector<FakeSynthCall> calls()
{
    const std::lock_guard<std::mutex> lock(journalMutex());
    std::vector<FakeSynthCall> result;
    // A note holds a default FakeSynthCall and would pass for a real report, so the prefix tells
    // them apart; rfind from position 0 matches only at the start of the line.
    for (const Entry& entry : entries())
        if (entry.line.rfind("note ", 0) != 0)
            result.push_back(entry.call);
    return result;
}

// The lock is taken inside calls(). Taking it here as well would deadlock, as std::mutex is not
// recursive.
std::vector<FakeSynthCall> dispatcherCalls(int32_t opcode)
{
    std::vector<FakeSynthCall> result;
    for (const FakeSynthCall& call : calls())
        if (call.kind == FakeSynthCall::dispatcher && call.opcode == opcode)
            result.push_back(call);
    return result;
}

std::vector<FakeSynthCall> callsOfKind(FakeSynthCall::Kind kind)
{
    std::vector<FakeSynthCall> result;
    for (const FakeSynthCall& call : calls())
        if (call.kind == kind)
            result.push_back(call);
    return result;
}

std::vector<std::string> timeline()
{
    const std::lock_guard<std::mutex> lock(journalMutex());
    std::vector<std::string> lines;
    for (const Entry& entry : entries())
        lines.push_back(entry.line);
    return lines;
}

void note(const std::string& line)
{
    const std::lock_guard<std::mutex> lock(journalMutex());
    entries().push_back({FakeSynthCall {}, "note " + line});
}

} // namespace FakeSynthJournal
