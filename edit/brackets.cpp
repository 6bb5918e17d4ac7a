// edit/brackets.cpp
// Bracket matching: the depth count over lines, quotations on one line,
// and the pause of the flash.
//
// Brackets inside a quotation do not count, but only when the user has
// named quote characters: C text has strings and character constants,
// prose has apostrophes, and a wrong guess would hide real partners.

#include "edit/brackets.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "extended/macros.h"
#include "extended/variables.h"
#include "platform/keyboard.h"
#include "text/buffer.h"
#include "text/encoding.h"
#include "text/line.h"

namespace {

// Whether the character of bytes bytes at ch is one of quote_characters,
// each taken whole.
bool IsQuoteCharacter(const char* ch, int bytes)
{
    for (size_t q = 0; quote_characters[q] != '\0';) {
        int length = CharacterBytes(quote_characters, q);
        if (length == bytes && std::memcmp(quote_characters + q, ch, size_t(bytes)) == 0)
            return true;
        q += size_t(length);
    }
    return false;
}

// outside[j] for every index of text at once, in one walk of the line;
// outside[length] is whether the line ends outside a quotation.
void MarkOutsideQuotes(const char* text, int length, std::vector<char>& outside)
{
    outside.resize(size_t(length) + 1);
    if (quote_characters[0] == '\0') {
        for (int j = 0; j <= length; ++j)
            outside[j] = true;
        return;
    }
    // The quotation open, as the bytes of the character that opened it
    // (empty: none).  With UTF-8 text a character is taken whole, so a
    // quote character may be one beyond ASCII and an escape skips the
    // whole character after the backslash.
    std::string open;
    int i = 0;
    while (i < length) {
        outside[i] = open.empty();
        if (text[i] == '\\') {
            // The escaped character is never looked at: it neither opens
            // nor closes, and it sits where the backslash left the state.
            int escaped = i + 1 < length ? CharacterBytes(text, size_t(i + 1)) : 0;
            for (int k = 1; k <= escaped; ++k)
                outside[i + k] = open.empty();
            i += 1 + (escaped > 0 ? escaped : 1);
            continue;
        }
        int bytes = CharacterBytes(text, size_t(i));
        for (int k = 1; k < bytes; ++k)
            outside[i + k] = open.empty();
        if (open.empty()) {
            if (IsQuoteCharacter(text + i, bytes))
                open.assign(text + i, size_t(bytes));
        } else if (open.compare(0, std::string::npos, text + i, size_t(bytes)) == 0) {
            open.clear();
        }
        i += bytes;
    }
    outside[length] = open.empty();
}

}  // namespace

bool OutsideQuotes(std::string_view text, int n)
{
    if (n <= 0)
        return true;
    int               length = int(text.size());
    std::vector<char> outside;
    MarkOutsideQuotes(text.data(), length, outside);
    return outside[n < length ? n : length];
}

const Position* FindMatchingBracket(int ch, Line* limit_line)
{
    static Position match;
    static const char brackets[] = "(){}";
    static const char partners[] = ")(}{";
    const char* found = ch != '\0' ? std::strchr(brackets, ch) : nullptr;
    if (found == nullptr)
        return nullptr;
    int k = int(found - brackets);
    char partner = partners[k];
    bool forwards = k % 2 == 0;

    Buffer* buffer = current_buffer;
    Line* line = buffer->point_line;
    Line* stop = limit_line == nullptr ? nullptr : forwards ? limit_line->next : limit_line->previous;
    int index = buffer->point_index;
    int depth = 0;
    std::string       stored;
    std::vector<char> outside;
    bool first = true;
    for (; line != nullptr && line != stop; line = forwards ? line->next : line->previous, first = false) {
        const char* text = CopyLineText(line, stored);
        int length = int(stored.size());
        // Most lines hold no bracket of the pair: they cost no quote walk.
        if (stored.find(partner) == std::string::npos && stored.find(char(ch)) == std::string::npos)
            continue;
        MarkOutsideQuotes(text, length, outside);
        if (forwards) {
            for (int j = first ? index + 1 : 0; j < length; ++j) {
                if (text[j] == partner)
                    depth -= outside[j] ? 1 : 0;
                else if (text[j] == ch)
                    depth += outside[j] ? 1 : 0;
                if (depth < 0) {
                    match = Position{line, j + 1};
                    return &match;
                }
            }
        } else {
            int from = first ? (index < length ? index : length) : length;
            for (int j = from - 1; j >= 0; --j) {
                if (text[j] == partner)
                    depth -= outside[j] ? 1 : 0;
                else if (text[j] == ch)
                    depth += outside[j] ? 1 : 0;
                if (depth < 0) {
                    match = Position{line, j};
                    return &match;
                }
            }
        }
    }
    return nullptr;
}

std::string OpenBraceIndentation()
{
    Buffer* buffer = current_buffer;
    const Position* brace = FindMatchingBracket('}', buffer->first_line);
    if (brace == nullptr)
        return std::string();
    std::string scratch;
    std::string_view text = GetLineText(brace->line, scratch);
    return std::string(text.substr(0, std::min(text.size(), text.find_first_not_of(" \t"))));
}

void PauseHalfSecond()
{
    // Keys already read ahead, or a macro or command file that supplies
    // the next one, mean the user is not looking yet: pasted text with a
    // bracket on every line must not wait half a second per line.
    if (MacroIsReplaying() || command_file != 0 || typeahead_count > 0 || pending_key >= 0)
        return;
    KeyWaitingWithin(500);
}
