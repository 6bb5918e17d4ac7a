// platform/files.h
#pragma once
#include <cstddef>
#include <string>

// Files as the editor needs them: plain descriptors, short counts
// reported, no translation of any kind.

int  FileOpenRead(const char* name);
int  FileOpenWrite(const char* name);   // existing file, contents kept
int  FileCreate(const char* name, int mode_from);  // emptied; keeps the mode of mode_from's file when >= 0
long FileRead(int handle, char* buffer, size_t count);
long FileWrite(int handle, const char* buffer, size_t count);
long FileSeek(int handle, long position);  // from the start
long FileSeekEnd(int handle);
void FileClose(int handle);
bool FileRemove(const char* name);
long long FileIdentity(const char* name);  // device and inode; -1 when none

// The swap file: created owner-only, never through a symbolic link,
// locked against another editor; the temporary directory when the
// current one cannot hold it.  Returns the descriptor, -1 on failure.
int  SwapFileOpen(const char* preferred_name, std::string* chosen_name);
void SwapFileClose(int handle, const std::string& name);
