// edit/paste.h
#pragma once

// Text an ANSI terminal brackets as pasted, between ESC [ 200 ~ and
// ESC [ 201 ~, arrives as it is and never as commands: no key binding,
// mode or count applies to it, and nothing is redrawn until it has all
// come.

// True from the start marker until the end marker has been read.  A
// paste begins in PasteBegins and ends in PasteEnds, whatever it goes
// into (the buffer or an answer); what groups changes as one (a paste is
// one change) hooks there.
extern bool pasting;

void ResetPasteState();  // no paste under way
void PasteBegins();
void PasteEnds();

// The next pasted byte (eight bits, as the terminal sent it), or -1 once
// the end marker has been read, which ends the paste.
int ReadPastedByte();

// Reads and drops the rest of the paste: what is left of it after an
// error must not run as commands.
void DiscardPaste();

// After the start marker: the pasted text inserted at the point.  Every
// printing character and TAB goes in as itself; CR, LF or CR LF is one
// plain line break; any other control character goes in quoted, as C-Q
// would put it; a NUL, which no line can hold, is dropped as C-Q drops
// it.  A line that would grow past the line limit keeps what fits; the
// rest of that pasted line is left out, and the message says how many
// lines were cut.
void InsertPastedText();
