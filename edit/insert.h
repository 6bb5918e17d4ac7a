// edit/insert.h
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include "text/buffer.h"
#include "text/characters.h"

// Everything that puts text into a buffer comes through here.

void     InsertChar(int ch);
void     InsertString(std::string_view text);
void     CopyIndentation(const char* text);
void     InsertNewline();
void     CopyWithLimit(std::string& destination, int at, std::string_view source);
Position InsertText(Line* from_line, int from_index, Line* to_line, int to_index,
                    Line* at_line, int at_index, Buffer* owner);
bool     IsBlank(std::string_view text);

// Whether copying length characters to index at stays within the limit
// for copied text (no character at CopiedLineLimit() or beyond).
bool CopyFits(int at, size_t length);
// "line too long" for copied text, through the reload path, after the
// working line is written back so the reload loses nothing typed.
[[noreturn]] void RefuseTooLong();

// Frees a detached chain of lines unless it was handed over (first set to
// null), so an abort halfway through building one leaves nothing behind.
struct PendingChain {
    Line* first = nullptr;
    ~PendingChain()
    {
        if (first != nullptr)
            FreeChain(first);
    }
};
