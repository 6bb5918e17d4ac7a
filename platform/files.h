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
