// files/emergency.h
#pragma once
#include <cstdint>
#include <string>

#include "text/buffer.h"

// The "_" files: a modified buffer's text under "_" and the buffer's
// name, written by the failure exit and, while the editor runs, by the
// auto-save, so that a crash or a kill loses little.  Each goes to the
// first place that takes it: the current directory, the directory of
// the buffer's file, the home directory, the temporary directory.

constexpr int      auto_save_idle_ms = 2000;  // a copy after this long without a key
constexpr uint32_t auto_save_changes = 300;   // or after this many changes while typing goes on

void ResetEmergencyState();

// "_" and the buffer's name, a "/" in it made "_", at most 100 characters.
std::string EmergencyName(const char* buffer_name);

// The failure exit's copy of the buffer, with the lines and characters
// it holds, counted as a write counts them; false when no place took it.
bool SaveEmergencyCopy(Buffer* buffer, std::string* path, int* lines, int64_t* chars);

// A buffer holds changes no file has and that its copy lacks; Due when
// one has gone on changing long enough not to wait for a pause.
bool AutoSaveWanted();
bool AutoSaveDue();
// Copies every such buffer, changing nothing the user can see.  A copy
// that interrupted() cuts short (a key typed meanwhile) is dropped, the
// old one kept, and tried again at the next pause.
void AutoSaveBuffers(bool (*interrupted)());

// Removes the auto-save file this editor wrote for the buffer, never a
// file it did not write: the buffer's text is in its file again (saved,
// or returned to what was saved).  ForgetAutoSave also forgets the
// buffer, whose record is about to serve another.
void DiscardAutoSave(Buffer* buffer);
void ForgetAutoSave(Buffer* buffer);
void DiscardAllAutoSaves();  // the normal exit

// At a visit: says so when the buffer's "_" file of an earlier run is
// newer than its file.  Nothing is read or removed; that "_" file may
// then be written over by this run's copies.
void NoteRecoveryCopy(Buffer* buffer);
// After the command line's visits: the first such notice again, should
// a later visit's message have taken its place.
void RepeatRecoveryNotice();
