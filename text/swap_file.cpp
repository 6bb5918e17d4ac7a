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
#include "text/settings.h"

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

long long StoredBytePosition(SwapAddress address)
{
    return static_cast<long long>(address & ~SwapAddress(1)) * 4;
}

// One read for the whole piece, then the cache's own copies laid over
// it: the block being filled has not reached the file, and a read block
// written into since it was read is newer than the file's.
void CopyStoredBytes(long long position, size_t count, char* target)
{
    long long end = position + static_cast<long long>(count);
    long long stored_end = StoredBytePosition(swap_next);
    if (position < 0 || end > stored_end)
        AbortCommand("IO error");
    if (count == 0)
        return;
    long got = SwapFileRead(swap_file, position, target, count);
    if (got < 0)
        AbortWithReload("IO error");
    // Bytes past what the file holds yet are in the block being filled.
    if (size_t(got) < count)
        std::memset(target + got, 0, count - size_t(got));
    bool covered = size_t(got) == count;
    for (const CacheBlock* cached : {&write_block, &read_block_a, &read_block_b}) {
        if (cached->block < 0 || (cached != &write_block && !cached->dirty))
            continue;
        long long block_start = static_cast<long long>(cached->block) * swap_block_size;
        long long from = std::max(position, block_start);
        long long to = std::min(end, block_start + swap_block_size);
        if (from >= to)
            continue;
        std::memcpy(target + (from - position), cached->data + (from - block_start), size_t(to - from));
        if (cached == &write_block && to == end)
            covered = true;
    }
    if (!covered)
        AbortWithReload("IO error");
}

namespace {

// The H19's texts: their bytes up to a NUL.  A text is copied out a
// block's share at a time, with one memchr and one memcpy each instead
// of byte by byte: reading a large file stores every byte of it here,
// and the byte loop was most of that time.  The blocks asked for are
// exactly those the byte-by-byte walk would ask for: the next block is
// fetched whenever a block is used up before the text has ended, so a
// long text passes through the read blocks once, in order.  A damaged
// file cannot make the copy run on past the texts stored so far: it
// ends there, or at the H19's 511 characters.
void ReadEndedText(const char* from, size_t left, SwapAddress block_start, std::string& target)
{
    size_t cap = size_t(line_buffer_size - 1);
    for (;;) {
        size_t part = std::min(left, cap - target.size());
        const void* end = std::memchr(from, '\0', part);
        if (end != nullptr) {
            target.append(from, size_t(static_cast<const char*>(end) - from));
            break;
        }
        target.append(from, part);
        left -= part;
        if (target.size() == cap)
            break;
        if (left == 0) {
            block_start += units_per_block;
            if (block_start >= swap_next)
                break;
            from = SwapBlockPointer(block_start, false);
            left = size_t(swap_block_left);
        }
    }
}

// The length that starts a text elsewhere (ARCHITECTURE.md): base 128,
// low bits first.  At most five bytes, all in the text's first block.
constexpr size_t longest_length_bytes = 5;

size_t LengthBytes(size_t length)
{
    size_t bytes = 1;
    for (; length >= 128; length >>= 7)
        bytes++;
    return bytes;
}

void PutLength(char* to, size_t length)
{
    for (; length >= 128; length >>= 7)
        *to++ = char(0x80 | (length & 0x7f));
    *to = char(length);
}

// A length is read only as far as its block goes and as many bytes as
// a length may have: a damaged file gives a wrong length, never a read
// past the block.
size_t TakeLength(const char*& from, size_t& left)
{
    size_t length = 0;
    int shift = 0;
    for (size_t i = 0; i < longest_length_bytes && left > 0; i++) {
        auto byte = static_cast<unsigned char>(*from++);
        left--;
        length |= size_t(byte & 0x7f) << shift;
        shift += 7;
        if ((byte & 0x80) == 0)
            break;
    }
    return length;
}

// A text that carries its length: its blocks' shares are copied whole,
// with no byte looked at.  One that would run past the texts stored so
// far (a damaged file) ends there.
void ReadLengthText(const char* from, size_t left, SwapAddress block_start, std::string& target)
{
    size_t length = std::min(TakeLength(from, left), size_t(unlimited_line));
    target.reserve(length);
    for (;;) {
        size_t part = std::min(left, length - target.size());
        target.append(from, part);
        if (target.size() == length)
            break;
        block_start += units_per_block;
        if (block_start >= swap_next)
            break;
        from = SwapBlockPointer(block_start, false);
        left = size_t(swap_block_left);
    }
}

}  // namespace

std::string_view ReadText(SwapAddress address, std::string& target)
{
    target.clear();
    const char* from = SwapBlockPointer(address, false);
    size_t left = size_t(swap_block_left);
    SwapAddress block_start = address & block_mask;
    if (LinesUnlimited())
        ReadLengthText(from, left, block_start, target);
    else
        ReadEndedText(from, left, block_start, target);
    return target;
}

SwapAddress StoreText(std::string_view text)
{
    // On the H19 a text ends at its first NUL, and longer texts are cut,
    // so that every stored text fits the 511 characters a line may have
    // there; a text is cut where a line ends on either profile.
    size_t length = text.size();
    if (!LinesUnlimited()) {
        length = std::min(length, size_t(line_buffer_size - 1));
        if (const void* nul = std::memchr(text.data(), '\0', length))
            length = size_t(static_cast<const char*>(nul) - text.data());
    }
    if (const void* newline = std::memchr(text.data(), '\n', length))
        length = size_t(static_cast<const char*>(newline) - text.data());
    return StoreTextOfLength(text.data(), length);
}

SwapAddress StoreTextOfLength(const char* text, size_t length)
{
    // The H19's texts end with a NUL; elsewhere they start with their
    // length.
    bool carries_length = LinesUnlimited();
    size_t header = carries_length ? LengthBytes(length) : 0;
    size_t consumed = header + length + (carries_length ? 0 : 1);

    SwapAddress start = swap_next;
    // A text the addresses cannot reach the end of is refused before a
    // byte of it goes in.
    uint64_t last_byte = uint64_t(start & ~SwapAddress(1)) * 4 + consumed - 1;
    if (last_byte / swap_block_size >= uint64_t(BlockLimit()))
        AbortWithReload("Tmp file too large.  Get help");
    char* to = SwapBlockPointer(start, true);
    size_t left = size_t(swap_block_left);
    SwapAddress block_start = start & block_mask;
    if (carries_length) {
        PutLength(to, length);
        to += header;
        left -= header;
    }
    size_t remaining = length;  // bytes of the text still to put into the file
    for (;;) {
        size_t part = std::min(left, remaining);
        std::memcpy(to, text, part);
        text += part;
        remaining -= part;
        left -= part;
        to += part;
        if (remaining == 0 && (carries_length || left > 0))
            break;
        block_start += units_per_block;
        to = SwapBlockPointer(block_start, true);
        left = size_t(swap_block_left);
    }
    if (!carries_length)
        *to = '\0';
    swap_next += SwapAddress(2 * ((consumed + 7) / 8));
    return start | 1;
}

