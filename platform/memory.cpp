// platform/memory.cpp
// The heap behind AllocateMemory, the line blocks and the names.  The
// two test switches sit in front of the real allocator: a countdown of
// requests still granted, and a largest size granted.  Both are off
// unless a test turns them on.
#include "platform/memory.h"

#include <cstdlib>

long allocation_failure_countdown;
long allocation_size_limit;

void ResetAllocationSwitches()
{
    allocation_failure_countdown = -1;
    allocation_size_limit = -1;
}

namespace {

// Whether the test switches let this request through; each granted
// request uses up one step of the countdown.
bool Granted(size_t size)
{
    if (allocation_size_limit >= 0 && size > static_cast<size_t>(allocation_size_limit))
        return false;
    if (allocation_failure_countdown == 0)
        return false;
    if (allocation_failure_countdown > 0)
        allocation_failure_countdown--;
    return true;
}

}  // namespace

void* PlatformAllocate(size_t size)
{
    if (!Granted(size))
        return nullptr;
    // A request for nothing still gets a block of its own, so that a
    // null result always means failure.
    return std::calloc(1, size != 0 ? size : 1);
}

void* PlatformResize(void* memory, size_t size)
{
    if (!Granted(size))
        return nullptr;
    return std::realloc(memory, size != 0 ? size : 1);
}

void PlatformRelease(void* memory)
{
    std::free(memory);
}
