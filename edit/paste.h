// edit/paste.h
#pragma once

// Text an ANSI terminal brackets as pasted, between ESC [ 200 ~ and
// ESC [ 201 ~, arrives as it is and never as commands: no key binding,
// mode or count applies to it, and nothing is redrawn until it has all
// come.  A paste never stays open: it ends at its end marker, at the
// end of the keys it came from (the body of the macro that replays it,
// the command file), or when the keyboard has sent nothing for
// paste_pause_ms.

// True from the start marker until the end marker has been read.  A
// paste begins in PasteBegins and ends in PasteEnds, whatever it goes
// into (the buffer or an answer); what groups changes as one (a paste is
// one change) hooks there.
extern bool pasting;

// How long the keyboard may send nothing inside a paste before it is
// taken as ended: a terminal sends a paste without pauses, so a start
// marker whose end never comes cannot keep every later key as text.
constexpr int paste_pause_ms = 1000;

void ResetPasteState();  // no paste under way or held

// Where the paste whose start marker was just read comes from: whether
// its reader plays and records keyboard macros (ReadKey does; the
// readers of describe-key and of a question named at the keyboard
// don't).  ReadWholeKey says so when it finds a start marker.
void NotePasteSource(bool through_macros);

void PasteBegins();
void PasteEnds();

// The next pasted byte (eight bits, as the terminal sent it), or -1 once
// the paste has ended (PasteEnds has run).
int ReadPastedByte();

// Reads and drops the rest of the paste: what is left of it after an
// error must not run as commands.
void DiscardPaste();

// A paste that came where one key was expected (after a prefix key,
// C-Q, at a question): it is read whole now and kept, so that the
// reader can end its command as C-G would, and the next reader that
// takes pastes (the command loop's, an answer's, a search's) takes it
// through PasteBegins and ReadPastedByte as if it came then.  A paste
// already held stays held.
void HoldPaste();
bool PasteHeld();

// After the start marker: the pasted text inserted at the point.  Every
// printing character and TAB goes in as itself; CR, LF or CR LF is one
// plain line break; any other control character goes in quoted, as C-Q
// would put it; a NUL, which no line can hold, is dropped as C-Q drops
// it.  A line that would grow past the line limit keeps what fits; the
// rest of that pasted line is left out, and the message says how many
// lines were cut.
void InsertPastedText();
