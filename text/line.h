// text/line.h
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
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

// The H19's limits on a line (text/settings.h chooses the profile).
constexpr int line_buffer_size = 512;
constexpr int max_typed_line = 511;   // typed text
constexpr int max_copied_line = 510;  // text built by copying: joins, yanks, files
// Elsewhere a line is bounded only where its indices (ints) would
// overflow in the arithmetic done on them.
constexpr int unlimited_line = 1 << 30;

int TypedLineLimit();   // the most characters typing may make a line
int CopiedLineLimit();  // the same for text built by copying

extern Line*      free_lines;
extern LineBlock* line_blocks;
// The point line's characters.  Its area grows to take any line and
// never shrinks; every writer that lengthens the text calls
// GrowLineBuffer first.  The text is line_buffer_length bytes, any of
// which may be a NUL; a NUL follows it as well, for readers that look
// one past the end, and every writer keeps both.
extern char*      line_buffer;
extern size_t     line_buffer_length;
extern size_t     line_buffer_capacity;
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

// Room in line_buffer for a text of length characters and its NUL;
// what it holds is kept.
void GrowLineBuffer(size_t length);
// The working line as a text, and a new text for it (the changed flags
// are the caller's).
inline std::string_view WorkingLine() { return {line_buffer, line_buffer_length}; }
void SetWorkingLine(std::string_view text);
// The working line's text ends at length (at most its length now).
void CutWorkingLine(size_t length);
// Texts are read into a std::string, so that no line is ever cut to
// the size of an area: GetLineText gives line_buffer for the point's
// line and otherwise scratch's text.
std::string_view GetLineText(Line* line, std::string& scratch);
char*            CopyLineText(Line* line, std::string& target);
void        FetchLineBuffer();
void        SaveLineBuffer();
