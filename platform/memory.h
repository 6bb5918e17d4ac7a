// platform/memory.h
#pragma once
#include <cstddef>

// The allocator that AllocateMemory and the line blocks ask.  A test
// can make it fail after a number of further successes, or refuse
// requests above a size, so that running out of memory is exercised
// for real.

void* PlatformAllocate(size_t size);  // zero-filled, null on failure
void* PlatformResize(void* memory, size_t size);  // null on failure, the old block kept
void  PlatformRelease(void* memory);
// size bytes, zero-filled, starting at a multiple of alignment (a power
// of two, a multiple of the page size); null on failure.  The test
// switches judge the size.  Pages never written cost no memory.
void* PlatformAllocateAligned(size_t size, size_t alignment);
void  PlatformReleaseAligned(void* memory, size_t size);

extern long allocation_failure_countdown;  // < 0: never fail; 0: fail now (and from then on)
extern long allocation_size_limit;         // < 0: none; bigger requests fail

void ResetAllocationSwitches();  // both off
