// text/characters.cpp
// The character rules every floor shares: which characters make words,
// and characters put into a text held as a C string.
#include "text/characters.h"

#include <cstdint>
#include <cstring>

#include "text/abort.h"

bool IsWordChar(int ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

void InsertChars(int ch, char* text, int at, int32_t count, int size)
{
    if (count <= 0)
        return;
    size_t length = std::strlen(text);
    if (static_cast<int64_t>(length) + count >= size)
        AbortCommand("line too long");
    std::memmove(text + at + count, text + at, length - static_cast<size_t>(at) + 1);
    std::memset(text + at, ch, static_cast<size_t>(count));
}
