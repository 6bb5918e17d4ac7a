// text/buffer.cpp
// Buffer records and the buffer list.
#include "text/buffer.h"

Buffer* buffer_list = nullptr;
Buffer* current_buffer = nullptr;
Buffer* previous_buffer = nullptr;

Buffer*     FindBuffer(const char*) { return nullptr; }
int         CompareNames(const char*, const char*) { return -1; }
Buffer*     FindFileBuffer(const char*) { return nullptr; }
Buffer*     GetBuffer(const char*, const char*) { return nullptr; }
void        SetBufferName(Buffer*, const char*) {}
void        SetBufferFileName(Buffer*, const char*) {}
void*       ralloc(void*, size_t) { return nullptr; }
void        SetFileId(Buffer*) {}
void        InitBufferText(Buffer*) {}
void        SetModified(Buffer*) {}
void        SetUnmodified(Buffer*) {}
const char* BufferFileLabel(Buffer*) { return "[No file]"; }
void        SwitchToBuffer(Buffer*) {}
void        ShowBufferInWindow(Window*, Buffer*) {}
Buffer*     MakeBufferInWindow(Window*, const char*) { return nullptr; }
void        NameBufferFromFile(Buffer*) {}
Buffer*     FindFile(Window*, const char*) { return nullptr; }
Buffer*     AskForBuffer(const char*) { return nullptr; }
void        RemoveBufferFromWindows(Buffer*) {}
