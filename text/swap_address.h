// text/swap_address.h
#pragma once
#include <cstdint>

// Where a line's text lives in the swap file: bits 31..7 the 512-byte
// block, bits 6..1 the 8-byte unit within it, bit 0 the line's changed
// flag.  The byte position is the address with bit 0 cleared, times 4.
using SwapAddress = uint32_t;
