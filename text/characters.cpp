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

// Tests, converts and folds single characters of a text, and inserts repeated ones into a
// fixed-size C string. Bytes below 0x80, and every byte while utf8_text is off, follow ASCII
// rules; a well-formed longer sequence is decoded to its code and judged by the wide-character
// library, so those answers depend on the locale. The case and fold routines also report how many
// bytes of the source they used, so a text can be walked with them.
bool IsWordChar(int ch)
{
    return (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9');
}

namespace {

// Where the character holding text[at] starts, and its length; the byte
// alone when it is part of no well-formed sequence.
size_t StartOf(const char* text, size_t at, int* bytes)
{
    // A UTF-8 sequence has at most four bytes, so three steps back suffice; back <= at keeps start
    // from wrapping below zero.
    for (size_t back = 0; back <= 3 && back <= at; back++) {
        size_t start = at - back;
        if ((static_cast<unsigned char>(text[start]) & 0xc0) == 0x80)
            continue;  // a continuation byte: the start is further back
        int length = CharacterBytes(text, start);
        // The sequence must reach at: a two-byte character starting two bytes back ends before it,
        // and 2 > 2 fails, leaving this byte alone.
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
    // The byte is 0x80 or above here, so a length of one means a stray byte, not ASCII.
    if (bytes == 1)
        return false;
    long code = SequenceCode(text, start + size_t(bytes), start);
    return code >= 0 && std::iswalnum(wint_t(code)) != 0;
}

namespace {

int EncodedBytes(wint_t code)
{
    char bytes[MB_LEN_MAX];
    std::mbstate_t state{};
    size_t length = std::wcrtomb(bytes, wchar_t(code), &state);
    return length == size_t(-1) ? 0 : int(length);
}

}  // namespace

// Returns the bytes used from text, not those appended to out: the converted character may be
// longer or shorter.
int CaseConvertedAt(const char* text, size_t length, size_t at, bool capitals, std::string& out)
{
    unsigned char byte = static_cast<unsigned char>(text[at]);
    int bytes = utf8_text && byte >= 0x80 ? WellFormedAt(text, length, at) : 0;
    if (bytes == 0) {
        if (capitals && byte >= 'a' && byte <= 'z')
            byte = static_cast<unsigned char>(byte - 'a' + 'A');
        else if (!capitals && byte >= 'A' && byte <= 'Z')
            byte = static_cast<unsigned char>(byte - 'A' + 'a');
        out.push_back(char(byte));
        return 1;
    }
    long code = SequenceCode(text, at + size_t(bytes), at);
    if (code >= 0) {
        wint_t changed = capitals ? std::towupper(wint_t(code)) : std::towlower(wint_t(code));
        char converted[MB_LEN_MAX];
        std::mbstate_t state{};
        size_t got = std::wcrtomb(converted, wchar_t(changed), &state);
        if (got != size_t(-1) && got > 0) {
            out.append(converted, got);
            return bytes;
        }
    }
    out.append(text + at, size_t(bytes));
    return bytes;
}

long FoldKeyAt(const char* text, size_t length, size_t at, bool fold, int* bytes)
{
    unsigned char byte = static_cast<unsigned char>(text[at]);
    int sequence = utf8_text && byte >= 0x80 ? WellFormedAt(text, length, at) : 0;
    if (sequence == 0) {
        *bytes = 1;
        // For example, a stray 0xe9 gives -233.
        if (byte >= 0x80)
            return -long(byte);  // a byte of no character: never equal to a character's code
        return fold && byte >= 'a' && byte <= 'z' ? long(byte - 'a' + 'A') : long(byte);
    }
    *bytes = sequence;
    long code = SequenceCode(text, at + size_t(sequence), at);
    if (!fold || code < 0)
        return code;
    wint_t capital = std::towupper(wint_t(code));
    // Folds only when the capital maps back and takes as many bytes. Where ſ capitalizes to S, S
    // lowers to s, so ſ keeps its own code.
    if (capital != wint_t(code) && std::towlower(capital) == wint_t(code) && EncodedBytes(capital) == sequence)
        return long(capital);
    return code;
}

void InsertChars(int ch, char* text, int at, int32_t count, int size)
{
    if (count <= 0)
        return;
    size_t length = std::strlen(text);
    // Equality fails too, leaving room for the null: with size 10 and length 7, two characters fit
    // but three do not.
    if (static_cast<int64_t>(length) + count >= size)
        AbortCommand("line too long");
    // The extra byte moves the terminating null; at must lie within 0..length.
    std::memmove(text + at + count, text + at, length - static_cast<size_t>(at) + 1);
    std::memset(text + at, ch, static_cast<size_t>(count));
}
