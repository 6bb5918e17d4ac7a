// text/line.cpp
// Line records, their blocks and the working line.
#include "text/line.h"

#include "platform/memory.h"

Line*      free_lines = nullptr;
LineBlock* line_blocks = nullptr;
char       line_buffer[line_buffer_size];
int        line_buffer_changed = 0;

Line* AllocateLine() { return nullptr; }
bool  AllocateLineBlock() { return false; }
Line* NewLineAfter(Buffer*, Line*) { return nullptr; }
void  FreeLine(Line*) {}
void  FreeLines(Line*, Line*) {}
Line* LastOfChain(Line* line) { return line; }
void  FreeChain(Line*) {}
void* AllocateMemory(size_t size) { return PlatformAllocate(size); }
void  ReleaseMemory(void* memory) { PlatformRelease(memory); }
void  CollectLineBlocks() {}
const char* GetLineText(Line*, char* scratch) { scratch[0] = 0; return scratch; }
char* CopyLineText(Line*, char* target) { target[0] = 0; return target; }
void  FetchLineBuffer() {}
void  SaveLineBuffer() {}
