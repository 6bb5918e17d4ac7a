// edit/undo.h
#pragma once
#include <cstddef>
#include "text/buffer.h"

// Each buffer keeps the changes made to it as units, newest last.  A
// unit holds the swap addresses of the lines a command replaced and how
// many lines took their place: stored texts are never changed or
// reclaimed, so an address kept here names its text for the whole run
// and undoing a unit only relinks records to texts already stored.
//
// Units are found, not announced: after each command the command loop
// compares every buffer the command changed (SetModified tells) with a
// copy of its line addresses as they stood before, so whatever changes
// the lines is covered without doing anything for it, and everything
// one command does is one unit.  Several commands that make one change
// together (a paste that arrives as typed keys) go between
// BeginUndoUnit and EndUndoUnit.

constexpr int    undo_units_kept = 1000;            // per buffer
constexpr size_t undo_memory_cap = 16u << 20;       // bytes, all buffers' units together
constexpr int    undo_typing_unit = 20;             // printing keys merged into one unit

void ResetUndoState();

// The command loop: before the first key of a command is dispatched (the
// key tells whether it continues a run of typing), after the command
// ends, and after the recovery from a command that ended in an error.
void UndoBeforeCommand(int key);
void UndoAfterCommand();
void UndoAfterError();

// Several commands, or one that reads keys for a long time, as one unit.
void BeginUndoUnit();
void EndUndoUnit();

// From the buffer routines.
void NoteBufferChanged(Buffer* buffer);     // SetModified
void NoteBufferUnmodified(Buffer* buffer);  // SetUnmodified: the text is the file's
void NoteTextReset(Buffer* buffer);         // InitBufferText, before the old lines go
void StartUndoHistory(Buffer* buffer);      // a file read in, a record made: nothing to undo
void DropUndoHistory(Buffer* buffer);       // a buffer killed or its record reused
// The lines as they are now are taken as they were, with no unit for the
// change: the empty last line a save adds.
void TakeTextAsRecorded(Buffer* buffer);

// For the tests and figures: units kept for a buffer, memory they use.
int    UndoUnitCount(Buffer* buffer);
size_t UndoMemoryUsed();
