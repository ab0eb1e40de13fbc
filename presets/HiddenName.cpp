/*
 * Composes names that carry a process number and a serial number, takes them apart again, and asks
 * the system whether such a process still runs.
 */
#include "presets/HiddenName.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <unistd.h>

namespace
{

// The most digits a process number has.
constexpr std::size_t kMaxProcessDigits = 9;

bool isDigits(std::string_view text)
{
    if (text.empty())
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::string HiddenName::make(std::string_view prefix, std::string_view suffix)
{
    // Atomic, so two threads calling at once draw different serials.
    static std::atomic<unsigned> serial {0};
    return std::string(prefix) + std::to_string(::getpid()) + "." + std::to_string(serial.fetch_add(1))
           + std::string(suffix);
}

pid_t HiddenName::makerOf(std::string_view name, std::string_view prefix, std::string_view suffix)
{
    if (name.size() <= prefix.size() + suffix.size() || name.substr(0, prefix.size()) != prefix
        || name.substr(name.size() - suffix.size()) != suffix)
        return 0;
    const std::string_view rest = name.substr(prefix.size(), name.size() - prefix.size() - suffix.size());
    // With prefix ".new.", the name ".new.412.7" leaves "412.7": the dot is at 3 and the answer is
    // 412.
    const std::size_t dot = rest.find('.');
    // At most nine digits reach std::stol, so it cannot overflow.
    if (dot == std::string_view::npos || dot > kMaxProcessDigits || !isDigits(rest.substr(0, dot))
        || !isDigits(rest.substr(dot + 1)))
        return 0;
    return static_cast<pid_t>(std::stol(std::string(rest.substr(0, dot))));
}

bool HiddenName::runs(pid_t process)
{
    // Signal 0 delivers nothing. A refusal for lack of rights still proves that the process
    // exists; only ESRCH says it is gone.
    return process == ::getpid() || ::kill(process, 0) == 0 || errno != ESRCH;
}
