// core/prompt.cpp
// Questions on the message line.  The prompt and the answer being typed
// share one area, prompt_buffer, so the message line shows them as one
// text and prompt_column is simply the cursor's offset in it.  The
// answer is edited by EditPromptLine, which the name reader of
// execute-extended-command shares; ReadPromptLine adds the counts (ESC
// digits, C-U), the meta keys (ESC x) and the end of the answer.
#include "core/prompt.h"

#include <cstdarg>
#include <cstring>

#include "core/command_loop.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "core/startup.h"
#include "core/terminal_keys.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/terminal.h"
#include "edit/paste.h"
#include "text/characters.h"
#include "text/format.h"
#include "text/scope.h"

int16_t prompt_column;
int16_t prompt_repeat;

namespace {

constexpr int prompt_text_limit = message_size;  // the prompt itself, cut like any message

// The prompt (at most 99 characters) followed by at most 131 of answer.
char prompt_buffer[prompt_text_limit + prompt_answer_limit];

// The prompt is closed however ReadPromptLine is left: an abort
// unwinding through it must not leave the cursor on the message line.
struct OpenPrompt {
    ~OpenPrompt() { prompt_column = 0; }
};

int Length(const char* answer) { return int(std::strlen(answer)); }

// Every byte of a UTF-8 character is a word's when the character is, so
// the word motions stop only between characters.
bool WordAt(const char* answer, int at) { return IsWordAt(answer, size_t(at)); }

int WordBackward(const char* answer, int cursor)
{
    while (cursor > 0 && !WordAt(answer, cursor - 1))
        cursor--;
    while (cursor > 0 && WordAt(answer, cursor - 1))
        cursor--;
    return cursor;
}

int WordForward(const char* answer, int cursor)
{
    int end = Length(answer);
    while (cursor < end && !WordAt(answer, cursor))
        cursor++;
    while (cursor < end && WordAt(answer, cursor))
        cursor++;
    return cursor;
}

void Delete(char* answer, int from, int to)
{
    if (to <= from)
        return;
    std::memmove(answer + from, answer + to, std::strlen(answer + to) + 1);
}

// The whole answer becomes text, cut to the answer limit.
int ReplaceAnswer(char* answer, const char* text)
{
    size_t length = std::strlen(text);
    if (length > size_t(prompt_answer_limit - 1))
        length = size_t(prompt_answer_limit - 1);
    std::memcpy(answer, text, length);
    answer[length] = '\0';
    return int(length);
}

int InsertKey(int key, char* answer, int cursor)
{
    InsertChars(key, answer, cursor, 1, prompt_answer_limit);
    return cursor + 1;
}

int StepArgument(char* answer, int cursor, int direction)
{
    int count = int(argument_words.size());
    if (count == 0)
        return cursor;
    int next = argument_cursor + direction;
    if (next >= 0 && next < count)
        argument_cursor = next;
    if (argument_cursor < 0 || argument_cursor >= count)
        return cursor;
    return ReplaceAnswer(answer, argument_words[size_t(argument_cursor)]);
}

WholeKey ReadWholeOrAbort(KeyReader reader)
{
    WholeKey key = ReadWholeKey(reader);
    // Only a command file can run dry here (the keyboard's end is the
    // failure exit): the command ends, and with it the command file.
    if (key.kind == KeyByte && key.byte < 0)
        AbortCommand("Aborted");
    return key;
}

// Pasted text goes into the answer at the cursor as typed characters
// would; a line break has no place in an answer and rings the bell, as
// does whatever no longer fits.
int PasteIntoAnswer(char* answer, int cursor)
{
    PasteBegins();
    OnScopeEnd rest([] {
        if (pasting)
            DiscardPaste();
    });
    for (int byte = ReadPastedByte(); byte >= 0; byte = ReadPastedByte()) {
        if (byte == 0 || byte == '\r' || byte == '\n' || Length(answer) + 1 >= prompt_answer_limit) {
            RequestBell();
            continue;
        }
        cursor = InsertKey(byte, answer, cursor);
    }
    return cursor;
}

// A paste or a terminal's key where a key of the answer was expected,
// whatever count or ESC came before it: a paste goes into the answer,
// Home, End, Delete and the arrows edit it as their control keys do
// (the count times), any other key is refused whole.  False for a key
// that is a byte.
bool TakeWholeKey(const WholeKey& key, char* answer, int* cursor, const char* default_text, KeyReader reader)
{
    if (key.kind == KeyPaste) {
        *cursor = PasteIntoAnswer(answer, *cursor);
        return true;
    }
    if (key.kind == KeyCharacter) {
        // A UTF-8 character goes in whole, the count times, or not at all.
        int bytes = Length(key.character);
        for (int i = 0; i < prompt_repeat; ++i) {
            if (Length(answer) + bytes >= prompt_answer_limit) {
                RequestBell();
                break;
            }
            for (int b = 0; b < bytes; ++b)
                *cursor = InsertKey(static_cast<unsigned char>(key.character[b]), answer, *cursor);
        }
        return true;
    }
    if (key.kind != KeySequence)
        return false;
    int editing_key = LineEditingKey(key.sequence);
    if (editing_key >= 0) {
        for (int i = 0; i < prompt_repeat; ++i)
            *cursor = EditPromptLine(editing_key, answer, *cursor, default_text, reader);
    } else if (!IsPasteEnd(key.sequence)) {
        RequestBell();
    }
    return true;
}

}  // namespace

void ResetPromptState()
{
    prompt_column = 0;
    prompt_repeat = 1;
    std::memset(prompt_buffer, 0, sizeof prompt_buffer);
}

int EditPromptLine(int key, char* answer, int cursor, const char* default_text, KeyReader reader)
{
    int end = Length(answer);
    switch (key) {
    case Ctrl('@'):
        return cursor;
    case Ctrl('A'):
        return 0;
    case Ctrl('B'):
        return cursor > 0 ? cursor - 1 : 0;
    case Ctrl('D'):
        Delete(answer, cursor, cursor + 1 <= end ? cursor + 1 : end);
        return cursor;
    case Ctrl('E'):
        return end;
    case Ctrl('F'):
        return cursor < end ? cursor + 1 : end;
    case Ctrl('G'):
        return prompt_cancelled;
    case Ctrl('H'):
    case key_delete:
        if (cursor == 0)
            return 0;
        Delete(answer, cursor - 1, cursor);
        return cursor - 1;
    case Ctrl('K'):
        answer[cursor] = '\0';
        return cursor;
    case Ctrl('N'):
        return StepArgument(answer, cursor, 1);
    case Ctrl('P'):
        return StepArgument(answer, cursor, -1);
    case Ctrl('Q'):
    case Ctrl('^'): {
        WholeKey whole = ReadWholeOrAbort(reader);
        // A paste is no key to quote: refused, it goes into the answer
        // at the next key read.  A terminal's key is refused whole.
        if (whole.kind != KeyByte) {
            if (whole.kind == KeyPaste)
                HoldPaste();
            RequestBell();
            return cursor;
        }
        int quoted = whole.byte;
        // A NUL would end the answer where it stands, leaving the cursor
        // past its end; it is refused like a meta key.
        if ((quoted & key_meta) != 0 || quoted == 0) {
            RequestBell();
            return cursor;
        }
        return InsertKey(quoted, answer, cursor);
    }
    case Ctrl('R'): {
        if (default_text == nullptr || default_text[0] == '\0') {
            RequestBell();
            return cursor;
        }
        int length = Length(default_text);
        if (end + length >= prompt_answer_limit)
            AbortCommand("line too long");
        std::memmove(answer + cursor + length, answer + cursor, size_t(end - cursor) + 1);
        std::memcpy(answer + cursor, default_text, size_t(length));
        return cursor + length;
    }
    case Ctrl('W'):
    case key_meta | key_delete: {
        int from = WordBackward(answer, cursor);
        Delete(answer, from, cursor);
        return from;
    }
    case key_meta | 'b':
    case key_meta | 'B':
        return WordBackward(answer, cursor);
    case key_meta | 'f':
    case key_meta | 'F':
        return WordForward(answer, cursor);
    case key_meta | 'd':
    case key_meta | 'D':
        Delete(answer, cursor, WordForward(answer, cursor));
        return cursor;
    default:
        if ((key & key_meta) != 0) {
            RequestBell();
            return cursor;
        }
        return InsertKey(key, answer, cursor);
    }
}

const char* ReadPromptLine(const char* default_text, const char* format, ...)
{
    KeyReader reader = interactive_call != 0 ? ReadDirectKey : key_source;

    va_list arguments;
    va_start(arguments, format);
    VFormat(prompt_buffer, prompt_text_limit, format, arguments);
    va_end(arguments);
    int   start = Length(prompt_buffer);
    char* answer = prompt_buffer + start;
    answer[0] = '\0';
    int cursor = 0;

    OpenPrompt open;
    bool shown = sourcing == 0;  // a command file asks its questions unseen
    if (shown) {
        Message(prompt_buffer);
        prompt_column = int16_t(start);
    }

    for (;;) {
        prompt_repeat = 1;
        WholeKey whole = ReadWholeOrAbort(reader);
        bool taken = TakeWholeKey(whole, answer, &cursor, default_text, reader);
        int  key = whole.byte;
        if (!taken && (key == key_return || key == key_line_feed))
            break;
        if (!taken && key == key_escape) {
            whole = ReadWholeOrAbort(reader);
            taken = TakeWholeKey(whole, answer, &cursor, default_text, reader);
            key = whole.byte;
            if (!taken && key >= '0' && key <= '9') {
                // The count stops growing at the largest 16-bit value:
                // a longer one must not wrap round to a negative count.
                // Its digits come from the answer's own reader, so a
                // macro neither records them twice nor plays them here.
                int32_t value = 0;
                while (!taken && key >= '0' && key <= '9') {
                    value = value * 10 + (key - '0');
                    if (value > INT16_MAX)
                        value = INT16_MAX;
                    prompt_repeat = int16_t(value);
                    whole = ReadWholeOrAbort(reader);
                    taken = TakeWholeKey(whole, answer, &cursor, default_text, reader);
                    key = whole.byte;
                }
                prompt_repeat = int16_t(value);
            } else if (!taken) {
                key |= key_meta;
            }
        }
        while (!taken && key == Ctrl('U')) {
            if (prompt_repeat < 8192)
                prompt_repeat = int16_t(prompt_repeat * 4);
            whole = ReadWholeOrAbort(reader);
            taken = TakeWholeKey(whole, answer, &cursor, default_text, reader);
            key = whole.byte;
        }
        if (!taken && key == key_escape) {
            whole = ReadWholeOrAbort(reader);
            taken = TakeWholeKey(whole, answer, &cursor, default_text, reader);
            key = whole.byte | key_meta;
        }
        if (taken) {
            if (shown) {
                Message(prompt_buffer);
                prompt_column = int16_t(start + cursor);
            }
            continue;
        }

        for (int i = 0; i < prompt_repeat; ++i) {
            cursor = EditPromptLine(key, answer, cursor, default_text, reader);
            if (cursor == prompt_cancelled)
                AbortCommand("Aborted");
        }
        if (shown) {
            Message(prompt_buffer);
            prompt_column = int16_t(start + cursor);
        }
    }

    prompt_column = 0;
    if (answer[0] == '\0') {
        if (default_text == nullptr)
            AbortCommand("No default");
        return default_text;
    }
    return answer;
}

int ReadDirectKey()
{
    Redisplay();
    return ReadInputKey();
}
