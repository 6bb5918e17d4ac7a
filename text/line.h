// text/line.h
#pragma once
#include <cstddef>
#include <cstdint>
#include "text/swap_address.h"

// Lines keep no characters in memory: the text lives in the swap
// file, so a buffer of any length costs one small record per line.
// Only the point's line is held as characters, in line_buffer.

struct Buffer;

struct Line {
    Line*       previous;      // null on the first line of a list
    Line*       next;          // null on the last
    SwapAddress text_address;  // 0 while the record is free; bit 0 is the changed flag
    // Non-zero while the record is out of every buffer and kept by the
    // undo journal, which tags the first record of each run it keeps
    // (text/change.h).  It takes room the record had spare.
    uint32_t    parked;
};

struct LineBlock {
    int        count;    // 40, 20, 10, 5, 2 or 1
    Line*      records;
    LineBlock* next;     // the next older block
};

constexpr int line_buffer_size = 512;
constexpr int max_typed_line = 511;   // typed text
constexpr int max_copied_line = 510;  // text built by copying: joins, yanks, files

extern Line*      free_lines;
extern LineBlock* line_blocks;
extern char       line_buffer[line_buffer_size];
extern int        line_buffer_changed;
extern long       line_blocks_released;  // blocks given back by collections, ever
// Set when SaveLineBuffer could not store the working line (the swap
// file full, its disk failing): the working line is then the only copy
// of what was typed into it, and the error's reload must not drop it.
extern bool       working_line_unstored;


inline bool LineChanged(const Line* line) { return (line->text_address & 1) != 0; }
inline void SetLineChanged(Line* line) { line->text_address |= 1; }
inline void ClearLineChanged(Line* line) { line->text_address &= ~SwapAddress(1); }

// No line records and an empty working line; the blocks are given back.
void  ResetLineState();
Line* AllocateLine();
bool  AllocateLineBlock();
Line* NewLineAfter(Buffer* buffer, Line* after);
void  FreeLine(Line* line);
void  FreeLines(Line* first, Line* last);
Line* LastOfChain(Line* line);
void  FreeChain(Line* line);

void* AllocateMemory(size_t size);  // zero-filled; "out of memory" after one collection
void  ReleaseMemory(void* memory);
void  CollectLineBlocks();

const char* GetLineText(Line* line, char* scratch);
char*       CopyLineText(Line* line, char* target);
void        FetchLineBuffer();
void        SaveLineBuffer();
