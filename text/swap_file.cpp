// text/swap_file.cpp
// The swap file: texts appended at 8-byte boundaries and never changed
// or reused, so an address names the same text for the whole run and
// lines can share it.  Three 512-byte blocks stand between the file and
// the editor: the block being filled, which is written once when the
// next block is started (appending never reads), and two read blocks
// replaced in strict alternation.
#include "text/swap_file.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/swap.h"
#include "text/abort.h"
#include "text/format.h"

SwapAddress swap_next;
int         swap_block_left;
bool        swap_write_refused;
long        swap_block_reads;
long        swap_block_writes;

namespace {

struct CacheBlock {
    char data[swap_block_size];
    long block;  // -1 for none
    bool dirty;  // read blocks only: changed since it was read
};

CacheBlock read_block_a;
CacheBlock read_block_b;
CacheBlock write_block;
int        next_read_buffer;
int        swap_file;  // -1 while none is open

// An address holds 25 bits of block number; the last block is never
// used, so that swap_next after the final text still fits.
constexpr long addressable_blocks = (1L << 25) - 1;

long BlockLimit()
{
    return std::min(swap_block_limit, addressable_blocks);
}

constexpr SwapAddress block_mask = ~SwapAddress(127);
constexpr SwapAddress units_per_block = 128;  // address steps: 64 units of 8 bytes, bit 0 aside

}  // namespace

// No file, and an empty cache: what a file just opened starts from as
// well.
void ResetSwapFileState()
{
    swap_file = -1;
    swap_next = 2;
    swap_block_left = 0;
    swap_write_refused = false;
    swap_block_reads = 0;
    swap_block_writes = 0;
    read_block_a = CacheBlock{{}, -1, false};
    read_block_b = CacheBlock{{}, -1, false};
    write_block = CacheBlock{{}, -1, false};
    next_read_buffer = 0;
}

void OpenSwapFile()
{
    if (swap_file >= 0)
        CloseSwapFile();
    ResetSwapFileState();
    std::string chosen;
    swap_file = SwapFileOpen(swap_file_name, &chosen);
    if (swap_file < 0) {
        char text[300];
        Format(text, sizeof text, "%s?\n", chosen.c_str());
        ExitEditorSaying(text);
    }
}

// Removed while still open: the lock keeps a second editor from taking
// the name over in between.  Cached blocks are not written back.
void CloseSwapFile()
{
    if (swap_file < 0)
        return;
    SwapFileRemove();
    SwapFileClose(swap_file);
    swap_file = -1;
}

void TransferBlock(long block, char* buffer, bool writing)
{
    long long position = static_cast<long long>(block) * swap_block_size;
    long count = writing ? SwapFileWrite(swap_file, position, buffer, swap_block_size)
                         : SwapFileRead(swap_file, position, buffer, swap_block_size);
    if (writing)
        swap_block_writes++;
    else
        swap_block_reads++;
    if (writing)
        swap_write_refused = count != swap_block_size;
    if (count != swap_block_size)
        AbortWithReload("IO error");
}

char* SwapBlockPointer(SwapAddress address, bool for_writing)
{
    if (address == 0)
        AbortCommand("Free line in list!!!");
    long block = static_cast<long>(address >> 7);
    int position = static_cast<int>((address >> 1) & 63) * 8;
    if (block >= BlockLimit())
        AbortWithReload("Tmp file too large.  Get help");
    swap_block_left = swap_block_size - position;

    for (CacheBlock* cached : {&read_block_a, &read_block_b}) {
        if (cached->block == block) {
            if (for_writing)
                cached->dirty = true;
            return cached->data + position;
        }
    }
    if (write_block.block == block)
        return write_block.data + position;

    if (for_writing) {
        // A block is only ever written into when it is new: there is
        // nothing in the file to read first.
        if (write_block.block >= 0)
            TransferBlock(write_block.block, write_block.data, true);
        write_block.block = block;
        return write_block.data + position;
    }

    CacheBlock* chosen = next_read_buffer == 0 ? &read_block_b : &read_block_a;
    next_read_buffer = 1 - next_read_buffer;
    if (chosen->dirty) {
        TransferBlock(chosen->block, chosen->data, true);
        chosen->dirty = false;
    }
    // Claimed only once read, so a failed read leaves no block that
    // seems to hold what it does not.
    chosen->block = -1;
    TransferBlock(block, chosen->data, false);
    chosen->block = block;
    return chosen->data + position;
}

// The target holds 512 characters; a text is never longer than 511, and
// a damaged file cannot make the copy run past the area either.
//
// Both copies below move a block's share of the text with one memchr
// and one memcpy instead of byte by byte: reading a large file stores
// every byte of it here, and the byte loop was most of that time.  The
// blocks asked for are exactly those the byte-by-byte walk would ask
// for: the next block is fetched whenever a block is used up before the
// text has ended.
char* ReadText(SwapAddress address, char* target)
{
    const char* from = SwapBlockPointer(address, false);
    int left = swap_block_left;
    SwapAddress block_start = address & block_mask;
    int n = 0;
    for (;;) {
        int part = std::min(left, line_buffer_size - 1 - n);
        const void* end = std::memchr(from, '\0', size_t(part));
        if (end != nullptr) {
            std::memcpy(target + n, from, size_t(static_cast<const char*>(end) - from) + 1);
            break;
        }
        std::memcpy(target + n, from, size_t(part));
        n += part;
        left -= part;
        if (left == 0) {
            block_start += units_per_block;
            from = SwapBlockPointer(block_start, false);
            left = swap_block_left;
        }
        if (n == line_buffer_size - 1) {
            target[n] = '\0';
            break;
        }
    }
    return target;
}

SwapAddress StoreText(const char* text)
{
    // Longer texts are cut where a line ends, so that every stored
    // text fits the 512-character areas it is read back into.
    size_t length = strnlen(text, line_buffer_size - 1);
    if (const void* newline = std::memchr(text, '\n', length))
        length = size_t(static_cast<const char*>(newline) - text);
    return StoreTextOfLength(text, length);
}

SwapAddress StoreTextOfLength(const char* text, size_t length)
{
    int consumed = int(length) + 1;  // the NUL or newline that ends it included

    SwapAddress start = swap_next;
    char* to = SwapBlockPointer(start, true);
    int left = swap_block_left;
    SwapAddress block_start = start & block_mask;
    int remaining = consumed;  // bytes still to put into the file, the NUL last
    for (;;) {
        int part = std::min(left, remaining);
        bool last = part == remaining;
        std::memcpy(to, text, size_t(last ? part - 1 : part));
        if (last) {
            to[part - 1] = '\0';
            break;
        }
        text += part;
        remaining -= part;
        block_start += units_per_block;
        to = SwapBlockPointer(block_start, true);
        left = swap_block_left;
    }
    swap_next += 2 * ((consumed + 7) / 8);
    return start | 1;
}

