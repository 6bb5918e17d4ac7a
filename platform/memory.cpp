// platform/memory.cpp
// The heap behind AllocateMemory, the line blocks and the names.  The
// two test switches sit in front of the real allocator: a countdown of
// requests still granted, and a largest size granted.  Both are off
// unless a test turns them on.
#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdint>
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

namespace {

size_t WholePages(size_t size)
{
    constexpr size_t page = 4096;
    return (size + page - 1) / page * page;
}

}  // namespace

// Mapped rather than taken from the heap: the heap would keep up to an
// alignment's worth of bytes beside each area, and a mapping given back
// is memory given back.  Twice the room is mapped and what lies outside
// the aligned area is unmapped at once.
void* PlatformAllocateAligned(size_t size, size_t alignment)
{
    if (!Granted(size))
        return nullptr;
    size = WholePages(size != 0 ? size : 1);
    size_t room = size + alignment;
    void* mapped = mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        return nullptr;
    auto start = reinterpret_cast<uintptr_t>(mapped);
    uintptr_t aligned = (start + alignment - 1) & ~uintptr_t(alignment - 1);
    if (aligned > start)
        munmap(mapped, aligned - start);
    uintptr_t end = start + room;
    if (end > aligned + size)
        munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    return reinterpret_cast<void*>(aligned);
}

void PlatformReleaseAligned(void* memory, size_t size)
{
    if (memory != nullptr)
        munmap(memory, WholePages(size != 0 ? size : 1));
}
