// files/file_commands.cpp
// The commands that move text between buffers and files.  Every answer
// is copied out of the prompt area at once: the next question (a
// confirmation) reuses that area.
#include "core/commands.h"

#include <string>

#include "core/definitions.h"
#include "core/prompt.h"
#include "core/startup.h"
#include "display/message.h"
#include "edit/kill.h"
#include "edit/undo.h"
#include "files/emergency.h"
#include "files/file_io.h"
#include "platform/files.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/mark.h"
#include "text/scope.h"

namespace {

constexpr size_t file_name_area = 100;  // the longest name a write command keeps

std::string AskFileName(const char* default_name)
{
    const char* answer = ReadPromptLine(default_name, "%s", CommandNamePrompt());
    return std::string(answer);
}

std::string Cut(std::string name)
{
    if (name.size() > file_name_area)
        name.resize(file_name_area);
    return name;
}

void WriteRegionTo(bool append)
{
    Mark* mark = CurrentMark();
    if (mark == nullptr)
        AbortCommand("No mark");
    std::string name = Cut(AskFileName(nullptr));
    // A region over the buffer's own file leaves the file holding less
    // than the buffer, so it is asked about as over any other file.
    if (!append && FileId(name.c_str()).known)
        ConfirmOrAbort("\"%s\" already exist; are you sure? ", name.c_str());
    FileHandleGuard guard;
    OpenForWriting(name.c_str(), append);
    FormatMessage("\"%s\"", name.c_str());
    UpdateMessageLine();
    Line* line1 = current_buffer->point_line;
    int   index1 = current_buffer->point_index;
    Line* line2 = mark->line;
    int   index2 = mark->index;
    OrderPositions(line1, index1, line2, index2);
    WriteLines(line1, index1, line2, index2);
    FormatMessage("\"%s\" %d lines %D characters", name.c_str(), file_lines, long(file_chars));
    CloseFileHandle();
    // The buffer's own file no longer holds what the buffer does, but it
    // holds what this buffer put there, not someone else's change.
    if (current_buffer->file_name != nullptr && SameFile(FileId(name.c_str()), FileId(current_buffer->file_name)))
        SetModified(current_buffer);
    NoteWrittenOver(name.c_str());
}

// The buffer saved from a dying editor, in the first place that takes
// it; the message and standard error name the file, or the buffer lost.
bool WriteEmergencyCopy(Buffer* buffer, std::string* failed)
{
    std::string path;
    int lines = 0;
    int64_t chars = 0;
    if (SaveEmergencyCopy(buffer, &path, &lines, &chars)) {
        FormatMessage("\"%s\" %d lines %D characters", path.c_str(), lines, long(chars));
        UpdateMessageLine();
        NoteSavedCopy(buffer->name, path.c_str());
        return true;
    }
    FormatMessage("Lost \"%s\": no place took its copy", buffer->name != nullptr ? buffer->name : "");
    UpdateMessageLine();
    NoteLostCopy(buffer->name);
    *failed = EmergencyName(buffer->name);
    return false;
}

}  // namespace

void ReadFile()
{
    Buffer* buffer = current_buffer;
    std::string name = AskFileName(buffer->file_name);
    if (buffer->modified)
        ConfirmOrAbort("%s modified, shall I read anyway? ", BufferFileLabel(buffer));
    SetUnmodified(buffer);
    SetBufferFileName(buffer, name.c_str());
    InitBufferText(buffer);
    // The text read, all or part, is where the buffer's history starts.
    OnScopeEnd fresh([buffer] { StartUndoHistory(buffer); });
    ReadFileAtPoint(name.c_str());
}

void InsertFile()
{
    std::string name = AskFileName(current_buffer->file_name);
    Buffer* buffer = current_buffer;
    // An insertion that ends in an abort part-way has still changed the
    // text.
    OnScopeEnd cut_short([&] {
        if (file_text_changed)
            SetModified(buffer);
    });
    ReadFileAtPoint(name.c_str());
    cut_short.Dismiss();
    SetModified(buffer);
}

void WriteCurrentFile()
{
    Buffer* buffer = current_buffer;
    if (buffer->modified == 0) {
        Message("No changes need be written");
        return;
    }
    std::string name = buffer->file_name != nullptr ? buffer->file_name : "";
    ConfirmReplacingChanged(name.c_str());
    WriteFile(name.c_str(), false);
    SetUnmodified(buffer);
    DiscardAutoSave(buffer);
}

void WriteNamedFile()
{
    Buffer* buffer = current_buffer;
    bool append = argument_given != 0;
    std::string name = Cut(AskFileName(buffer->file_name));
    // One question is enough: replacing a changed file was agreed to.
    // Appending loses nothing of what is there.
    bool agreed = !append && ConfirmReplacingChanged(name.c_str());
    if (!agreed)
        ConfirmOverwrite(name.c_str());
    SetBufferFileName(buffer, name.c_str());
    SetFileId(buffer);
    WriteFile(name.c_str(), append);
    SetUnmodified(buffer);
    DiscardAutoSave(buffer);
}

void WriteRegion()
{
    WriteRegionTo(false);
}

void AppendRegion()
{
    WriteRegionTo(true);
}

namespace {

// One modified file buffer, made current, written where it belongs.
// Returns false when the failure exit could not save it anywhere.
bool WriteModifiedBuffer(Buffer* buffer, bool ask, std::string* failed)
{
    std::string name;
    if (exit_writing != 0) {
        name = EmergencyName(buffer->name);
    } else if (buffer->file_name != nullptr) {
        name = buffer->file_name;
    } else {
        name = Cut(ReadPromptLine(nullptr, "No file.  File to use: "));
        SetBufferFileName(buffer, name.c_str());
    }
    if (ask) {
        const char* answer = ReadPromptLine("", "Write %s? ", name.c_str());
        if (answer[0] != 'y' && answer[0] != 'Y')
            return true;
    }
    if (exit_writing != 0) {
        // The buffer's own file is not written, so it stays modified.
        return WriteEmergencyCopy(buffer, failed);
    }
    ConfirmReplacingChanged(name.c_str());
    WriteFile(name.c_str(), false);
    SetUnmodified(buffer);
    DiscardAutoSave(buffer);
    return true;
}

}  // namespace

void WriteModifiedFiles()
{
    bool ask = argument_given != 0;
    std::string failed;
    {
        // The windows still show the buffer that was current.
        KeepCurrentBuffer keep;
        for (Buffer* buffer = buffer_list; buffer != nullptr; buffer = buffer->next) {
            if (buffer->first_line == nullptr || buffer->modified == 0 || buffer->kind != BufferFile)
                continue;
            SwitchToBuffer(buffer);
            // In the failure exit one buffer that cannot be saved does
            // not stop the others being tried.
            std::string not_written;
            if (!WriteModifiedBuffer(buffer, ask, &not_written) && failed.empty())
                failed = not_written;
        }
    }
    if (!failed.empty())
        AbortCommand("Couldn't %s \"%s\"", "create", failed.c_str());
}
