// platform/files.h
#pragma once
#include <cstddef>
#include <string>

// Files as the editor needs them: plain descriptors, short counts
// reported, no translation of any kind (line ends are the caller's).
//
// Replacing a file's contents goes through FileReplaceBegin, which
// normally hands out a private temporary file in the same directory;
// only FileReplaceCommit puts it in the file's place, so a write that
// fails half-way leaves the old file as it was.

int  FileOpenRead(const char* name);    // regular files only
int  FileOpenWrite(const char* name);   // existing regular file, contents kept
int  FileCreate(const char* name, int mode_from);  // emptied; keeps the mode of mode_from's file when >= 0
long FileRead(int handle, char* buffer, size_t count);
long FileReadAt(int handle, char* buffer, size_t count, long long offset);  // leaves the position alone
long FileWrite(int handle, const char* buffer, size_t count);  // short only on an error
// Every byte written, at offset or, when offset is negative, at the
// handle's position; a write a signal cut short goes on where it
// stopped.  The count written: short only when a write failed (errno
// says why) or took nothing.
size_t WriteEvery(int handle, const char* bytes, size_t count, long long offset = -1);
long FileSeek(int handle, long position);  // from the start
long FileSeekEnd(int handle);
void FileClose(int handle);
bool FileRemove(const char* name);
bool FileExists(const char* name);         // anything by that name, a dangling link included
bool FileIsRegular(const char* name);      // a regular file, or a link to one
bool FileIsDirectory(const char* name);    // a directory, or a link to one
bool FileIsWritable(const char* name);     // there, and this process may write it
// The device and inode of the file a name leads to, or of an open
// handle; false when there is none.  Both are kept whole: they are
// compared as a pair, never folded into one number.
bool FileDeviceAndInode(const char* name, unsigned long long* device, unsigned long long* inode);
bool HandleDeviceAndInode(int handle, unsigned long long* device, unsigned long long* inode);

// Opens a handle whose contents will replace the file called name.
// With a temporary file, *temporary receives its name and *target the
// name it is renamed to at the end: name itself, or for a symbolic link
// the file the link leads to, so the link stays a link.  *temporary
// stays empty when the file must be written in place (a file with
// other hard links or another owner, a directory that takes no new
// file).  Anything but a regular file is refused.  With never_follow
// the name itself is replaced, whatever it is, and never written
// through.  -1 when neither is possible, nothing changed.
int  FileReplaceBegin(const char* name, bool never_follow, std::string* temporary, std::string* target);
// A file written in place: the room for size bytes is reserved before
// the old text is written over (false, nothing changed, when the disk
// has not got it), and the file cut to its new length at the end.
bool FileReserve(int handle, long long size);
bool FileCutTo(int handle, long long size);
// Flushes to the disk, closes and renames into place; false (and the
// temporary file gone, the old file untouched) when any step fails.
bool FileReplaceCommit(int handle, const std::string& temporary, const char* name);
// Drops an unfinished replacement: the temporary file is removed.
void FileReplaceAbandon(int handle, const std::string& temporary);

// Test switches, off unless a test sets them: with file_read_refused
// every open for reading fails as on a file we may not read (which the
// superuser, who can read anything, cannot otherwise meet), and
// file_reads_before_error counts down the FileRead calls that succeed
// before one fails as an I/O error would (-1: never);
// file_writes_before_error does the same for FileWrite, which then
// writes nothing, as on a full disk, and goes on failing.
extern bool file_read_refused;
extern long file_reads_before_error;
extern long file_writes_before_error;
void        ResetFileReadSwitches();  // all three off

std::string HomeDirectory();  // HOME, or the password entry's; "" when unknown
