// core/startup.h
#pragma once
#include <cstdint>
#include <vector>

#include "text/abort.h"

// The program's entry and its only exit (ExitEditor and its kin are
// declared in text/abort.h, for every floor that may end the program).

// The command-line words after the program name, as typed (no null
// end entry); the prompt reader walks them with C-N and C-P through
// argument_cursor, which starts at 0, the first word.
extern std::vector<const char*> argument_words;
extern int                      argument_cursor;  // index into argument_words
extern int16_t                  exit_writing;

// The start values of everything the editor keeps, file by file, in
// the order start-up brings the subsystems up (the rule is at its
// definition).  main runs it before EditorMain, and the unit tests
// before each test.
void ResetEditorState();
void ResetStartupState();

// Start-up after the terminal: the screen, the swap file, the tables
// and bindings, the keyboard macro, the one window and "Main" in it,
// current.  Nothing is drawn yet.  Start-up runs it once the terminal
// is brought up; a test that wants the editor as it starts itself runs
// it after StartTerminal.
void BringUpEditor();

// Runs the editor from the start values ResetEditorState wrote.
int               EditorMain(int argc, char** argv);
void              ProcessCommandLine();

// The failure exit has saved a buffer's text in a "_" file.  Where the
// terminal's reset takes the screen that said so away, the exit names
// each such file on standard error after the reset.
void NoteSavedCopy(const char* buffer_name, const char* path);
void NoteLostCopy(const char* buffer_name);  // no place took its "_" file
