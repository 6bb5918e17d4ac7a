// core/terminal_keys.cpp
// ESC [ is vt100-arrow-keys.  On the H19 the key after it is the
// command; on an ANSI terminal it starts a control sequence, read whole,
// which names the arrows, Home, End, Delete, the page keys, or the start
// of a paste.
#include "core/terminal_keys.h"

#include <cstring>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "display/terminal.h"
#include "edit/paste.h"
#include "extended/macros.h"
#include "platform/keyboard.h"

namespace {

bool IsParameterByte(int byte) { return byte >= 0x20 && byte <= 0x3f; }

}  // namespace

bool EscapeStartsSequence()
{
    if (!TerminalIsAnsi())
        return false;
    if (MacroIsReplaying()) {
        const Macro* macro = macro_stack[macro_stack_top];
        return macro->position < macro->length && macro->body[macro->position] == '[';
    }
    if (typeahead_count > 0)
        return typeahead[typeahead_next] == '[';
    if (command_file != 0 || !KeyWaiting())
        return false;
    // The byte waiting at the keyboard is taken into the typeahead and
    // put back there, unrecorded: the key read after this takes it.
    int next = ReadRawChar();
    if (next < 0)
        return false;
    PushBackChar(next);
    return next == '[';
}

ControlSequence ReadControlSequence(KeyReader reader)
{
    ControlSequence sequence{};
    int kept = 0;
    int byte = reader();
    sequence.first = byte;
    // A byte that is neither a parameter nor a final one (a control key
    // typed after ESC [) ends the sequence too: it is taken as its end.
    while (IsParameterByte(byte)) {
        if (kept < int(sizeof sequence.parameters) - 1)
            sequence.parameters[kept++] = char(byte);
        byte = reader();
    }
    sequence.final = byte;
    return sequence;
}

bool IsSequence(const ControlSequence& sequence, const char* parameters, int final)
{
    return sequence.final == final && std::strcmp(sequence.parameters, parameters) == 0;
}

bool IsPasteStart(const ControlSequence& sequence)
{
    return IsSequence(sequence, "200", '~');
}

int LineEditingKey(const ControlSequence& sequence)
{
    struct KeySequence {
        const char* parameters;
        int         final;
        int         key;
    };
    static const KeySequence keys[] = {
        {"", 'A', Ctrl('P')}, {"", 'B', Ctrl('N')}, {"", 'C', Ctrl('F')}, {"", 'D', Ctrl('B')},
        {"", 'H', Ctrl('A')}, {"", 'F', Ctrl('E')}, {"1", '~', Ctrl('A')}, {"7", '~', Ctrl('A')},
        {"4", '~', Ctrl('E')}, {"8", '~', Ctrl('E')}, {"3", '~', Ctrl('D')},
    };
    for (const KeySequence& key : keys)
        if (IsSequence(sequence, key.parameters, key.final))
            return key.key;
    return -1;
}

void Vt100ArrowKeys()
{
    if (!TerminalIsAnsi()) {
        int key = ReadKey();
        switch (key) {
        case 'A': PreviousLine(); break;
        case 'B': NextLine(); break;
        case 'C': ForwardChar(); break;
        case 'D': BackwardChar(); break;
        default: AbortCommand("Unknown command ESC-[-%c", key);
        }
        return;
    }

    ControlSequence sequence = ReadControlSequence(ReadKey);
    struct KeySequence {
        const char* parameters;
        int         final;
        CommandRoutine routine;
    };
    // Home and End come as CSI H and CSI F from xterm and its kin, and
    // as CSI 1 ~ / 4 ~ or 7 ~ / 8 ~ from the Linux console and rxvt.
    static const KeySequence keys[] = {
        {"", 'A', PreviousLine},    {"", 'B', NextLine},        {"", 'C', ForwardChar},
        {"", 'D', BackwardChar},    {"", 'H', BeginningOfLine}, {"", 'F', EndOfLine},
        {"1", '~', BeginningOfLine}, {"7", '~', BeginningOfLine}, {"4", '~', EndOfLine},
        {"8", '~', EndOfLine},      {"3", '~', DeleteNextChar}, {"5", '~', PreviousPage},
        {"6", '~', NextPage},
    };
    for (const KeySequence& key : keys) {
        if (IsSequence(sequence, key.parameters, key.final)) {
            key.routine();
            return;
        }
    }
    if (IsPasteStart(sequence)) {
        InsertPastedText();
        return;
    }
    // An end of a paste with no start (the start went to a question
    // that was left) is no key anybody typed.
    if (IsSequence(sequence, "201", '~'))
        return;
    if (sequence.first < 0)
        return;  // a command file ended inside the sequence
    AbortCommand("Unknown command ESC-[-%c", sequence.first);
}
