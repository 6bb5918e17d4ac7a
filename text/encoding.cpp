// text/encoding.cpp
#include "text/encoding.h"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <initializer_list>
#include <langinfo.h>

// Settles once whether text is UTF-8, then answers where characters start, how long they are and
// how many cells they take. ChooseUtf8Text sets utf8_text and the LC_CTYPE locale together;
// mbrtowc and wcwidth follow that locale, so it must run before anything is decoded.
// CharacterBytes, CharacterStartBefore and InsideCharacter all rest on WellFormedAt, and each
// decode starts from a fresh mbstate_t, so no call depends on an earlier one.
bool utf8_text;

namespace {

bool CodesetIsUtf8()
{
    const char* codeset = nl_langinfo(CODESET);
    return codeset != nullptr && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// The locale name the environment gives for characters, as setlocale
// reads it.
const char* LocaleName()
{
    // An empty variable counts as unset, so the search goes on to the next.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value != nullptr && value[0] != '\0')
            return value;
    }
    return "";
}

bool NamesUtf8(const char* name)
{
    // The && chain stops at the NUL, so a name ending in "U" is not read past its end.
    for (const char* p = name; *p != '\0'; p++)
        if ((p[0] == 'U' || p[0] == 'u') && (p[1] == 'T' || p[1] == 't') && (p[2] == 'F' || p[2] == 'f'))
            return true;
    return false;
}

}  // namespace

bool ChooseUtf8Text(bool terminal_is_h19)
{
    utf8_text = false;
    if (terminal_is_h19)
        return false;
    if (std::setlocale(LC_CTYPE, "") != nullptr && CodesetIsUtf8()) {
        utf8_text = true;
    } else if (NamesUtf8(LocaleName()) && std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr && CodesetIsUtf8()) {
        utf8_text = true;
    } else {
        // A failed attempt above may have left another locale in force.
        std::setlocale(LC_CTYPE, "C");
    }
    return utf8_text;
}

int SequenceBytes(unsigned char lead)
{
    if (lead >= 0xc2 && lead <= 0xdf)
        return 2;
    if (lead >= 0xe0 && lead <= 0xef)
        return 3;
    if (lead >= 0xf0 && lead <= 0xf4)
        return 4;
    return 0;
}

int WellFormedAt(const char* text, size_t length, size_t at)
{
    if (at >= length)
        return 0;
    int bytes = SequenceBytes(static_cast<unsigned char>(text[at]));
    // A sequence cut off by length is none: e2 82 with length 2 announces 3 bytes.
    if (bytes == 0 || at + size_t(bytes) > length)
        return 0;
    std::mbstate_t state{};
    wchar_t code;
    size_t got = std::mbrtowc(&code, text + at, size_t(bytes), &state);
    // The library takes f4 90 80 80 and above, past the last code point
    // UTF-8 may carry: those are bytes of no character.
    return got == size_t(bytes) && static_cast<unsigned long>(code) <= 0x10ffff ? bytes : 0;
}

int CharacterBytes(const char* text, size_t at)
{
    if (!utf8_text || static_cast<unsigned char>(text[at]) < 0x80)
        return 1;
    // Stops at the NUL, so a truncated last sequence is not read past the text.
    size_t length = at + strnlen(text + at, 4);
    int bytes = WellFormedAt(text, length, at);
    return bytes > 0 ? bytes : 1;
}

size_t CharacterStartBefore(const char* text, size_t at)
{
    if (at == 0)
        return 0;
    if (!utf8_text)
        return at - 1;
    // A sequence is at most four bytes: look back over continuation bytes
    // for a lead whose sequence ends exactly here.
    for (size_t back = 2; back <= 4 && back <= at; back++) {
        size_t start = at - back;
        // With at as the length, no sequence may run beyond it. For e2 82 ac and at 3, back 2
        // finds no lead and back 3 gives 3, so the start is 0.
        if (WellFormedAt(text, at, start) == int(back))
            return start;
    }
    return at - 1;
}

int SequenceCells(const char* text, size_t length, size_t at)
{
    std::mbstate_t state{};
    wchar_t code;
    size_t got = std::mbrtowc(&code, text + at, length - at, &state);
    // mbrtowc's error results are huge as size_t, so got > 4 catches them; 0 means a NUL.
    if (got == 0 || got > 4)
        return -1;
    int cells = wcwidth(code);
    return cells < 0 ? -1 : cells > 2 ? 2 : cells;
}

long SequenceCode(const char* text, size_t length, size_t at)
{
    std::mbstate_t state{};
    wchar_t code;
    size_t got = std::mbrtowc(&code, text + at, length - at, &state);
    return got == 0 || got > 4 ? -1 : long(code);
}

bool InsideCharacter(const char* text, size_t length, size_t at)
{
    if (!utf8_text || at >= length || (static_cast<unsigned char>(text[at]) & 0xc0) != 0x80)
        return false;
    for (size_t back = 1; back <= 3 && back <= at; back++) {
        size_t start = at - back;
        if ((static_cast<unsigned char>(text[start]) & 0xc0) == 0x80)
            continue;
        // The nearest byte that is no continuation decides. In c3 a9 a9 the last byte has back 2,
        // and 2 > 2 fails: it stands alone.
        return WellFormedAt(text, length, start) > int(back);
    }
    return false;
}

int CharactersBefore(const char* text, size_t at)
{
    if (!utf8_text)
        return int(at);
    int count = 0;
    // A character that at falls inside is counted whole.
    for (size_t i = 0; i < at; i += size_t(CharacterBytes(text, i)))
        count++;
    return count;
}
