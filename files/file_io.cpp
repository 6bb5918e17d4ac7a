// files/file_io.cpp
// The one handle through which text files are read and written, and
// the text format as the editor sees it.  A file is lines separated by
// line feeds.  Two kinds of file live side by side on this platform:
// one whose first line ends in CR LF is a DOS file (CR LF is a line
// end, a lone CR stays in the line, ^Z ends the file) and is written
// back with CR LF; any other file is plain LF both ways, byte for byte.
// Each buffer remembers which kind it came from.
//
// A buffer that did not get the whole of a file (a line too long, NUL
// bytes dropped) also remembers that, so it cannot replace the file on
// disk without the user saying so: the rest of the file would be lost.
#include "files/file_io.h"

#include <cstring>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/command_loop.h"
#include "core/definitions.h"
#include "core/commands.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "edit/insert.h"
#include "edit/motion.h"
#include "extended/variables.h"
#include "platform/files.h"
#include "text/swap_file.h"

int     file_lines = 0;
int32_t file_chars = 0;

namespace {

constexpr int file_buffer_size = 512;  // what a write hands the file at a time
// Reading takes the file in chunks of this size instead: a 512-byte
// read costs a system call per 512 bytes, which was half the time of
// opening a large file.  The buffer stays bounded, and a line end or a
// CR LF split between two chunks is met by the same byte-at-a-time
// road as one split between two 512-byte reads.
constexpr int file_read_size = 64 * 1024;
constexpr char ctrl_z = 26;
// How far the first line end is looked for; a first line longer than
// this cannot be read whole anyway.
constexpr long long crlf_scan_limit = 1 << 20;

int  file_handle = -1;
char file_buffer[file_read_size];
int  file_position = 0;  // reading: next byte; writing: bytes held
int  file_left = 0;      // reading: bytes not yet taken
bool file_ended = false;
bool file_crlf = false;  // the open file's line ends are CR LF

// A replacement in progress: the temporary file that becomes the
// file only when every byte is written.
bool        replacing = false;
std::string replace_temporary;  // empty when the file is written in place
std::string replace_name;       // what it becomes: the file, or the one a link names

// Where an incomplete read is noted: the buffer being read into and
// the identity of the file being read.
Buffer*   reading_buffer = nullptr;
long long reading_identity = -1;

// What a buffer knows of the files it was read from.  Buffer records
// are reused after kill-buffer, so an entry also holds the name its
// buffer had: a record that comes back under another name is a new
// buffer, which has read nothing yet.
struct BufferFormat {
    Buffer*                buffer;
    std::string            name;
    bool                   crlf;
    std::vector<long long> incomplete;  // identities of files not read whole
};
std::deque<BufferFormat> buffer_formats;  // a deque: a reference stays good as records are added

BufferFormat& FormatOf(Buffer* buffer)
{
    const char* name = buffer->name != nullptr ? buffer->name : "";
    for (BufferFormat& format : buffer_formats)
        if (format.buffer == buffer) {
            if (format.name != name) {
                format.name = name;
                format.crlf = false;
                format.incomplete.clear();
            }
            return format;
        }
    buffer_formats.push_back(BufferFormat{buffer, name, false, {}});
    return buffer_formats.back();
}

void NoteIncomplete();

}  // namespace

void ForgetFileFormat(Buffer* buffer)
{
    for (BufferFormat& format : buffer_formats)
        if (format.buffer == buffer) {
            format.crlf = false;
            format.incomplete.clear();
        }
}

namespace {

void NoteIncomplete()
{
    if (reading_buffer == nullptr || reading_identity == -1)
        return;
    std::vector<long long>& list = FormatOf(reading_buffer).incomplete;
    for (long long identity : list)
        if (identity == reading_identity)
            return;
    list.push_back(reading_identity);
}

// The kind of a file is its first line end's: CR LF makes it a DOS file.
bool FirstLineEndsInCrLf(int handle)
{
    char block[file_buffer_size];
    char previous = 0;
    for (long long offset = 0; offset < crlf_scan_limit;) {
        long got = FileReadAt(handle, block, sizeof block, offset);
        if (got <= 0)
            return false;
        const char* feed = static_cast<const char*>(std::memchr(block, '\n', size_t(got)));
        if (feed != nullptr)
            return (feed == block ? previous : feed[-1]) == '\r';
        previous = block[got - 1];
        offset += got;
    }
    return false;
}

bool Refill()
{
    if (file_ended || file_handle < 0)
        return false;
    long got = FileRead(file_handle, file_buffer, file_read_size);
    if (got <= 0) {
        file_ended = true;
        return false;
    }
    file_position = 0;
    file_left = int(got);
    return true;
}

// How many bytes from text on are plain characters of a line.
size_t OrdinaryRun(const char* text, size_t count)
{
    size_t run = count;
    auto Before = [&](char special) {
        const void* found = std::memchr(text, special, run);
        if (found != nullptr)
            run = size_t(static_cast<const char*>(found) - text);
    };
    Before('\n');
    Before('\0');
    if (file_crlf) {
        Before('\r');
        Before(ctrl_z);
    }
    return run;
}

inline int NextByte()
{
    if (file_left == 0 && !Refill())
        return -1;
    file_left--;
    return static_cast<unsigned char>(file_buffer[file_position++]);
}

inline int PeekByte()
{
    if (file_left == 0 && !Refill())
        return -1;
    return static_cast<unsigned char>(file_buffer[file_position]);
}

void StoreLine(Line* line, const char* text)
{
    SetLineText(line, text);
    SetLineChanged(line);
}

// Writing ------------------------------------------------------------

void FlushFileBuffer()
{
    if (file_position == 0)
        return;
    long put = FileWrite(file_handle, file_buffer, size_t(file_position));
    int asked = file_position;
    file_position = 0;
    if (put != asked)
        AbortWithReload("Write error");
}

void PutBytes(const char* bytes, size_t count)
{
    while (count > 0) {
        size_t room = size_t(file_buffer_size - file_position);
        size_t part = count < room ? count : room;
        std::memcpy(file_buffer + file_position, bytes, part);
        file_position += int(part);
        bytes += part;
        count -= part;
        if (file_position == file_buffer_size)
            FlushFileBuffer();
    }
}

void PutLineEnd()
{
    if (file_crlf)
        PutBytes("\r\n", 2);
    else
        PutBytes("\n", 1);
}

// The identity a file had before it was replaced now belongs to the
// new file, in every buffer that knew it.
void MoveIdentity(long long old_identity, long long new_identity)
{
    if (old_identity == -1 || old_identity == new_identity)
        return;
    for (Buffer* buffer = buffer_list; buffer != nullptr; buffer = buffer->next)
        if (buffer->file_id == old_identity)
            buffer->file_id = new_identity;
    for (BufferFormat& format : buffer_formats)
        for (long long& identity : format.incomplete)
            if (identity == old_identity)
                identity = new_identity;
}

void ForgetIncomplete(Buffer* buffer, long long identity)
{
    std::vector<long long>& list = FormatOf(buffer).incomplete;
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i] == identity) {
            list.erase(list.begin() + long(i));
            return;
        }
}

// The whole current buffer to a file that is already open for it.
void WriteOpenBuffer(const char* file_name)
{
    FormatMessage("\"%s\"", file_name);
    UpdateMessageLine();

    if (files_should_end_with_newline != 0) {
        Position at = GetPoint();
        // end-of-file sets the mark as set-mark does; with the writing
        // command's own argument still in force it would not.
        int16_t given = argument_given;
        int32_t count = repeat_count;
        argument_given = 0;
        repeat_count = 1;
        EndOfFile();
        argument_given = given;
        repeat_count = count;
        if (LineLength(current_buffer->last_line) > 0) {
            repeat_count = 1;
            InsertNewline();
            repeat_count = count;
        }
        MovePoint(at);
    }
    Line* last = current_buffer->last_line;
    WriteLines(current_buffer->first_line, 0, last, LineLength(last));
    FormatMessage("\"%s\" %d lines %D characters", file_name, file_lines, long(file_chars));
    CloseFileHandle();
}

}  // namespace

// Reading ------------------------------------------------------------

long long FileId(const char* name)
{
    if (name == nullptr || name[0] == '\0')
        return -1;
    return FileIdentity(name);
}

void CloseFileHandle()
{
    if (file_handle >= 0) {
        if (replacing)
            FileReplaceAbandon(file_handle, replace_temporary);
        else
            FileClose(file_handle);
    }
    file_handle = -1;
    replacing = false;
    replace_temporary.clear();
    file_position = 0;
    file_left = 0;
    file_ended = false;
    reading_buffer = nullptr;
    reading_identity = -1;
}

bool OpenFileForReading(const char* file_name)
{
    CloseFileHandle();
    file_handle = FileOpenRead(file_name);
    if (file_handle < 0)
        return false;
    file_crlf = FirstLineEndsInCrLf(file_handle);
    return true;
}

int ReadFileLine(char* target)
{
    int stored = 0;
    for (;;) {
        // Bytes that need no thought go across in one copy; the byte
        // that ends the run (a line end, a NUL, a CR or ^Z of a DOS
        // file, or the one that would overflow) takes the slow road.
        if (file_left > 0) {
            size_t run = OrdinaryRun(file_buffer + file_position, size_t(file_left));
            size_t room = size_t(line_buffer_size - 1 - stored);
            if (run > room)
                run = room;
            std::memcpy(target + stored, file_buffer + file_position, run);
            stored += int(run);
            file_chars += int32_t(run);
            file_position += int(run);
            file_left -= int(run);
        }
        int ch = NextByte();
        if (ch < 0 || (ch == ctrl_z && file_crlf)) {
            target[stored] = '\0';
            CloseFileHandle();
            return -1;
        }
        if (ch == '\0') {
            NoteIncomplete();
            continue;
        }
        if (ch == '\r' && file_crlf && PeekByte() == '\n')
            ch = NextByte();
        if (stored == line_buffer_size - 1) {
            target[stored] = '\0';
            NoteIncomplete();
            Message("Line to long...");
            Redisplay();
            CloseFileHandle();
            return -1;
        }
        file_chars++;
        if (ch == '\n') {
            target[stored] = '\0';
            return 0;
        }
        target[stored++] = char(ch);
    }
}

void ReadFileAtPoint(const char* file_name)
{
    ApplyFileNameModes();
    Buffer* buffer = current_buffer;
    // A buffer that holds nothing takes the kind of the file read into
    // it; inserting into text keeps the kind the text already has.
    bool empty = buffer->first_line == buffer->last_line && line_buffer[0] == '\0';
    if (!OpenFileForReading(file_name)) {
        buffer->file_id = -1;
        if (empty) {
            BufferFormat& format = FormatOf(buffer);
            format.crlf = false;
            format.incomplete.clear();
        }
        FormatMessage("Couldn't %s \"%s\"", "open", file_name);
        return;
    }
    FileHandleGuard guard;
    Position at = GetPoint();
    SetFileId(buffer);
    BufferFormat& format = FormatOf(buffer);
    if (empty) {
        format.crlf = file_crlf;
        format.incomplete.clear();
    }
    reading_buffer = buffer;
    reading_identity = FileHandleIdentity(file_handle);
    InsertFileLines(file_name);
    MovePoint(at);
    FetchLineBuffer();
    CloseFileHandle();
}

void InsertFileLines(const char* file_name)
{
    SaveLineBuffer();
    file_lines = 0;
    file_chars = 0;
    FormatMessage("\"%s\"", file_name);
    UpdateMessageLine();

    Buffer* buffer = current_buffer;
    Line*   start = buffer->point_line;
    int     start_index = buffer->point_index;

    // head: the text before the point, which the first file line joins;
    // tail: the text after it, which follows the last file line.
    char head[line_buffer_size];
    CopyLineText(start, head);
    std::string tail(head + start_index);
    head[start_index] = '\0';

    // Each line is stored only once the next is known, so the check on
    // head plus first line comes before the buffer changes at all.  The
    // lines are read into an area of their own: line_buffer stays the
    // point line's text for whatever looks at it meanwhile (the
    // redisplay after "Line to long...").
    // The two areas trade places after each line instead of the new
    // line being copied across.
    char  areas[2][line_buffer_size];
    char* read_area = areas[0];
    char* current = areas[1];
    int   result = ReadFileLine(read_area);
    if (start_index == 0) {
        std::swap(current, read_area);
    } else {
        std::strcpy(current, head);
        CopyWithLimit(current, start_index, read_area);
    }

    Line* line = start;
    while (result == 0) {
        result = ReadFileLine(read_area);
        file_lines++;
        StoreLine(line, current);
        line = NewLineAfter(buffer, line);
        std::swap(current, read_area);
    }

    // The tail must survive a last line it does not fit on: it gets a
    // line of its own, and the command still ends with "line too long".
    int  end_index = int(std::strlen(current));
    bool split = !CopyFits(end_index, tail.size());
    Line* tail_line = line;
    if (split) {
        StoreLine(line, current);
        tail_line = NewLineAfter(buffer, line);
        StoreLine(tail_line, tail.c_str());
    } else {
        std::memcpy(current + end_index, tail.c_str(), tail.size() + 1);
        StoreLine(line, current);
    }
    if (line != start || end_index != start_index)
        AdjustMarksForInsertion(start, start_index, split ? tail_line : line, split ? 0 : end_index);
    FetchLineBuffer();
    FormatMessage("\"%s\" %d lines %D characters", file_name, file_lines, long(file_chars));
    if (split)
        AbortWithReload("line too long");
}

// Writing ------------------------------------------------------------

bool TryOpenForWriting(const char* file_name, bool never_follow)
{
    CloseFileHandle();
    file_crlf = FormatOf(current_buffer).crlf;
    std::string temporary;
    std::string target;
    int handle = FileReplaceBegin(file_name, never_follow, &temporary, &target);
    if (handle < 0)
        return false;
    file_handle = handle;
    replacing = true;
    replace_temporary = temporary;
    replace_name = target;
    return true;
}

void OpenForWriting(const char* file_name, bool append)
{
    CloseFileHandle();
    if (append) {
        int handle = FileOpenWrite(file_name);
        if (handle >= 0) {
            file_handle = handle;
            file_crlf = FormatOf(current_buffer).crlf;
            SeekToEnd(handle);
            return;
        }
        // Only a file that is not there is created; one that would not
        // open is not replaced behind the user's back.
        if (FileExists(file_name))
            AbortCommand("Couldn't %s \"%s\"", "create", file_name);
    } else {
        long long identity = FileId(file_name);
        if (identity != -1)
            for (long long incomplete : FormatOf(current_buffer).incomplete)
                if (incomplete == identity) {
                    ConfirmOrAbort("\"%s\" was not read whole; replace it? ", file_name);
                    break;
                }
    }
    if (!TryOpenForWriting(file_name, false))
        AbortCommand("Couldn't %s \"%s\"", "create", file_name);
}

void SeekToEnd(int handle)
{
    if (FileSeekEnd(handle) < 0)
        AbortCommand("lseek failed");
}

void WriteLines(Line* line1, int index1, Line* line2, int index2)
{
    file_lines = 0;
    file_chars = 0;
    SaveLineBuffer();
    char scratch[line_buffer_size];
    for (Line* line = line1;; line = line->next) {
        const char* text = GetLineText(line, scratch);
        int length = int(std::strlen(text));
        int from = line == line1 ? index1 : 0;
        int to = line == line2 ? index2 : length;
        if (to > length)
            to = length;
        if (from < to) {
            PutBytes(text + from, size_t(to - from));
            file_chars += to - from;
        }
        if (line == line2 || line->next == nullptr)
            break;
        PutLineEnd();
        file_lines++;
        file_chars++;
    }
    FlushFileBuffer();

    // Only now does the new text take the file's place.
    if (replacing) {
        std::string temporary = replace_temporary;
        std::string name = replace_name;
        int handle = file_handle;
        file_handle = -1;
        replacing = false;
        replace_temporary.clear();
        long long old_identity = FileIdentity(name.c_str());
        if (!FileReplaceCommit(handle, temporary, name.c_str()))
            AbortWithReload("Write error");
        if (old_identity != -1)
            ForgetIncomplete(current_buffer, old_identity);
        MoveIdentity(old_identity, FileIdentity(name.c_str()));
    }
    FetchLineBuffer();
    CloseFileHandle();
}

void WriteFile(const char* file_name, bool append)
{
    if (file_name == nullptr || file_name[0] == '\0')
        AbortCommand("I need a file name");
    FileHandleGuard guard;
    OpenForWriting(file_name, append);
    WriteOpenBuffer(file_name);
    // The buffer's own file may be new, or a new file by rename: the
    // buffer goes on knowing it.
    if (current_buffer->file_name != nullptr && std::strcmp(current_buffer->file_name, file_name) == 0)
        SetFileId(current_buffer);
}

bool WriteEmergencyFile(const char* file_name)
{
    FileHandleGuard guard;
    if (!TryOpenForWriting(file_name, true))
        return false;
    WriteOpenBuffer(file_name);
    return true;
}

void ConfirmOverwrite(const char* file_name)
{
    long long identity = FileId(file_name);
    if (identity != -1 && identity != current_buffer->file_id)
        ConfirmOrAbort("\"%s\" already exist; are you sure? ", file_name);
}

void ApplyFileNameModes()
{
    const char* name = current_buffer->file_name;
    if (name == nullptr)
        return;
    size_t length = std::strlen(name);
    if (length < 2)
        return;
    current_modes.show_match = 1;
    if (name[length - 2] == '.' && (name[length - 1] == 'c' || name[length - 1] == 'C'))
        current_modes.c_mode = 1;
}
