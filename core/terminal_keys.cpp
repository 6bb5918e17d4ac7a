// core/terminal_keys.cpp
// The one table of the keys an ANSI terminal sends as sequences, and the
// one routine that reads a key whole.  ESC [ is also vt100-arrow-keys:
// on the H19 the key after it is the command; on an ANSI terminal it
// starts a sequence that came apart from its ESC (typed by hand, say),
// read whole as well.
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
#include "text/encoding.h"
#include "text/format.h"

WholeKey terminal_key;

void ResetTerminalKeyState()
{
    terminal_key = WholeKey{};
}

namespace {

struct TerminalKey {
    int            introducer;
    const char*    parameters;
    int            final;
    CommandRoutine routine;   // what the key runs in the command loop
    int            line_key;  // what it does in an answer, -1 for nothing
};

// Home and End come as CSI H and CSI F from xterm and its kin, as SS3 H
// and SS3 F in application mode, and as CSI 1 ~ / 4 ~ or 7 ~ / 8 ~ from
// the Linux console and rxvt.  F1 asks for help: SS3 P from xterm, CSI
// 11 ~ from rxvt, CSI [ A from the Linux console.  A key with modifiers
// (CSI 1 ; 5 C) is a key of its own, and none of those is bound.
const TerminalKey terminal_keys[] = {
    {'[', "", 'A', PreviousLine, Ctrl('P')},     {'[', "", 'B', NextLine, Ctrl('N')},
    {'[', "", 'C', ForwardChar, Ctrl('F')},      {'[', "", 'D', BackwardChar, Ctrl('B')},
    {'O', "", 'A', PreviousLine, Ctrl('P')},     {'O', "", 'B', NextLine, Ctrl('N')},
    {'O', "", 'C', ForwardChar, Ctrl('F')},      {'O', "", 'D', BackwardChar, Ctrl('B')},
    {'[', "", 'H', BeginningOfLine, Ctrl('A')},  {'[', "", 'F', EndOfLine, Ctrl('E')},
    {'O', "", 'H', BeginningOfLine, Ctrl('A')},  {'O', "", 'F', EndOfLine, Ctrl('E')},
    {'[', "1", '~', BeginningOfLine, Ctrl('A')}, {'[', "7", '~', BeginningOfLine, Ctrl('A')},
    {'[', "4", '~', EndOfLine, Ctrl('E')},       {'[', "8", '~', EndOfLine, Ctrl('E')},
    {'[', "3", '~', DeleteNextChar, Ctrl('D')},  {'[', "5", '~', PreviousPage, -1},
    {'[', "6", '~', NextPage, -1},               {'O', "", 'P', DescribeKey, -1},
    {'[', "11", '~', DescribeKey, -1},           {'[', "[", 'A', DescribeKey, -1},
};

const TerminalKey* Lookup(const ControlSequence& sequence)
{
    for (const TerminalKey& key : terminal_keys)
        if (IsSequence(sequence, key.introducer, key.parameters, key.final))
            return &key;
    return nullptr;
}

// rxvt ends its shifted keys with "$" (CSI 23 $), which the standard
// makes an intermediate byte: no key sends a "$" that does not end it.
bool IsParameterByte(int byte) { return byte >= 0x20 && byte <= 0x3f && byte != '$'; }

bool IsIntroducer(int byte)
{
    byte &= key_mask;
    return byte == '[' || byte == 'O';
}

// Whether the key after an ESC is already there and introduces a
// sequence, which a terminal sends in one piece with its ESC: from the
// macro the reader plays, else from the typeahead, the command file or
// the keyboard.  Nothing is taken: a byte read to look at it is put back
// into the typeahead, unrecorded, and the reader takes it next.
bool SequenceFollows(KeyReader reader)
{
    if (!TerminalIsAnsi())
        return false;
    if (reader == ReadKey && MacroIsReplaying()) {
        const Macro* macro = macro_stack[macro_stack_top];
        return macro->position < macro->length && IsIntroducer(macro->body[macro->position]);
    }
    if (typeahead_count > 0)
        return IsIntroducer(typeahead[typeahead_next]);
    if (command_file == 0 && !KeyWaiting())
        return false;
    int next = ReadRawChar();
    if (next < 0)
        return false;
    PushBackChar(next);
    return IsIntroducer(next);
}

// The next byte the reader would give, raw, without taking it: from the
// macro it plays, the typeahead or the command file, or the keyboard,
// which may take a moment to send the rest of a character.  -1 when
// there is none.
constexpr int character_wait_ms = 50;

int PeekRawByte(KeyReader reader)
{
    if (reader == ReadKey && MacroIsReplaying()) {
        const Macro* macro = macro_stack[macro_stack_top];
        return macro->position < macro->length ? static_cast<unsigned char>(macro->body[macro->position]) : -1;
    }
    if (reader != ReadKey && reader != ReadDirectKey)
        return -1;
    if (typeahead_count == 0 && command_file == 0 && !KeyWaitingWithin(character_wait_ms))
        return -1;
    int next = ReadRawChar();
    if (next < 0)
        return -1;
    PushBackChar(next);
    return next;
}

// A byte taken back: the next read gives it again.
void Unread(KeyReader reader, int byte)
{
    if (reader == ReadKey && MacroIsReplaying()) {
        macro_stack[macro_stack_top]->position--;
        return;
    }
    PushBackChar(byte);
}

// After a lead byte, the rest of a UTF-8 character when all of it is
// there and well formed; whatever was read is given back otherwise.
bool CompleteCharacter(int lead, KeyReader reader, WholeKey& key)
{
    int bytes = SequenceBytes(static_cast<unsigned char>(lead));
    if (bytes == 0)
        return false;
    char character[5] = {char(lead)};
    int taken = 1;
    while (taken < bytes) {
        int next = PeekRawByte(reader);
        if (next < 0x80 || next > 0xbf)
            break;
        reader();
        character[taken++] = char(next);
    }
    if (taken == bytes && WellFormedAt(character, size_t(bytes), 0) == bytes) {
        std::memcpy(key.character, character, sizeof character);
        key.kind = KeyCharacter;
        return true;
    }
    while (taken > 1)
        Unread(reader, static_cast<unsigned char>(character[--taken]));
    return false;
}

}  // namespace

void (*insert_typed_character)(const char* bytes);

WholeKey ReadWholeKey(KeyReader reader)
{
    if (PasteHeld()) {
        WholeKey paste{};
        paste.kind = KeyPaste;
        return paste;
    }
    return CompleteWholeKey(reader(), reader);
}

WholeKey CompleteWholeKey(int first, KeyReader reader)
{
    WholeKey key{};
    key.kind = KeyByte;
    key.byte = first;
    if (utf8_text && first >= 0 && last_byte_read >= 0x80 && (last_byte_read & key_mask) == (first & key_mask) &&
        CompleteCharacter(last_byte_read, reader, key))
        return key;
    if (first != key_escape || !SequenceFollows(reader))
        return key;
    int introducer = reader() & key_mask;
    key.sequence = ReadControlSequence(introducer, reader);
    key.kind = KeySequence;
    if (IsSequence(key.sequence, '[', "200", '~')) {
        key.kind = KeyPaste;
        NotePasteSource(reader == ReadKey);
    }
    return key;
}

ControlSequence ReadControlSequence(int introducer, KeyReader reader)
{
    ControlSequence sequence{};
    sequence.introducer = introducer;
    int kept = 0;
    int byte = reader();
    sequence.first = byte;
    if (introducer == '[' && byte == '[') {
        sequence.parameters[kept++] = '[';  // the Linux console's F1 to F5
        sequence.final = reader();
        return sequence;
    }
    // A byte that is neither a parameter nor a final one (a control key
    // typed after ESC [) ends the sequence too: it is taken as its end.
    while (IsParameterByte(byte)) {
        if (kept < int(sizeof sequence.parameters) - 1)
            sequence.parameters[kept++] = char(byte);
        byte = reader();
    }
    sequence.final = byte;
    // A mouse report: button, column and row follow as three bytes.
    if (introducer == '[' && byte == 'M' && kept == 0)
        for (int i = 0; i < 3 && reader() >= 0; i++) {
        }
    return sequence;
}

bool IsSequence(const ControlSequence& sequence, int introducer, const char* parameters, int final)
{
    return sequence.introducer == introducer && sequence.final == final &&
           std::strcmp(sequence.parameters, parameters) == 0;
}

bool IsPasteEnd(const ControlSequence& sequence)
{
    return IsSequence(sequence, '[', "201", '~');
}

int LineEditingKey(const ControlSequence& sequence)
{
    const TerminalKey* key = Lookup(sequence);
    return key != nullptr ? key->line_key : -1;
}

CommandRoutine SequenceCommand(const ControlSequence& sequence)
{
    const TerminalKey* key = Lookup(sequence);
    return key != nullptr ? key->routine : nullptr;
}

void SequenceName(const ControlSequence& sequence, char* name, int size)
{
    int final = sequence.final >= ' ' && sequence.final < key_delete ? sequence.final : '?';
    Format(name, size_t(size), "ESC-%c-%s%c", sequence.introducer, sequence.parameters, final);
}

void RunTerminalKey(const WholeKey& key)
{
    if (key.kind == KeyPaste) {
        InsertPastedText();
        return;
    }
    if (key.kind == KeyCharacter) {
        if (insert_typed_character != nullptr)
            insert_typed_character(key.character);
        return;
    }
    if (key.kind != KeySequence)
        return;
    const ControlSequence& sequence = key.sequence;
    if (CommandRoutine routine = SequenceCommand(sequence)) {
        // Through its Definition, so a command that asks shows its name.
        Definition* definition = FindCommandByRoutine(routine);
        if (definition != nullptr)
            RunDefinition(definition, 0);
        else
            routine();
        return;
    }
    if (IsPasteEnd(sequence) || sequence.first < 0)
        return;  // no key anybody typed, or a command file ended inside it
    AbortCommand("Unknown command ESC-%c-%c", sequence.introducer, sequence.first);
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
    WholeKey key{};
    key.sequence = ReadControlSequence('[', ReadKey);
    key.kind = KeySequence;
    if (IsSequence(key.sequence, '[', "200", '~')) {
        key.kind = KeyPaste;
        NotePasteSource(true);
    }
    RunTerminalKey(key);
}
