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
struct Line;

// Records live in chunks of line_chunk_bytes that start at multiples of
// that size, so a record never moves and its own address leads to its
// chunk's header.  A record's number is its chunk's number times
// 2^line_chunk_number_shift plus its place among the chunk's 12-byte
// units; unit 0 of every chunk is its header, so no record has the
// number 0, which stands for none.
constexpr size_t line_chunk_bytes = size_t(1) << 20;
constexpr int    line_chunk_number_shift = 17;  // more than line_chunk_bytes / sizeof(Line) units
constexpr int    line_chunks_most = 1 << (32 - line_chunk_number_shift);
// Each chunk's base seen as records, by the chunk's number; null where
// no chunk is.  A chunk's header begins with its number.
extern Line* line_chunk_bases[line_chunks_most];

inline Line* LineOfNumber(uint32_t number);
inline uint32_t NumberOfLine(const Line* line);

// A link between records: four bytes where a pointer takes eight.  It
// reads and is written as a Line*.  Made from a Line* only on purpose,
// so that `c ? line : link` is a Line* rather than a choice the
// compiler will not make.
struct LineLink {
    uint32_t number;  // the record's number; 0: none

    LineLink() = default;
    LineLink(std::nullptr_t) : number(0) {}
    explicit LineLink(Line* line) : number(NumberOfLine(line)) {}
    LineLink& operator=(Line* line)
    {
        number = NumberOfLine(line);
        return *this;
    }
    operator Line*() const { return LineOfNumber(number); }
    Line* operator->() const { return LineOfNumber(number); }
};

struct Line {
    LineLink    previous;      // null on the first line of a list
    LineLink    next;          // null on the last
    SwapAddress text_address;  // 0 while the record is free; bit 0 is the changed flag
};
static_assert(sizeof(Line) == 12, "a line costs twelve bytes");
static_assert(line_chunk_bytes / sizeof(Line) < (size_t(1) << line_chunk_number_shift));

inline Line* LineOfNumber(uint32_t number)
{
    if (number == 0)
        return nullptr;
    return line_chunk_bases[number >> line_chunk_number_shift] + (number & ((1u << line_chunk_number_shift) - 1));
}

inline uint32_t NumberOfLine(const Line* line)
{
    if (line == nullptr)
        return 0;
    auto base = reinterpret_cast<uintptr_t>(line) & ~uintptr_t(line_chunk_bytes - 1);
    uint32_t chunk = *reinterpret_cast<const uint32_t*>(base);
    return chunk << line_chunk_number_shift | uint32_t(line - reinterpret_cast<const Line*>(base));
}

// A block of records handed to the free list in one piece: 40 of them,
// fewer when memory is short.  Its records lie in a chunk.
struct LineBlock {
    int        count;    // 40, 20, 10, 5, 2 or 1
    Line*      records;
    LineBlock* next;     // the next older block
};

// What a block of count records asks of memory when no chunk has room
// for it and not even a whole chunk can be had: a chunk of its own.
size_t LineBlockRoom(int count);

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
// The tag of a run that a listener of text changes keeps (text/change.h),
// set on the run's first record; 0 for none.  Held apart from the
// records, which would otherwise all carry room that few of them use.
uint32_t ParkedTag(const Line* line);
void     SetParkedTag(const Line* line, uint32_t tag);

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
