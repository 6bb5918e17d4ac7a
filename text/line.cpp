// text/line.cpp
// Line records and the working line.  Records come from blocks of 40
// (halving to 1 when memory is short) and go back to a free list one by
// one; only a block whose records are all free can be taken back, which
// CollectLineBlocks does when an allocation fails.  A block's records
// are a slot of a chunk (text/line.h); a chunk goes back to the memory
// pool once none of its slots is a block's.  line_buffer holds the point
// line's text as characters; the stored copy is brought up to date only
// when the point leaves the line or the line's stored text is needed.
#include "text/line.h"

#include <cstring>
#include <string>
#include <unordered_map>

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

Line*      line_chunk_bases[line_chunks_most];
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

// At a chunk's base, in the room of its first records.  The chunk holds
// slots of slot_records records, each the records of one block.  Slots
// are handed out in order, and a slot a collection gave back is taken
// again first.
struct LineChunk {
    uint32_t number;  // first: NumberOfLine reads it there
    uint32_t slot_records;
    uint32_t slots;
    uint32_t slots_used;
    uint32_t slots_fresh;    // the slots from here on were never handed out
    uint32_t given_back;     // a slot given back, plus one (0: none); its first word leads to the next
    size_t   bytes;          // what was asked for
};
constexpr uint32_t header_units = (sizeof(LineChunk) + sizeof(Line) - 1) / sizeof(Line);

uint32_t chunk_numbers_used;  // one past the highest number a chunk has had
uint32_t chunks_with_room;    // chunks with a slot not in use
uint32_t chunk_to_try;        // where the search for a free slot starts

// The records' tags, kept only for the first records of runs a listener
// keeps: a few, whatever the length of the text.
std::unordered_map<const Line*, uint32_t> parked_tags;

bool IsPointLine(const Line* line)
{
    return current_buffer != nullptr && line == current_buffer->point_line;
}

LineChunk* ChunkAt(uint32_t number)
{
    return reinterpret_cast<LineChunk*>(line_chunk_bases[number]);
}

LineChunk* ChunkOf(const Line* line)
{
    return reinterpret_cast<LineChunk*>(reinterpret_cast<uintptr_t>(line) & ~uintptr_t(line_chunk_bytes - 1));
}

Line* SlotRecords(const LineChunk* chunk, uint32_t slot)
{
    return line_chunk_bases[chunk->number] + header_units + slot * chunk->slot_records;
}

LineChunk* NewChunk(size_t bytes, uint32_t slot_records)
{
    uint32_t number = 0;
    while (number < chunk_numbers_used && line_chunk_bases[number] != nullptr)
        number++;
    if (number == uint32_t(line_chunks_most))
        return nullptr;
    void* memory = PlatformAllocateAligned(bytes, line_chunk_bytes);
    if (memory == nullptr)
        return nullptr;
    auto* chunk = static_cast<LineChunk*>(memory);
    chunk->number = number;
    chunk->slot_records = slot_records;
    chunk->slots = uint32_t((bytes / sizeof(Line) - header_units) / slot_records);
    chunk->bytes = bytes;
    line_chunk_bases[number] = static_cast<Line*>(memory);
    if (number == chunk_numbers_used)
        chunk_numbers_used++;
    chunks_with_room++;
    return chunk;
}

void ReleaseChunk(LineChunk* chunk)
{
    line_chunk_bases[chunk->number] = nullptr;
    PlatformReleaseAligned(chunk, chunk->bytes);
}

Line* TakeSlot(LineChunk* chunk)
{
    uint32_t slot;
    if (chunk->given_back != 0) {
        slot = chunk->given_back - 1;
        std::memcpy(&chunk->given_back, SlotRecords(chunk, slot), sizeof chunk->given_back);
    } else {
        slot = chunk->slots_fresh++;
    }
    if (++chunk->slots_used == chunk->slots)
        chunks_with_room--;
    return SlotRecords(chunk, slot);
}

void GiveSlotBack(Line* records)
{
    LineChunk* chunk = ChunkOf(records);
    if (chunk->slots_used-- == chunk->slots)
        chunks_with_room++;
    if (chunk->slots_used == 0) {
        chunks_with_room--;
        ReleaseChunk(chunk);
        return;
    }
    auto slot = uint32_t(records - SlotRecords(chunk, 0)) / chunk->slot_records;
    std::memcpy(records, &chunk->given_back, sizeof chunk->given_back);
    chunk->given_back = slot + 1;
}

// Room for a block of count records: a free slot of a chunk if one
// holds as many, else a new chunk; when not even a whole chunk can be
// had, a chunk of that one block.
Line* BlockRecords(int count)
{
    if (chunks_with_room > 0) {
        for (uint32_t i = 0; i < chunk_numbers_used; i++) {
            uint32_t number = (chunk_to_try + i) % chunk_numbers_used;
            LineChunk* chunk = ChunkAt(number);
            if (chunk != nullptr && chunk->slots_used < chunk->slots && chunk->slot_records >= uint32_t(count)) {
                chunk_to_try = number;
                return TakeSlot(chunk);
            }
        }
    }
    LineChunk* chunk = nullptr;
    if (count == line_block_records)
        chunk = NewChunk(line_chunk_bytes, line_block_records);
    if (chunk == nullptr)
        chunk = NewChunk(LineBlockRoom(count), uint32_t(count));
    if (chunk == nullptr)
        return nullptr;
    chunk_to_try = chunk->number;
    return TakeSlot(chunk);
}

}  // namespace

size_t LineBlockRoom(int count)
{
    return (header_units + size_t(count)) * sizeof(Line);
}

// Every block goes back to the memory pool, its records with it: once
// the buffers, windows and kill ring are let go of, no line is held.
void ResetLineState()
{
    while (line_blocks != nullptr) {
        LineBlock* next = line_blocks->next;
        PlatformRelease(line_blocks);
        line_blocks = next;
    }
    for (uint32_t number = 0; number < chunk_numbers_used; number++)
        if (line_chunk_bases[number] != nullptr)
            ReleaseChunk(ChunkAt(number));
    chunk_numbers_used = 0;
    chunks_with_room = 0;
    chunk_to_try = 0;
    parked_tags.clear();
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
        records = BlockRecords(count);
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
    if (!parked_tags.empty())
        parked_tags.erase(line);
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

uint32_t ParkedTag(const Line* line)
{
    if (parked_tags.empty())
        return 0;
    auto found = parked_tags.find(line);
    return found != parked_tags.end() ? found->second : 0;
}

void SetParkedTag(const Line* line, uint32_t tag)
{
    if (tag != 0)
        parked_tags[line] = tag;
    else if (!parked_tags.empty())
        parked_tags.erase(line);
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
        GiveSlotBack(block->records);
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
