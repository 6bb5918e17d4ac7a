// extended/source.h
#pragma once

// Command files: the keys of extended commands, read from a file.  A
// file may source another; the outer one resumes after the inner one
// ends, at the byte it had reached.

constexpr int source_depth_limit = 8;

void ResetSourceState();  // no command file open
// 1 when the file ran to its end, -1 when it cannot be opened or too
// many files are open already.
int  SourceCommandFile(const char* name);
// After an error: every command file is closed and the keys typed
// ahead at the keyboard come back.
void CloseCommandFiles();
// How many command files are open, one sourced from the other.
int  CommandFileDepth();
// Closes the files opened since CommandFileDepth() was kept, and the
// keys come from where they came from then.
void CloseCommandFilesAbove(int kept);
