// text/swap_file.cpp
// The append-only swap file and its three-block cache.
#include "text/swap_file.h"

SwapAddress swap_next = 2;
int         swap_block_left = 0;

void        OpenSwapFile() {}
void        CloseSwapFile() {}
char*       SwapBlockPointer(SwapAddress, bool) { return nullptr; }
void        TransferBlock(long, char*, bool) {}
char*       ReadText(SwapAddress, char* target) { target[0] = 0; return target; }
SwapAddress StoreText(const char*) { return 3; }
void        SetLineText(Line* line, const char* text) { line->text_address = StoreText(text); }
