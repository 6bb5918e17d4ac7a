// core/startup.h
#pragma once
#include <cstdint>
#include <vector>

// The program's entry and its only exit.

// The command-line words after the program name; the prompt reader
// walks them with C-N and C-P through argument_cursor.
extern std::vector<const char*> argument_words;
extern int                      argument_cursor;  // index into argument_words
extern int16_t                  exit_writing;

int               EditorMain(int argc, char** argv);
void              ProcessCommandLine();
[[noreturn]] void ExitEditor(int failure);
