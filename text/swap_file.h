// text/swap_file.h
#pragma once
#include <string>
#include <string_view>

#include "text/line.h"

// The text of every line lives in one append-only file, reached through
// a cache of three 512-byte blocks.

constexpr int swap_block_size = 512;
constexpr const char* swap_file_name = "mirlswap";

extern SwapAddress swap_next;
extern int         swap_block_left;
// Set when a block could not be written to the swap file and none has
// been written since (its disk full, with nowhere to move): storing a
// line now would most likely fail too.
extern bool        swap_write_refused;

// Transfers between the cache and the file since OpenSwapFile, for the
// tests and the figures in bench/.
extern long swap_block_reads;
extern long swap_block_writes;

void        ResetSwapFileState();
void        OpenSwapFile();
void        CloseSwapFile();  // also removes the file
char*       SwapBlockPointer(SwapAddress address, bool for_writing);
void        TransferBlock(long block, char* buffer, bool writing);
// The text stored at address, into target; gives target's text.
std::string_view ReadText(SwapAddress address, std::string& target);
// A text ends at its first newline, and on the H19 at its first NUL and
// after 511 characters; elsewhere a NUL is a byte like any other.
SwapAddress StoreText(std::string_view text);
// The same for a caller that already knows the text's length and that it
// holds no line end (and, on the H19, no NUL and at most 511 characters):
// a file being read, whose every line would otherwise be scanned twice
// more on its way in.
SwapAddress StoreTextOfLength(const char* text, size_t length);
// For a scan over many stored texts at once, a large piece at a time
// (a search): where in the file the text an address names begins, and
// the file's bytes from position on as the cache would give them, blocks
// not yet written out included.  Texts stored one after another lie one
// after another here; what lies between two texts (the padding, and the
// NUL that ends one on the H19 or the length that starts one elsewhere)
// is no line's.
long long StoredBytePosition(SwapAddress address);
void      CopyStoredBytes(long long position, size_t count, char* target);
// Stores text as a line of the current buffer's new text, through the
// door for text changes (text/change.cpp).
void        SetLineText(Line* line, std::string_view text);
