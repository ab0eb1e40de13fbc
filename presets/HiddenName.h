#pragma once

#include <string>
#include <string_view>
#include <sys/types.h>

// The hidden names under which a process builds things aside in the library folders:
// "<prefix><process>.<n><suffix>", such as ".new.<process>.<n>" for an entry built aside and
// ".EntryMark.<process>.<n>.tmp" for a mark written aside. A listing takes none of them for an
// entry, and each tells which process made it, so that what a process left behind when it ended
// in the middle of its work is told from what a process that runs still works on.
class HiddenName
{
public:
    // A name of this process that none of its names had before.
    static std::string make(std::string_view prefix, std::string_view suffix = {});

    // The process that made a name of that shape; 0 for any other name.
    static pid_t makerOf(std::string_view name, std::string_view prefix, std::string_view suffix = {});

    // Whether the process runs: this one, or one the system knows, of whatever account.
    static bool runs(pid_t process);
};
