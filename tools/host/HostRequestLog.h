#pragma once

#include <cstdint>
#include <mutex>
#include <vector>

namespace vsthost
{

// One request a plug-in made of its host, as the callback received it.
struct HostRequest
{
    int32_t opcode = 0;
    int32_t index = 0;
    intptr_t value = 0;
    float opt = 0.0f;
    // Whether the asking thread flushed subnormal numbers to zero at the time.
    bool denormalsDisabled = false;
};

// What a plug-in asked of the host, in order. The plug-in may call from any thread.
class HostRequestLog
{
public:
    void record(const HostRequest& request);
    void clear();

    std::vector<HostRequest> getRequests() const;

    // The requests of one opcode, in order.
    std::vector<HostRequest> getRequests(int32_t opcode) const;

private:
    mutable std::mutex mutex;
    std::vector<HostRequest> requests;
};

} // namespace vsthost
