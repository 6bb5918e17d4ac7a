// core/terminal_keys.h
#pragma once
#include "core/definitions.h"
#include "core/prompt.h"

// The keys of an ANSI terminal that have no byte of their own arrive as
// sequences that start with ESC: ESC [ then parameter bytes (digits,
// ';' and the like) and one final byte, ESC O and a final byte, ESC [ [
// and a letter, and the mouse's ESC [ M with three bytes more.  Every
// reader of a key reads them whole, through ReadWholeKey, so a key the
// editor does not know leaves nothing behind to be taken as typed text,
// and a paste where one key was expected never runs as keys.  The H19
// sends no such sequences: there every key is the byte it is.

struct ControlSequence {
    int  introducer;      // '[' or 'O'
    int  first;           // the first byte after the introducer, -1 at the end of input
    int  final;           // the byte that ended it, or the first byte not part of one
    char parameters[16];  // the parameter and intermediate bytes, cut at 15
};

enum WholeKeyKind {
    KeyByte,       // one key, the byte itself
    KeySequence,   // a terminal's sequence, read whole
    KeyPaste,      // the start of a paste: ReadPastedByte gives its bytes
    KeyCharacter,  // a UTF-8 character of several bytes, typed (UTF-8 text only)
};

struct WholeKey {
    int             kind;
    int             byte;      // KeyByte: the key, or -1 at the end of input
    ControlSequence sequence;  // KeySequence
    char            character[5];  // KeyCharacter: its bytes, NUL-terminated
};

// The command loop's stand-in for a whole terminal key: NextCommandKey
// returns it and DispatchMainKey runs terminal_key.  Outside the seven
// bits of every other key, so no keymap entry is it.
constexpr int key_terminal = 0x100;
extern WholeKey terminal_key;

void ResetTerminalKeyState();  // no whole key waiting

// A key through reader.  On an ANSI terminal, an ESC followed at once by
// "[" or "O" (a terminal sends the sequence in one piece) is read with
// the rest of its sequence; a paste that a reader before this one held
// (HoldPaste) comes first.  Reads nothing ahead otherwise.
WholeKey ReadWholeKey(KeyReader reader);
// The same after reader gave first already (an ESC left in pending_key).
WholeKey CompleteWholeKey(int first, KeyReader reader);

// Reads the rest of a sequence after ESC and introducer through reader.
ControlSequence ReadControlSequence(int introducer, KeyReader reader);

// Whether the sequence is ESC introducer parameters final.
bool IsSequence(const ControlSequence& sequence, int introducer, const char* parameters, int final);

// ESC [ 201 ~: the end of a paste whose start went elsewhere (to a
// question that was left); no key anybody typed, so it is dropped.
bool IsPasteEnd(const ControlSequence& sequence);

// The control key that does on a line of text what the sequence's key
// does (Home C-A, End C-E, Delete C-D, the arrows C-P, C-N, C-F and
// C-B), or -1 for a key with none.
int LineEditingKey(const ControlSequence& sequence);

// The command the sequence's key runs, or null for a key with none.
CommandRoutine SequenceCommand(const ControlSequence& sequence);

// The sequence as describe-key and the messages show it:
// "ESC-[-A", "ESC-O-P", "ESC-[-1;5C".
void SequenceName(const ControlSequence& sequence, char* name, int size);

// What the command loop does with a whole key: a paste goes into the
// text, a sequence runs its command, and one without a command is
// "Unknown command ESC-[-x" with the byte after its introducer; a typed
// character goes into the text as a printing key's does.
void RunTerminalKey(const WholeKey& key);

// What inserts a typed UTF-8 character (the editing floor's, set by it):
// repeat_count copies at the point, over-writing when that mode is on.
extern void (*insert_typed_character)(const char* bytes);
