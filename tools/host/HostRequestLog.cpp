/*
 * Keeps the requests in a vector behind one mutex, which each method holds for its whole body, so
 * a plug-in thread can record while another reads.
 */
#include "tools/host/HostRequestLog.h"

namespace vsthost
{

void HostRequestLog::record(const HostRequest& request)
{
    std::lock_guard<std::mutex> lock(mutex);
    requests.push_back(request);
}

void HostRequestLog::clear()
{
    std::lock_guard<std::mutex> lock(mutex);
    requests.clear();
}

std::vector<HostRequest> HostRequestLog::getRequests() const
{
    std::lock_guard<std::mutex> lock(mutex);
    // Returns a copy, which later calls to record or clear leave untouched.
    return requests;
}

std::vector<HostRequest> HostRequestLog::getRequests(int32_t opcode) const
{
    std::lock_guard<std::mutex> lock(mutex);
    std::vector<HostRequest> matching;
    for (const auto& request : requests)
    {
        if (request.opcode == opcode)
        {
            matching.push_back(request);
        }
    }
    return matching;
}

} // namespace vsthost
