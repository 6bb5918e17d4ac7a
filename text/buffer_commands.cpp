// text/buffer_commands.cpp
// The commands that visit files, select, erase, kill and list buffers.
// A buffer is killed by freeing its lines and keeping its record; the
// windows that showed it either go (another buffer is current) or show
// "Main" (it was the current buffer).
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/definitions.h"
#include "core/prompt.h"
#include "display/message.h"
#include "display/typeout.h"
#include "display/window.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/format.h"
#include "text/settings.h"

namespace {

// find-file and visit-file: ask, visit in the current window, switch.
void VisitInCurrentWindow()
{
    const char* answer = ReadPromptLine(current_buffer->file_name, "%s", CommandNamePrompt());
    // Noted before FindFile runs but stored in previous_buffer only after it returns, so a visit
    // that never gets back here leaves previous_buffer alone.
    Buffer* started = current_buffer;
    Buffer* buffer = FindFile(current_window, answer);
    previous_buffer = started;
    SwitchToBuffer(buffer);
}

// Null counts as 0: a buffer without a file has a null file_name.
int NameLength(const char* name)
{
    return name != nullptr ? static_cast<int>(std::strlen(name)) : 0;
}

}  // namespace

void FindFileCommand()
{
    VisitInCurrentWindow();
}

void VisitFile()
{
    // The split comes before the prompt, so the visit lands in whichever window is current after
    // it.
    SplitCurrentWindow();
    VisitInCurrentWindow();
}

void SelectBuffer()
{
    // With no previous buffer the prompt gets a null default.
    const char* default_name = previous_buffer != nullptr ? previous_buffer->name : nullptr;
    const char* answer = ReadPromptLine(default_name, "%s", CommandNamePrompt());
    Buffer* started = current_buffer;
    Buffer* buffer = MakeBufferInWindow(current_window, answer);
    previous_buffer = started;
    SwitchToBuffer(buffer);
}

void EraseBuffer()
{
    Buffer* buffer = AskForBuffer(CommandNamePrompt());
    if (buffer == nullptr)
        return;
    InitBufferText(buffer);
    // Comes last, so the emptied buffer ends up unmodified whatever InitBufferText did to the
    // flag.
    SetUnmodified(buffer);
}

void KillBuffer()
{
    Buffer* buffer = AskForBuffer(CommandNamePrompt());
    if (buffer == nullptr)
        return;
    bool was_current = buffer == current_buffer;
    // Its history and its auto-save copy go.
    TellDropped(buffer);
    RemoveBufferFromWindows(buffer);
    if (was_current)
        SwitchToBuffer(current_window->buffer);
    FreeChain(buffer->first_line);
    buffer->first_line = buffer->point_line = buffer->last_line = nullptr;
    buffer->point_index = 0;
    // Its marks point into the freed lines.
    DeleteAllMarks(buffer);
    if (previous_buffer == buffer)
        previous_buffer = current_buffer;
}

void MakeBufferUnmodified()
{
    SetUnmodified(current_buffer);
}

void ListBuffers()
{
    // The widths count every record, killed buffers included.
    int file_width = 9;
    // The starting widths are the lengths of the headings "File-name" (9) and "Buffer-name" (11),
    // so no column is narrower than its heading.
    int name_width = 11;
    for (Buffer* buffer = buffer_list; buffer != nullptr; buffer = buffer->next) {
        file_width = std::max(file_width, NameLength(buffer->file_name));
        name_width = std::max(name_width, NameLength(buffer->name));
    }
    char row_format[64];
    // Formatting happens twice: %% leaves a single % for the second pass. Widths 20 and 12 give "
    // %-4s %-11s  %-20s   %-12s  %s".
    Format(row_format, sizeof row_format, " %%-4s %%-11s  %%-%ds   %%-%ds  %%s", file_width, name_width);
    // The fixed columns and gaps take 24 characters, which leaves 40 of the extra 64 for the
    // modified mark and the NUL.
    std::vector<char> row(static_cast<size_t>(file_width + name_width) + 64);

    bool into_buffer = TypeoutListing("Buffer list", false);

    Format(row.data(), row.size(), row_format, "NO", "Buffer-type", "File-name", "Buffer-name", "");
    bool go_on = TypeoutLine(row.data()) == TypeoutGoOn;
    if (go_on) {
        Format(row.data(), row.size(), row_format, "--", "-----------", "---------", "-----------", "");
        go_on = TypeoutLine(row.data()) == TypeoutGoOn;
    }
    int number = 0;
    for (Buffer* buffer = buffer_list; buffer != nullptr && go_on; buffer = buffer->next) {
        // Killed buffers are skipped before number is raised, so the rows shown are numbered
        // without gaps.
        if (buffer->first_line == nullptr)
            continue;
        char number_text[16];
        Format(number_text, sizeof number_text, "%d", ++number);
        Format(row.data(), row.size(), row_format, number_text,
               buffer->kind == BufferScratch ? "SCRATCH" : "FILE", BufferFileLabel(buffer),
               buffer->name != nullptr ? buffer->name : "", ModifiedMark(buffer));
        go_on = TypeoutLine(row.data()) == TypeoutGoOn;
    }

    // Reached even when the listing was stopped early, as is TypeoutEnd.
    if (into_buffer) {
        BeginningOfFile();
        SetUnmodified(current_buffer);
    }
    TypeoutEnd();
}
