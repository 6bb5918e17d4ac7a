// core/terminal_keys.h
#pragma once
#include "core/prompt.h"

// The keys of an ANSI terminal arrive as control sequences: ESC [, then
// parameter bytes (digits, ';' and the like), intermediate bytes, and
// one final byte.  A whole sequence is read, so that a key the editor
// does not know leaves nothing behind to be taken as typed text.

struct ControlSequence {
    int  first;           // the first byte after ESC [
    int  final;           // the byte that ended it, or the first byte not part of one
    char parameters[16];  // the parameter and intermediate bytes, cut at 15
};

// After an ESC, where ESC alone means something at once (it ends an
// incremental search, completes a name): true on an ANSI terminal when
// the key after it is already there and is "[", the start of a control
// sequence, which a terminal sends in one piece with its ESC.  Nothing
// is taken: the "[" is read next as usual.
bool EscapeStartsSequence();

// Reads the rest of a control sequence after ESC [ through reader.
ControlSequence ReadControlSequence(KeyReader reader);

// Whether the sequence is ESC [ parameters final.
bool IsSequence(const ControlSequence& sequence, const char* parameters, int final);

// ESC [ 200 ~: the terminal starts sending pasted text.
bool IsPasteStart(const ControlSequence& sequence);

// The control key that does on a line of text what the sequence's key
// does (Home C-A, End C-E, Delete C-D, the arrows C-P, C-N, C-F and
// C-B), or -1 for a key with none.
int LineEditingKey(const ControlSequence& sequence);
