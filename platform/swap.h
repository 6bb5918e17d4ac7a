// platform/swap.h
#pragma once
#include <cstddef>
#include <string>

// The swap file holds every text being edited, so it is created
// owner-only, never through a symbolic link, and locked against another
// running editor; when the current directory cannot hold it (not even
// its first block), a private file in the temporary directory is used
// instead.

// Opens (creating or emptying) the swap file; returns the descriptor,
// or -1 with chosen_name set to the name that could not be used.
// On success chosen_name is the name of the file actually used.
int  SwapFileOpen(const char* preferred_name, std::string* chosen_name);
void SwapFileClose(int handle);
void SwapFileRemove();  // also safe from a signal handler
// Called by the exit before the swap file is removed and closed: the
// last close of the removed file, and the end of the process's memory,
// are then left to a helper process, off the exit's path.
void SwapFileCloseAtExit();

// Whole-block transfers at a byte position; the count moved, or -1.
// A write that continues the one before it may be held back (at most
// 128 KB) and sent with the next ones; a read always sees it, and
// SwapFileClose sends what is held.  A write that fails (no room on
// its disk, a failing device) moves the whole file to a private file on
// another device and is made there; only when no place takes it is the
// write reported failed, by the call during which it was sent, and a
// held write then stays held, to be tried again.
long SwapFileRead(int handle, long long position, char* buffer, size_t count);
long SwapFileWrite(int handle, long long position, const char* buffer, size_t count);

// Test switches: the blocks the file may use (a test sets 506), and the
// SwapFileWrite calls that succeed before one fails as though no place
// took it (-1: never); from then on every one fails.
extern long swap_block_limit;
extern long swap_writes_before_error;

// The whole limit, no write failing, no write held back and no window
// read ahead.
void ResetSwapState();
