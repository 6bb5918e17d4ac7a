// text/buffer.h
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "text/line.h"
#include "text/mark.h"
#include "text/settings.h"

struct Window;

// What makes two names one file: its device and its inode, taken whole
// and compared as a pair.  An identity not known (no file name, or no
// such file) is the same file as nothing, not even another unknown one.
struct FileIdentity {
    bool               known;
    unsigned long long device;
    unsigned long long inode;

    bool operator==(const FileIdentity&) const = default;
};

constexpr FileIdentity no_file_identity{false, 0, 0};

inline bool SameFile(const FileIdentity& a, const FileIdentity& b)
{
    return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

enum BufferKind : uint8_t {
    BufferScratch = 1,
    BufferFile = 2,
};

// Records are never freed: a killed buffer keeps its record with a null
// first_line, and the next buffer made reuses it, starting it afresh as
// a record just made: nothing of the buffer that had it stays.
struct Buffer {
    char*   name;
    char*   file_name;  // null for "[No file]"
    FileIdentity file_id;
    Line*   first_line;
    Line*   point_line;
    Line*   last_line;
    int     point_index;
    Mark*   mark_ring[mark_ring_size];
    Mark*   marks;
    int     mark_ring_index;
    uint8_t kind;
    uint8_t modified;
    Modes   modes;  // holds the modes only while the buffer is not current
    // What the files read into the buffer left it (files/file_io.cpp):
    // a DOS file read into it while empty makes it write CR LF, and a
    // file it did not get whole may not be replaced without a question,
    // for the rest of that file would be lost.
    bool    writes_crlf;
    std::vector<FileIdentity> not_read_whole;
    // The file visited is there but may not be written: the text can be
    // edited all the same and written elsewhere.
    bool    read_only;
    // Every SetModified counts here, so the auto-save can tell a buffer
    // changed since its last copy and how much typing went on since.
    uint32_t changes;
    Buffer* next;
    // The buffer's file as it was read or last written (files/file_io.cpp),
    // so that a save over a file someone else has changed since asks
    // first.  disk_name is the name it was taken under, empty when none
    // was taken; disk_file is not known when nothing was there.
    std::string  disk_name;
    FileIdentity disk_file;
    long long    disk_size;
    long long    disk_time;  // modification time, nanoseconds
};

extern Buffer* buffer_list;
extern Buffer* current_buffer;
extern Buffer* previous_buffer;

void        ResetBufferState();
Buffer*     FindBuffer(const char* name);
int         CompareNames(const char* a, const char* b);
Buffer*     FindFileBuffer(const char* file_name);
Buffer*     GetBuffer(const char* file_name, const char* buffer_name);
void        SetBufferName(Buffer* buffer, const char* name);
void        SetBufferFileName(Buffer* buffer, const char* file_name);
void*       ralloc(void* old, size_t size);
void        SetFileId(Buffer* buffer);
void        InitBufferText(Buffer* buffer);
void        SetModified(Buffer* buffer);
void        SetUnmodified(Buffer* buffer);
const char* BufferFileLabel(Buffer* buffer);
void        SwitchToBuffer(Buffer* buffer);
void        ShowBufferInWindow(Window* window, Buffer* buffer);
Buffer*     MakeBufferInWindow(Window* window, const char* name);
void        NameBufferFromFile(Buffer* buffer);
Buffer*     FindFile(Window* window, const char* file_name);
Buffer*     AskForBuffer(const char* prompt);
void        RemoveBufferFromWindows(Buffer* buffer);
