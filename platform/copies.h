// platform/copies.h
#pragma once
#include <cstddef>
#include <string>

// Copies of a buffer's text written beside other people's files: made
// as a private temporary file with the mode asked for, flushed to the
// disk and only then given their name, so a copy is either whole or not
// there, and never written through a link or over a file by accident.

struct FileFacts {
    bool               exists;
    bool               regular;    // a regular file itself, not a link to one
    unsigned           mode;       // permission bits
    long long          changed_ns; // time of the last change of its contents
    long long          status_ns;  // of the last change of any kind, which nobody can set back
    unsigned long long device;
    unsigned long long inode;
    long long          size;       // in bytes
};

// Of the name itself, or with follow of the file a link leads to.
FileFacts FileFactsOf(const char* name, bool follow = false);
FileFacts HandleFileFacts(int handle);  // of the file an open handle reads

// A private file in directory ("" for the current one) with the given
// permission bits, its name in *temporary; -1 when the directory takes
// no new file.
int  CopyCreate(const std::string& directory, unsigned mode, std::string* temporary);
// Appends to the copy and starts sending it to the disk at once, so the
// flush at the end has little left to wait for; false when short.
bool CopyWrite(int handle, const char* bytes, size_t count);
// Flushes the copy to the disk and closes it; false when either fails.
bool CopyFinish(int handle);
// Gives the finished copy its name: over whatever has that name when
// replace is set, else only while nothing has it.  False leaves the
// temporary file where it was.
bool CopyName(const std::string& temporary, const std::string& name, bool replace);
void CopyAbandon(int handle, const std::string& temporary);  // handle -1 once finished

// Whether the two are the same file, made once: the same device and
// inode, and not changed since (an inode number is soon used again).
bool SameFileAsMade(const FileFacts& a, const FileFacts& b);
// Removes name only while it is still the file described.
void RemoveIfSameFile(const char* name, const FileFacts& made);

unsigned    CreationMask();         // the umask
std::string TemporaryDirectory();   // TMPDIR, else /tmp
