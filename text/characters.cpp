// text/characters.cpp
// The character rules every floor shares: which characters make words,
// and characters put into a text held as a C string.
#include "text/characters.h"

#include <cstdint>
#include <cstring>

#include <climits>
#include <cwchar>
#include <cwctype>

#include "text/abort.h"
#include "text/encoding.h"

bool IsWordChar(int ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

namespace {

// Where the character holding text[at] starts, and its length; the byte
// alone when it is part of no well-formed sequence.
size_t StartOf(const char* text, size_t at, int* bytes)
{
    for (size_t back = 0; back <= 3 && back <= at; back++) {
        size_t start = at - back;
        if ((static_cast<unsigned char>(text[start]) & 0xc0) == 0x80)
            continue;  // a continuation byte: the start is further back
        int length = CharacterBytes(text, start);
        if (length > int(back)) {
            *bytes = length;
            return start;
        }
        break;
    }
    *bytes = 1;
    return at;
}

}  // namespace

bool IsWordAt(const char* text, size_t at)
{
    unsigned char byte = static_cast<unsigned char>(text[at]);
    if (!utf8_text || byte < 0x80)
        return IsWordChar(byte);
    int bytes = 0;
    size_t start = StartOf(text, at, &bytes);
    if (bytes == 1)
        return false;
    long code = SequenceCode(text, start + size_t(bytes), start);
    return code >= 0 && std::iswalnum(wint_t(code)) != 0;
}

int ChangeCaseAt(char* text, size_t at, bool capitals)
{
    unsigned char byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80 || !utf8_text) {
        if (capitals && byte >= 'a' && byte <= 'z')
            text[at] = char(byte - 'a' + 'A');
        else if (!capitals && byte >= 'A' && byte <= 'Z')
            text[at] = char(byte - 'A' + 'a');
        return 1;
    }
    int bytes = CharacterBytes(text, at);
    if (bytes == 1)
        return 1;
    long code = SequenceCode(text, at + size_t(bytes), at);
    if (code < 0)
        return bytes;
    wint_t changed = capitals ? std::towupper(wint_t(code)) : std::towlower(wint_t(code));
    char converted[MB_LEN_MAX];
    std::mbstate_t state{};
    size_t length = std::wcrtomb(converted, wchar_t(changed), &state);
    if (length == size_t(bytes))
        std::memcpy(text + at, converted, length);
    return bytes;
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
