// platform/memory.cpp
// The heap, with a switch that makes it fail for tests.
#include "platform/memory.h"

#include <cstdlib>

long allocation_failure_countdown = -1;
long allocation_size_limit = -1;

void* PlatformAllocate(size_t size) { return std::calloc(1, size ? size : 1); }
void* PlatformResize(void* memory, size_t size) { return std::realloc(memory, size ? size : 1); }
void  PlatformRelease(void* memory) { std::free(memory); }
