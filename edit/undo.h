// edit/undo.h
#pragma once
#include <cstddef>
#include "text/buffer.h"

// Each buffer keeps a journal of the changes made to its text, as the
// door for text changes (text/change.h) reports them, grouped into units:
// everything one command does is one unit, a run of typing up to twenty
// keys is one, and several commands between BeginUndoUnit and EndUndoUnit
// are one.  Undoing a unit makes the opposite changes, newest first,
// through the same door, so the undoing is itself a unit and undoing it
// brings the text back.
//
// A line taken out of a buffer is kept by the unit that took it, record
// and all, so the records every older unit names are the very ones put
// back: undo never has to find a line by counting.  Stored texts are never
// changed or reclaimed, so an address kept here names its text for the
// whole run.

constexpr int    undo_units_kept = 1000;            // per buffer
constexpr size_t undo_memory_cap = 16u << 20;       // bytes, all buffers' units together
constexpr int    undo_typing_unit = 20;             // printing keys merged into one unit

// Forgets every history; the records they kept go with the line blocks.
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

void StartUndoHistory(Buffer* buffer);  // a file read in, a record made: nothing to undo
void DropUndoHistory(Buffer* buffer);   // a buffer killed or its record reused
// How many changes of the buffer this command has made so far.
size_t UndoChangesSoFar(Buffer* buffer);
// The buffer's changes in this command after the first `edits` are no
// edit of their own (the empty last line a save adds).  With no edit
// before them in this command they join the unit before it, which made
// the line they end, or are forgotten with no unit before it; after an
// edit of this command (the working line of a command a recursive edit
// interrupted, stored by the save) they stay with that edit.
void TakeTextAsRecorded(Buffer* buffer, size_t edits);

// For the tests and figures: units kept for a buffer, memory they use.
int    UndoUnitCount(Buffer* buffer);
size_t UndoMemoryUsed();
// With the check on, every unit is also compared with the buffer's
// lines: a copy of them, the unit's changes applied, must be the lines
// as the command left them.  Counts the units checked and the ones that
// did not agree.
void CheckUndoNearChanges(bool on);
long UndoNearChangesFound();
long UndoNearChangeMismatches();
