#pragma once

#include "tests/rtas/fakesynth/FakeSynthCall.h"

#include <string>
#include <vector>

// What the fake synthesizer reported, in order, with the notes of the test's other fakes (the
// window system) in the same timeline. Thread-safe.
namespace FakeSynthJournal
{

void clear();
// Off: processReplacing and the host answers of every block are not kept (long renders).
void setKeepingAudioCalls(bool keep);

std::vector<FakeSynthCall> calls();
std::vector<FakeSynthCall> dispatcherCalls(int32_t opcode);
std::vector<FakeSynthCall> callsOfKind(FakeSynthCall::Kind kind);

// Every event as a line: "dispatch <opcode>", "setParameter <index>", "process <frames>",
// "unloaded", or a note.
std::vector<std::string> timeline();
void note(const std::string& line);

} // namespace FakeSynthJournal
