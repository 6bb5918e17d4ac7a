// platform/swap.cpp
// Creating, locking and removing the swap file.
#include "platform/swap.h"

long swap_block_limit = 0x1000000;

int  SwapFileOpen(const char*, std::string*) { return -1; }
void SwapFileClose(int) {}
void SwapFileRemove() {}
