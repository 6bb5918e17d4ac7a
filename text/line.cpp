// text/line.cpp
// Line records and the working line.  Records come from blocks of 40
// (halving to 1 when memory is short) and go back to a free list one by
// one; only a block whose records are all free can be given back to
// the memory pool, which CollectLineBlocks does when an allocation
// fails.  line_buffer holds the point line's text as characters; the
// stored copy is brought up to date only when the point leaves the line
// or the line's stored text is needed.
#include "text/line.h"

#include <cstring>
#include <string>

#include "display/message.h"
#include "platform/memory.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/settings.h"
#include "text/swap_file.h"

namespace {

// The working line's first area: a fixed one, so that line_buffer is
// never null and the H19's lines never need another.
char first_line_area[line_buffer_size];

}  // namespace

Line*      free_lines;
LineBlock* line_blocks;
// first_line_area or a larger one, from ResetLineState on.
char*      line_buffer;
size_t     line_buffer_length;
size_t     line_buffer_capacity;
int        line_buffer_changed;
long       line_blocks_released;
bool       working_line_unstored;

namespace {

constexpr int line_block_records = 40;

bool IsPointLine(const Line* line)
{
    return current_buffer != nullptr && line == current_buffer->point_line;
}

}  // namespace

// Every block goes back to the memory pool, its records with it: once
// the buffers, windows and kill ring are let go of, no line is held.
void ResetLineState()
{
    while (line_blocks != nullptr) {
        LineBlock* next = line_blocks->next;
        PlatformRelease(line_blocks->records);
        PlatformRelease(line_blocks);
        line_blocks = next;
    }
    free_lines = nullptr;
    if (line_buffer != first_line_area)
        ReleaseMemory(line_buffer);
    line_buffer = first_line_area;
    line_buffer_capacity = sizeof first_line_area;
    std::memset(line_buffer, 0, line_buffer_capacity);
    line_buffer_length = 0;
    line_buffer_changed = 0;
    line_blocks_released = 0;
    working_line_unstored = false;
}

Line* AllocateLine()
{
    if (free_lines == nullptr && !AllocateLineBlock())
        AbortCommand("out of lines");
    Line* line = free_lines;
    free_lines = line->next;
    if (free_lines != nullptr)
        free_lines->previous = nullptr;
    return line;
}

// Asks the memory service directly: a collection here could give back
// the very block whose records are about to be handed out.
bool AllocateLineBlock()
{
    auto* block = static_cast<LineBlock*>(PlatformAllocate(sizeof(LineBlock)));
    if (block == nullptr)
        return false;
    int count = line_block_records;
    Line* records = nullptr;
    for (; count > 0; count /= 2) {
        records = static_cast<Line*>(PlatformAllocate(sizeof(Line) * count));
        if (records != nullptr)
            break;
    }
    if (records == nullptr) {
        PlatformRelease(block);
        return false;
    }
    block->count = count;
    block->records = records;
    for (int i = 0; i < count; i++)
        FreeLine(&records[i]);
    block->next = line_blocks;
    line_blocks = block;
    return true;
}

Line* NewLineAfter(Buffer* buffer, Line* after)
{
    Line* line = AllocateLine();
    if (after == nullptr) {
        line->previous = nullptr;
        line->next = nullptr;
        if (buffer != nullptr)
            buffer->first_line = buffer->point_line = buffer->last_line = line;
        return line;
    }
    line->previous = after;
    line->next = after->next;
    after->next = line;
    if (line->next != nullptr)
        line->next->previous = line;
    else if (buffer != nullptr)
        buffer->last_line = line;
    return line;
}

void FreeLine(Line* line)
{
    line->text_address = 0;
    line->parked = 0;
    line->next = free_lines;
    if (free_lines != nullptr)
        free_lines->previous = line;
    line->previous = nullptr;
    free_lines = line;
}

void FreeLines(Line* first, Line* last)
{
    Line* stop = last->next;
    for (Line* line = first; line != nullptr && line != stop;) {
        Line* next = line->next;
        FreeLine(line);
        line = next;
    }
}

Line* LastOfChain(Line* line)
{
    while (line->next != nullptr)
        line = line->next;
    return line;
}

void FreeChain(Line* line)
{
    if (line != nullptr)
        FreeLines(line, LastOfChain(line));
}

void* AllocateMemory(size_t size)
{
    void* memory = PlatformAllocate(size);
    if (memory == nullptr) {
        CollectLineBlocks();
        memory = PlatformAllocate(size);
        if (memory == nullptr)
            AbortWithReload("out of memory");
    }
    return memory;
}

void ReleaseMemory(void* memory)
{
    PlatformRelease(memory);
}

void CollectLineBlocks()
{
    Message("Garbage collecting ...");
    UpdateMessageLine();
    LineBlock* kept = nullptr;
    for (LineBlock* block = line_blocks; block != nullptr;) {
        LineBlock* next = block->next;
        bool reclaimable = true;
        for (int i = 0; i < block->count && reclaimable; i++)
            reclaimable = block->records[i].text_address == 0;
        if (!reclaimable) {
            kept = block;
            block = next;
            continue;
        }
        if (kept == nullptr)
            line_blocks = next;
        else
            kept->next = next;
        for (int i = 0; i < block->count; i++) {
            Line* record = &block->records[i];
            if (record->previous != nullptr)
                record->previous->next = record->next;
            else
                free_lines = record->next;
            if (record->next != nullptr)
                record->next->previous = record->previous;
        }
        PlatformRelease(block->records);
        PlatformRelease(block);
        line_blocks_released++;
        block = next;
    }
}

int TypedLineLimit()
{
    return LinesUnlimited() ? unlimited_line - 1 : max_typed_line;
}

int CopiedLineLimit()
{
    return LinesUnlimited() ? unlimited_line - 2 : max_copied_line;
}

// Doubling keeps typing at the end of a long line from copying it
// again at every character.  Memory short ends the command through the
// reload, as any allocation of the editor's does.
void GrowLineBuffer(size_t length)
{
    if (length < line_buffer_capacity)
        return;
    size_t capacity = line_buffer_capacity;
    while (capacity <= length)
        capacity *= 2;
    auto* area = static_cast<char*>(AllocateMemory(capacity));
    std::memcpy(area, line_buffer, line_buffer_capacity);
    if (line_buffer != first_line_area)
        ReleaseMemory(line_buffer);
    line_buffer = area;
    line_buffer_capacity = capacity;
}

std::string_view GetLineText(Line* line, std::string& scratch)
{
    if (IsPointLine(line))
        return WorkingLine();
    return ReadText(line->text_address, scratch);
}

char* CopyLineText(Line* line, std::string& target)
{
    if (!IsPointLine(line))
        ReadText(line->text_address, target);
    else
        target.assign(WorkingLine());
    return target.data();
}

void SetWorkingLine(std::string_view text)
{
    // A part of the working line itself is copied out before a larger
    // area takes the place of the one it points into.
    if (text.size() >= line_buffer_capacity && text.data() >= line_buffer &&
        text.data() < line_buffer + line_buffer_capacity) {
        std::string copy(text);
        SetWorkingLine(copy);
        return;
    }
    GrowLineBuffer(text.size());
    std::memmove(line_buffer, text.data(), text.size());
    line_buffer[text.size()] = '\0';
    line_buffer_length = text.size();
}

void CutWorkingLine(size_t length)
{
    if (length < line_buffer_length) {
        line_buffer[length] = '\0';
        line_buffer_length = length;
    }
}

void FetchLineBuffer()
{
    if (current_buffer == nullptr || current_buffer->point_line == nullptr)
        return;
    std::string text;
    SetWorkingLine(ReadText(current_buffer->point_line->text_address, text));
}

// Comparing first keeps the swap file from growing when a change was
// undone by hand: only a working line that really differs is stored.
void SaveLineBuffer()
{
    if (current_buffer == nullptr || line_buffer_changed == 0)
        return;
    Line* line = current_buffer->point_line;
    std::string stored;
    if (ReadText(line->text_address, stored) == WorkingLine())
        return;
    working_line_unstored = true;
    SetLineText(line, WorkingLine());
    working_line_unstored = false;
    line_buffer_changed = 0;
}
