// text/buffer.cpp
// Buffer records and the buffer list: finding a buffer by name, number
// or file, making, naming and emptying buffers, switching the current
// one, and putting buffers into windows.  Records are never freed; a
// killed buffer keeps its record (and its names, which list-buffers
// still measures) with a null first_line until a new buffer takes it.
#include "text/buffer.h"

#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include "core/definitions.h"
#include "core/prompt.h"
#include "display/redisplay.h"
#include "display/window.h"
#include "files/emergency.h"
#include "files/file_io.h"
#include "platform/memory.h"
#include "text/abort.h"
#include "text/change.h"
#include "text/format.h"
#include "text/scope.h"
#include "text/settings.h"
#include "text/swap_file.h"

Buffer* buffer_list;
Buffer* current_buffer;
Buffer* previous_buffer;

// No buffers until start-up makes "Main"; records a test made are its
// own to give back.
void ResetBufferState()
{
    buffer_list = nullptr;
    current_buffer = nullptr;
    previous_buffer = nullptr;
}

namespace {

// Room for a buffer name made from a file name, the NUL included; the
// base is cut so that "<n>" with the largest counter still fits.
constexpr int naming_area_size = 100;
constexpr int naming_suffix_room = 12;  // "<2147483647>"

bool InUse(const Buffer* buffer)
{
    return buffer->first_line != nullptr;
}

bool IsLetter(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool AllDigits(const char* text)
{
    if (*text == '\0')
        return false;
    for (; *text != '\0'; text++) {
        if (*text < '0' || *text > '9')
            return false;
    }
    return true;
}

// The n-th buffer in use, counting from 1 as list-buffers numbers them.
Buffer* NumberedBuffer(const char* digits)
{
    long n = 0;
    for (; *digits != '\0'; digits++) {
        n = n * 10 + (*digits - '0');
        if (n > 1000000000L)
            return nullptr;  // more buffers than records could ever exist
    }
    for (Buffer* buffer = buffer_list; buffer != nullptr; buffer = buffer->next) {
        if (InUse(buffer) && --n == 0)
            return buffer;
    }
    return nullptr;
}

// A copy of text through ralloc, replacing *field; null clears it.
void ReplaceString(char** field, const char* text)
{
    if (text == nullptr) {
        ReleaseMemory(*field);
        *field = nullptr;
        return;
    }
    // The text may be the field's own string, which ralloc may move.
    std::string copy = text;
    auto* memory = static_cast<char*>(ralloc(*field, copy.size() + 1));
    std::memcpy(memory, copy.c_str(), copy.size() + 1);
    *field = memory;
}

// A killed buffer's record taken up for a new buffer starts as a new
// record would: a buffer that had read a DOS file, or guarded a file it
// did not read whole, must not pass either on to whatever comes next
// under whatever name.  Only its place in the list and the memory of
// its names, which the new names reuse, are kept.
void StartRecordAfresh(Buffer* buffer)
{
    DeleteAllMarks(buffer);
    Buffer fresh{};
    fresh.name = buffer->name;
    fresh.file_name = buffer->file_name;
    fresh.next = buffer->next;
    *buffer = std::move(fresh);
}

// A record for a new buffer: the first one not in use, else a new one
// at the end of the list.
Buffer* TakeRecord()
{
    Buffer** link = &buffer_list;
    for (; *link != nullptr; link = &(*link)->next) {
        if (!InUse(*link)) {
            StartRecordAfresh(*link);
            return *link;
        }
    }
    auto* buffer = new (AllocateMemory(sizeof(Buffer))) Buffer{};
    *link = buffer;
    return buffer;
}

}  // namespace

Buffer* FindBuffer(const char* name)
{
    for (Buffer* buffer = buffer_list; buffer != nullptr; buffer = buffer->next) {
        if (InUse(buffer) && buffer->name != nullptr && CompareNames(buffer->name, name) == 0)
            return buffer;
    }
    if (AllDigits(name))
        return NumberedBuffer(name);
    return nullptr;
}

int CompareNames(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return a == b ? 0 : -1;
    for (;; a++, b++) {
        int ca = static_cast<unsigned char>(*a);
        int cb = static_cast<unsigned char>(*b);
        if (ca != cb && !(IsLetter(ca) && IsLetter(cb) && (ca | 0x20) == (cb | 0x20)))
            return -1;
        if (ca == '\0')
            return 0;
    }
}

// File names are compared exactly: the file system tells letter cases
// apart, so "Notes" and "notes" are two files.  The same file reached
// by two names is caught by its identity.
Buffer* FindFileBuffer(const char* file_name)
{
    FileIdentity id = FileId(file_name);
    for (Buffer* buffer = buffer_list; buffer != nullptr; buffer = buffer->next) {
        if (!InUse(buffer))
            continue;
        if (SameFile(buffer->file_id, id))
            return buffer;
        if (buffer->file_name != nullptr && std::strcmp(buffer->file_name, file_name) == 0)
            return buffer;
    }
    return nullptr;
}

Buffer* GetBuffer(const char* file_name, const char* buffer_name)
{
    if (buffer_name != nullptr) {
        Buffer* found = FindBuffer(buffer_name);
        if (found != nullptr)
            return found;
    }
    Buffer* buffer = TakeRecord();
    SetBufferName(buffer, buffer_name);
    SetBufferFileName(buffer, file_name);
    SetFileId(buffer);
    buffer->modes = default_modes;
    buffer->kind = BufferFile;
    InitBufferText(buffer);
    return buffer;
}

void SetBufferName(Buffer* buffer, const char* name)
{
    ReplaceString(&buffer->name, name);
    redraw_mode_lines++;
}

void SetBufferFileName(Buffer* buffer, const char* file_name)
{
    ReplaceString(&buffer->file_name, file_name);
    redraw_mode_lines++;
}

// The old block is given back only once the new one is had, so a
// failure leaves the caller's string as it was.  Callers overwrite the
// whole content, so nothing is copied across.
void* ralloc(void* old, size_t size)
{
    if (old != nullptr) {
        void* resized = PlatformResize(old, size);
        if (resized != nullptr)
            return resized;
    }
    void* fresh = PlatformAllocate(size);
    if (fresh == nullptr) {
        CollectLineBlocks();
        fresh = PlatformAllocate(size);
    }
    if (fresh == nullptr)
        AbortWithReload("No memory in ralloc");
    ReleaseMemory(old);
    return fresh;
}

void SetFileId(Buffer* buffer)
{
    buffer->file_id = buffer->file_name != nullptr ? FileId(buffer->file_name) : no_file_identity;
}

// The empty text is stored before the old lines go, so that a full
// swap file leaves the buffer as it was.
void InitBufferText(Buffer* buffer)
{
    // A new buffer starts its history with its one empty line; emptying
    // a buffer is a change like any other.
    bool made_now = buffer->first_line == nullptr;
    BeginBufferText(buffer);
    if (made_now)
        TellRead(buffer);
}

void SetModified(Buffer* buffer)
{
    if (!buffer->modified)
        redraw_mode_lines++;
    buffer->modified = 1;
    buffer->changes++;
    line_buffer_changed++;
    TellModified(buffer);
}

void SetUnmodified(Buffer* buffer)
{
    if (buffer->modified)
        redraw_mode_lines++;
    buffer->modified = 0;
    TellUnmodified(buffer);
}

const char* BufferFileLabel(Buffer* buffer)
{
    return buffer->file_name != nullptr ? buffer->file_name : "[No file]";
}

// The working line is saved before anything changes, so that a swap
// file that is full leaves the old buffer current and whole.
void SwitchToBuffer(Buffer* buffer)
{
    if (buffer == current_buffer)
        return;
    Buffer* old = current_buffer;
    if (old != nullptr) {
        SaveLineBuffer();
        old->modes = current_modes;
    }
    previous_buffer = old;
    current_buffer = buffer;
    FetchLineBuffer();
    current_modes = buffer->modes;
    ApplyModeBindings(current_modes);
}

void ShowBufferInWindow(Window* window, Buffer* buffer)
{
    window->point_line = buffer->point_line;
    window->point_index = buffer->point_index;
    if (window->buffer != buffer) {
        window->buffer = buffer;
        CenterWindow(window);
        InvalidateWindow(window);
    }
}

Buffer* MakeBufferInWindow(Window* window, const char* name)
{
    Buffer* buffer = GetBuffer(nullptr, name);
    if (window != nullptr)
        ShowBufferInWindow(window, buffer);
    return buffer;
}

void NameBufferFromFile(Buffer* buffer)
{
    if (buffer->file_name == nullptr)
        AbortCommand("No file name");
    const char* name = buffer->file_name;
    if (name[0] == '.')
        name++;
    const char* slash = std::strrchr(name, '/');
    if (slash != nullptr)
        name = slash + 1;
    // A base too long for the naming area is cut; the buffer still
    // visits the whole file name.
    char base[naming_area_size];
    Format(base, naming_area_size - naming_suffix_room, "%s", name);
    char candidate[naming_area_size];
    Format(candidate, sizeof candidate, "%s", base);
    for (int counter = 1; FindBuffer(candidate) != nullptr; counter++)
        Format(candidate, sizeof candidate, "%s<%d>", base, counter);
    SetBufferName(buffer, candidate);
}

Buffer* FindFile(Window* window, const char* file_name)
{
    Buffer* result = FindFileBuffer(file_name);
    if (result == nullptr) {
        result = GetBuffer(file_name, nullptr);
        NameBufferFromFile(result);
        // An error while reading still ends the command, but the
        // current window must go on showing the current buffer.
        KeepCurrentBuffer keep;
        SwitchToBuffer(result);
        // What was read, all or part, is where its history starts.
        OnScopeEnd fresh([result] { TellRead(result); });
        ReadFileAtPoint(result->file_name);
        NoteRecoveryCopy(result);
    }
    if (window != nullptr)
        ShowBufferInWindow(window, result);
    return result;
}

Buffer* AskForBuffer(const char* prompt)
{
    const char* answer = ReadPromptLine(current_buffer->name, "%s", prompt);
    if (std::strcmp(answer, "Main") == 0)
        return nullptr;
    Buffer* buffer = FindBuffer(answer);
    if (buffer == nullptr)
        AbortCommand("%s: no such buffer", answer);
    if (buffer->modified)
        ConfirmOrAbort("%s modified, are you sure? ", answer);
    return buffer;
}

// A dying current buffer leaves "Main" in its windows.  When the dying
// buffer is itself the one "Main" names (asked for as "MAIN" or by its
// number), a fresh empty "Main" takes its place: the editor must not go
// on in a buffer whose lines are about to be freed.
void RemoveBufferFromWindows(Buffer* buffer)
{
    CurrentWindowAtPoint();
    std::vector<Window*> showing;
    for (Window* window : AllWindows())
        if (window->buffer == buffer)
            showing.push_back(window);
    if (buffer != current_buffer) {
        for (Window* window : showing)
            DeleteWindow(window);
        return;
    }
    Buffer* main = FindBuffer("Main");
    if (main == buffer) {
        main = GetBuffer(nullptr, nullptr);
        SetBufferName(main, "Main");
    } else if (main == nullptr) {
        main = GetBuffer(nullptr, "Main");
    }
    for (Window* window : showing)
        ShowBufferInWindow(window, main);
}
