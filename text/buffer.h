// text/buffer.h
#pragma once
#include <cstdint>
#include "core/definitions.h"
#include "text/line.h"
#include "text/mark.h"

struct Window;

enum BufferKind : uint8_t {
    BufferScratch = 1,
    BufferFile = 2,
};

// Records are never freed: a killed buffer keeps its record with a null
// first_line, and the next buffer made reuses it.
struct Buffer {
    char*   name;
    char*   file_name;  // null for "[No file]"
    long long file_id;  // identity of the file (device and inode), -1 for none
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
    Buffer* next;
};

extern Buffer* buffer_list;
extern Buffer* current_buffer;
extern Buffer* previous_buffer;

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
