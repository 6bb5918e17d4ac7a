// extended/name_reader.cpp
// The name reader has a line of its own, so a command chosen by name
// can ask its own question through the prompt reader while the name it
// was chosen by is still in use.
#include "extended/name_reader.h"

#include <cstring>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/keys.h"
#include "core/prompt.h"
#include "core/terminal_keys.h"
#include "display/message.h"
#include "display/typeout.h"
#include "edit/paste.h"
#include "extended/variables.h"
#include "text/buffer.h"
#include "text/format.h"
#include "text/scope.h"

namespace {

// The prompt, cut like any message, then the name.
char name_line[message_size + name_line_size];

// The macro table has no end entry: its end is macro_count.
bool AtEnd(const Definition* table, int index)
{
    if (table == macro_table)
        return index >= macro_count;
    return table[index].name == nullptr;
}

bool BeginsWith(const char* name, const char* start)
{
    return std::strncmp(name, start, std::strlen(start)) == 0;
}

int SharedLength(const char* a, const char* b)
{
    int n = 0;
    while (a[n] != '\0' && a[n] == b[n])
        n++;
    return n;
}

struct Matches {
    int count = 0;
    int last = -1;
    int exact = -1;
    int common = 0;
};

Matches Scan(const Definition* table, const char* name)
{
    Matches m;
    for (int i = 0; !AtEnd(table, i); ++i) {
        const char* entry = table[i].name;
        if (!BeginsWith(entry, name))
            continue;
        if (m.count == 0)
            m.common = int(std::strlen(entry));
        else {
            int shared = SharedLength(entry, table[m.last].name);
            if (shared < m.common)
                m.common = shared;
        }
        if (std::strcmp(entry, name) == 0)
            m.exact = i;
        m.last = i;
        m.count++;
    }
    return m;
}

// '?': the candidates, over the screen or into "Help".  False when the
// user abandoned the listing.
bool ListMatches(const Definition* table, const char* name)
{
    bool into_buffer = TypeoutListing("Help", true);
    bool abandoned = false;
    for (int i = 0; !AtEnd(table, i); ++i) {
        if (!BeginsWith(table[i].name, name))
            continue;
        int result = TypeoutLine(table[i].name);
        if (result == TypeoutAborted) {
            abandoned = true;
            break;
        }
        if (result == TypeoutOtherKey)
            break;
    }
    if (into_buffer)
        BeginningOfFile();
    TypeoutEnd();
    return !abandoned;
}

}  // namespace

void ResetNameReaderState()
{
    std::memset(name_line, 0, sizeof name_line);
}

int MatchName(const Definition* table, const char* name)
{
    Matches m = Scan(table, name);
    if (m.count == 0)
        return -1;
    if (m.count > 1)
        return m.exact;
    return m.last;
}

namespace {

// A paste or a terminal's key in the name: a paste goes in, its printing
// characters only (a line break or a control character rings the bell,
// as does what no longer fits); Home, End, Delete and the arrows edit
// the name as their control keys do; any other key rings the bell.  The
// new cursor.
int TakeWholeKey(const WholeKey& key, char* name, int cursor)
{
    if (key.kind == KeySequence) {
        int editing_key = LineEditingKey(key.sequence);
        if (editing_key >= 0)
            return EditPromptLine(editing_key, name, cursor, nullptr, key_source);
        if (!IsPasteEnd(key.sequence))
            RequestBell();
        return cursor;
    }
    PasteBegins();
    OnScopeEnd rest([] {
        if (pasting)
            DiscardPaste();
    });
    for (int byte = ReadPastedByte(); byte >= 0; byte = ReadPastedByte()) {
        if (byte < ' ' || byte >= key_delete || std::strlen(name_line) + 1 >= size_t(name_line_size)) {
            RequestBell();
            continue;
        }
        cursor = EditPromptLine(byte, name, cursor, nullptr, key_source);
    }
    return cursor;
}

}  // namespace

int ReadDefinitionName(const Definition* table, const char* prompt)
{
    Format(name_line, message_size, "%s", prompt);
    int   start = int(std::strlen(name_line));
    char* name = name_line + start;
    name[0] = '\0';
    int cursor = 0;
    Restore open(prompt_column);  // closed however the reader is left
    Message(name_line);
    prompt_column = int16_t(start);

    for (;;) {
        WholeKey whole = ReadWholeKey(key_source);
        int      key = whole.byte;
        if (whole.kind != KeyByte) {
            cursor = TakeWholeKey(whole, name, cursor);
        } else if (key == -1 || key == 0) {
            return -1;
        } else if (key == Ctrl('U')) {
            name[0] = '\0';
            cursor = 0;
        } else if (key == key_return || key == key_line_feed) {
            int chosen = MatchName(table, name);
            if (chosen >= 0)
                return chosen;
            if (name[0] == '\0')
                return -1;
            RequestBell();
            if (sourcing != 0)
                return -1;
        } else if (key == ' ' || key == key_escape) {
            Matches m = Scan(table, name);
            if (m.count == 0) {
                RequestBell();
                if (sourcing != 0)
                    return -1;
            } else {
                // The completion obeys the line's limit as typing does,
                // before the name changes: a name from a macro file can
                // be longer than the line.
                if (start + m.common >= name_line_size)
                    AbortCommand("line too long");
                const char* last = table[m.last].name;
                std::memcpy(name, last, size_t(m.common));
                name[m.common] = '\0';
                cursor = m.common;
                if (m.count == 1 || m.exact >= 0) {
                    if (key == key_escape) {
                        Message(name_line);
                        UpdateMessageLine();
                    }
                    return m.count == 1 ? m.last : m.exact;
                }
                if (key == key_escape)
                    RequestBell();
            }
        } else if (key == '?') {
            if (sourcing != 0)
                return -1;
            if (!ListMatches(table, name))
                AbortCommand("Aborted");
        } else {
            if (key == key_abort && sourcing != 0)
                return -1;
            cursor = EditPromptLine(key, name, cursor, nullptr, key_source);
            if (cursor == prompt_cancelled)
                AbortCommand("Aborted");
            // The prompt and the name share the line's 132 bytes; the
            // storage behind it has room for the one key that overran.
            if (std::strlen(name_line) >= size_t(name_line_size))
                AbortCommand("line too long");
        }
        Message(name_line);
        prompt_column = int16_t(start + cursor);
    }
}
