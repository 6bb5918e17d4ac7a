// files/file_io.cpp
// The one handle through which text files are read and written, and
// the text format as the editor sees it.  A file is lines separated by
// line feeds.  Two kinds of file live side by side on this platform:
// one whose first line ends in CR LF is a DOS file (CR LF is a line
// end, a lone CR stays in the line, ^Z ends the file) and is written
// back with CR LF; any other file is plain LF both ways, byte for byte.
// Each buffer's record keeps which kind it came from.
//
// A buffer that did not get the whole of a file (a line too long, NUL
// bytes dropped, bytes after a DOS file's ^Z, a file there that would
// not open, a read that failed or was cut short) also keeps that on its
// record, so it cannot replace the file on disk without the user saying
// so: the rest of the file would be lost.  Both go when the record is
// taken up for another buffer.
#include "files/file_io.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/definitions.h"
#include "display/message.h"
#include "display/terminal.h"
#include "display/redisplay.h"
#include "edit/insert.h"
#include "edit/motion.h"
#include "edit/undo.h"
#include "extended/variables.h"
#include "platform/copies.h"
#include "platform/files.h"
#include "text/abort.h"
#include "text/change.h"
#include "text/scope.h"
#include "text/settings.h"
#include "text/swap_file.h"

int     file_lines;
int64_t file_chars;
bool    file_text_changed;

namespace {

// What a write hands the file at a time: a system call per 512 bytes
// made saving a large file take several times as long as reading it.
constexpr int file_write_size = 256 * 1024;
constexpr int first_line_scan_size = 512;  // the look for the first line end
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

// The one file handle is open for reading or for writing, never both;
// opening it either way closes what was open.  Each way keeps its own
// state, put back to these start values in one place when it closes.

// The file being read, in chunks of file_read_size taken into
// read_area, and where what it loses on the way in is noted.
struct ReadingState {
    int          handle = -1;
    int          next = 0;   // the next byte of read_area
    int          left = 0;   // bytes of read_area not yet taken
    bool         ended = false;
    bool         crlf = false;  // a DOS file: CR LF a line end, ^Z its end
    bool         nul_in_area = false;  // whether read_area holds a NUL at all
    Buffer*      into = nullptr;  // the buffer a loss is noted in
    FileIdentity identity = no_file_identity;
};

// The file being written: bytes held in write_area until it is full,
// and the replacement in progress, a temporary file that becomes the
// file only when every byte is written.
struct WritingState {
    int         handle = -1;
    int         held = 0;       // bytes of write_area not yet handed on
    bool        crlf = false;   // the buffer written is a DOS file's
    bool        replacing = false;
    std::string temporary;      // empty when the file is written in place
    std::string target;         // what it becomes: the file, or the one a link names
};

ReadingState reading;
WritingState writing;
char         read_area[file_read_size];
char         write_area[file_write_size];

// The length of the text the last ReadFileLine gave, so that storing it
// needs no scan of its own.
int read_line_length;

// Whether the last InsertFileLines got to the end of what it read: an
// abort before that leaves the file not read whole.
bool insertion_whole;

void CloseReading()
{
    if (reading.handle >= 0)
        FileClose(reading.handle);
    reading = ReadingState{};
}

// A replacement not committed is abandoned: the file stays as it was.
void CloseWriting()
{
    if (writing.handle >= 0) {
        if (writing.replacing)
            FileReplaceAbandon(writing.handle, writing.temporary);
        else
            FileClose(writing.handle);
    }
    writing = WritingState{};
}

FileIdentity IdentityOfHandle(int handle)
{
    FileIdentity identity{true, 0, 0};
    if (!HandleDeviceAndInode(handle, &identity.device, &identity.inode))
        return no_file_identity;
    return identity;
}

void NoteIncomplete(Buffer* buffer, FileIdentity file)
{
    if (buffer == nullptr || !file.known)
        return;
    for (const FileIdentity& identity : buffer->not_read_whole)
        if (SameFile(identity, file))
            return;
    buffer->not_read_whole.push_back(file);
}

// The file being read loses some of its text on the way in.
void NoteIncomplete()
{
    NoteIncomplete(reading.into, reading.identity);
}

// The kind of a file is its first line end's: CR LF makes it a DOS file.
// On the H19 the look ends after a megabyte; elsewhere a first line may
// be longer than that, and its end is looked for however far it lies.
bool FirstLineEndsInCrLf(int handle)
{
    char block[first_line_scan_size];
    char previous = 0;
    for (long long offset = 0; LinesUnlimited() || offset < crlf_scan_limit;) {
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
    if (reading.ended || reading.handle < 0)
        return false;
    long got = FileRead(reading.handle, read_area, file_read_size);
    if (got <= 0) {
        // An error ends the reading, not the file.
        if (got < 0)
            NoteIncomplete();
        reading.ended = true;
        return false;
    }
    reading.next = 0;
    reading.left = int(got);
    // One look over the whole chunk spares a look over every line of it:
    // a NUL is rare, and a line is short beside the chunk.  Only the H19
    // drops a NUL; elsewhere it is a byte of the line like any other.
    reading.nul_in_area = !LinesUnlimited() && std::memchr(read_area, '\0', size_t(got)) != nullptr;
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
    if (reading.nul_in_area)
        Before('\0');
    if (reading.crlf) {
        Before('\r');
        Before(ctrl_z);
    }
    return run;
}

inline int NextByte()
{
    if (reading.left == 0 && !Refill())
        return -1;
    reading.left--;
    return static_cast<unsigned char>(read_area[reading.next++]);
}

inline int PeekByte()
{
    if (reading.left == 0 && !Refill())
        return -1;
    return static_cast<unsigned char>(read_area[reading.next]);
}

// Writing ------------------------------------------------------------

void FlushFileBuffer()
{
    if (writing.held == 0)
        return;
    long put = FileWrite(writing.handle, write_area, size_t(writing.held));
    int asked = writing.held;
    writing.held = 0;
    if (put != asked)
        AbortWithReload("Write error");
}

void PutBytes(const char* bytes, size_t count)
{
    while (count > 0) {
        size_t room = size_t(file_write_size - writing.held);
        size_t part = count < room ? count : room;
        std::memcpy(write_area + writing.held, bytes, part);
        writing.held += int(part);
        bytes += part;
        count -= part;
        if (writing.held == file_write_size)
            FlushFileBuffer();
    }
}

void PutLineEnd()
{
    if (writing.crlf)
        PutBytes("\r\n", 2);
    else
        PutBytes("\n", 1);
}

// The identity a file had before it was replaced now belongs to the
// new file, in every buffer that knew it.
void MoveIdentity(FileIdentity old_identity, FileIdentity new_identity)
{
    if (!old_identity.known || SameFile(old_identity, new_identity))
        return;
    for (Buffer* buffer = buffer_list; buffer != nullptr; buffer = buffer->next) {
        if (SameFile(buffer->file_id, old_identity))
            buffer->file_id = new_identity;
        for (FileIdentity& identity : buffer->not_read_whole)
            if (SameFile(identity, old_identity))
                identity = new_identity;
    }
}

void ForgetIncomplete(Buffer* buffer, FileIdentity identity)
{
    std::vector<FileIdentity>& list = buffer->not_read_whole;
    for (size_t i = 0; i < list.size(); ++i)
        if (SameFile(list[i], identity)) {
            list.erase(list.begin() + long(i));
            return;
        }
}

void StampFrom(Buffer* buffer, const char* name, const FileFacts& facts)
{
    buffer->disk_name = name;
    if (!facts.exists) {
        buffer->disk_file = no_file_identity;
        buffer->disk_size = 0;
        buffer->disk_time = 0;
        return;
    }
    buffer->disk_file = FileIdentity{true, facts.device, facts.inode};
    buffer->disk_size = facts.size;
    buffer->disk_time = facts.changed_ns;
}

bool IsOwnFile(Buffer* buffer, const char* name)
{
    return buffer->file_name != nullptr && std::strcmp(buffer->file_name, name) == 0;
}

// The whole current buffer to a file that is already open for it.
void WriteOpenBuffer(const char* file_name)
{
    FormatMessage("\"%s\"", file_name);
    UpdateMessageLine();

    // A swap file that takes nothing more cannot take the line that
    // adding the line end makes, nor the point's line that moving to the
    // end stores: the line end then goes into the file only, and the
    // buffer, its point and its mark stay as they are.
    Line* last = current_buffer->last_line;
    bool line_end_in_file_only = false;
    if (files_should_end_with_newline != 0 && swap_write_refused) {
        line_end_in_file_only = LineLength(last) > 0;
    } else if (files_should_end_with_newline != 0) {
        // Stored before the mark moves: a swap file that fills just now
        // refuses the save with nothing changed.
        SaveLineBuffer();
        size_t edits = UndoChangesSoFar(current_buffer);
        Position at = GetPoint();
        // end-of-file sets the mark as set-mark does; with the writing
        // command's own argument still in force it would not.
        {
            Restore keep_given(argument_given, 0);
            Restore keep_count(repeat_count, 1);
            EndOfFile();
            if (LineLength(current_buffer->last_line) > 0)
                InsertNewline();
        }
        MovePoint(at);
        // The line is the file's line end, not an edit to undo: it goes
        // with the edit before it, so undoing every edit gives back the
        // text as read.
        TakeTextAsRecorded(current_buffer, edits);
        last = current_buffer->last_line;
    }
    WriteLines(current_buffer->first_line, 0, last, LineLength(last), line_end_in_file_only);
    FormatMessage("\"%s\" %d lines %D characters", file_name, file_lines, long(file_chars));
    CloseFileHandle();
}

}  // namespace

// The handle closed both ways and no figures yet.  The two areas need
// nothing: what they hold counts only up to left and held, both 0.
void ResetFileIoState()
{
    reading = ReadingState{};
    writing = WritingState{};
    file_lines = 0;
    file_chars = 0;
    file_text_changed = false;
    insertion_whole = false;
}

// Reading ------------------------------------------------------------

FileIdentity FileId(const char* name)
{
    FileIdentity identity{true, 0, 0};
    if (name == nullptr || name[0] == '\0' || !FileDeviceAndInode(name, &identity.device, &identity.inode))
        return no_file_identity;
    return identity;
}

void CloseFileHandle()
{
    CloseReading();
    CloseWriting();
}

bool OpenFileForReading(const char* file_name)
{
    CloseFileHandle();
    int handle = FileOpenRead(file_name);
    if (handle < 0)
        return false;
    reading.handle = handle;
    reading.crlf = FirstLineEndsInCrLf(handle);
    return true;
}

int ReadFileLine(std::string& target)
{
    target.clear();
    read_line_length = 0;
    // On the H19 a line keeps 511 characters and the rest of the file
    // is left unread; elsewhere only the indices' bound stops a line.
    size_t limit = LinesUnlimited() ? size_t(unlimited_line) - 1 : size_t(line_buffer_size) - 1;
    for (;;) {
        // Bytes that need no thought go across in one copy; the byte
        // that ends the run (a line end, a NUL, a CR or ^Z of a DOS
        // file, or the one that would overflow) takes the slow road.
        if (reading.left > 0) {
            size_t run = OrdinaryRun(read_area + reading.next, size_t(reading.left));
            size_t room = limit - target.size();
            if (run > room)
                run = room;
            target.append(read_area + reading.next, run);
            file_chars += int64_t(run);
            reading.next += int(run);
            reading.left -= int(run);
        }
        int ch = NextByte();
        if (ch < 0 || (ch == ctrl_z && reading.crlf)) {
            // What follows a DOS file's ^Z is never read: unless the ^Z
            // is the last byte, the file is not read whole.
            if (ch == ctrl_z && PeekByte() >= 0)
                NoteIncomplete();
            read_line_length = int(target.size());
            CloseFileHandle();
            return -1;
        }
        if (ch == '\0' && !LinesUnlimited()) {
            NoteIncomplete();
            continue;
        }
        if (ch == '\r' && reading.crlf && PeekByte() == '\n')
            ch = NextByte();
        if (target.size() == limit) {
            read_line_length = int(target.size());
            NoteIncomplete();
            Message("Line to long...");
            Redisplay();
            CloseFileHandle();
            return -1;
        }
        file_chars++;
        if (ch == '\n') {
            read_line_length = int(target.size());
            return 0;
        }
        target.push_back(char(ch));
    }
}

void ReadFileAtPoint(const char* file_name)
{
    ApplyFileNameModes();
    Buffer* buffer = current_buffer;
    // A buffer that holds nothing takes the kind of the file read into
    // it; inserting into text keeps the kind the text already has.
    bool empty = buffer->first_line == buffer->last_line && line_buffer_length == 0;
    if (!OpenFileForReading(file_name)) {
        buffer->file_id = no_file_identity;
        if (empty) {
            buffer->writes_crlf = false;
            buffer->not_read_whole.clear();
            buffer->read_only = false;
        }
        // A file that is there but would not open (no permission to
        // read it) was not read: writing over it asks first.  Anything
        // else that is there (a directory, a FIFO) is never written.
        if (FileIsRegular(file_name))
            NoteIncomplete(buffer, FileId(file_name));
        if (empty && IsOwnFile(buffer, file_name))
            TakeDiskStamp(buffer, file_name);
        // The H19 keeps the one message it always gave.
        if (TerminalIsAnsi() && FileIsDirectory(file_name))
            FormatMessage("\"%s\" is a directory", file_name);
        else
            FormatMessage("Couldn't %s \"%s\"", "open", file_name);
        return;
    }
    FileHandleGuard guard;
    Position at = GetPoint();
    SetFileId(buffer);
    if (empty) {
        buffer->writes_crlf = reading.crlf;
        buffer->not_read_whole.clear();
    }
    // Taken from the handle the text comes through: a change made while
    // it is read makes the file differ from what the buffer knows.
    if (empty && IsOwnFile(buffer, file_name))
        StampFrom(buffer, file_name, HandleFileFacts(reading.handle));
    FileIdentity identity = IdentityOfHandle(reading.handle);
    reading.into = buffer;
    reading.identity = identity;
    {
        // Cut short (a full swap file, an I/O error): the buffer holds
        // only part of the file.  A refusal that changed nothing leaves
        // text and file as they were to each other.
        OnScopeEnd cut_short([&] {
            if (!insertion_whole && (file_text_changed || empty))
                NoteIncomplete(buffer, identity);
        });
        InsertFileLines(file_name);
        cut_short.Dismiss();
    }
    // Told at the visit, not first by a save that fails; the H19 keeps
    // its screens as they always were.
    if (empty && IsOwnFile(buffer, file_name)) {
        buffer->read_only = TerminalIsAnsi() && !FileIsWritable(file_name);
        if (buffer->read_only) {
            std::string counts = message_text;
            FormatMessage("%s (read-only)", counts.c_str());
            redraw_mode_lines = 1;
        }
    }
    MovePoint(at);
    FetchLineBuffer();
    CloseFileHandle();
}

namespace {

// The lines read so far, not yet linked: they go into the buffer
// together, after the line they were read after, however the reading
// ends.
struct ReadRun {
    Buffer* buffer;
    Line*   above;
    Line*   first = nullptr;
    Line*   last = nullptr;
    int32_t count = 0;

    void Link()
    {
        if (first != nullptr)
            InsertNewLines(buffer, above, first, last, count);
        first = nullptr;
        count = 0;
    }
};

ReadRun* reading_run;

// The text is stored before the record is taken: a swap file too full
// for it ends the command with no record that has no text.
Line* AddLine(SwapAddress address)
{
    ReadRun& run = *reading_run;
    run.last = run.first == nullptr ? NewRunLine(address) : AppendRunLine(run.last, address);
    if (run.first == nullptr)
        run.first = run.last;
    run.count++;
    return run.last;
}

Line* AddLineAfter(Buffer*, Line*, std::string_view text)
{
    return AddLine(StoreText(text));
}

Line* AddStoredLineAfter(Buffer*, Line*, const char* text, int length)
{
    return AddLine(StoreTextOfLength(text, size_t(length)));
}

// A line just read, whose length ReadFileLine noted.
Line* AddReadLineAfter(Buffer* buffer, Line* after, const std::string& text)
{
    return AddStoredLineAfter(buffer, after, text.c_str(), read_line_length);
}

// The next line when the chunk read holds all of it with its line feed
// and nothing in it needs a thought (no NUL the H19 drops, not a DOS
// file, short enough for a line): its text is stored from the chunk
// itself, without the copy ReadFileLine makes.  False, with nothing
// taken, for every other line, which ReadFileLine then reads.
bool TakeWholeLine(const char** text, int* length)
{
    if (reading.left == 0 || reading.nul_in_area || reading.crlf)
        return false;
    const char* start = read_area + reading.next;
    const void* feed = std::memchr(start, '\n', size_t(reading.left));
    if (feed == nullptr)
        return false;
    int count = int(static_cast<const char*>(feed) - start);
    if (count >= (LinesUnlimited() ? unlimited_line : line_buffer_size) - 1)
        return false;
    *text = start;
    *length = count;
    reading.next += count + 1;
    reading.left -= count + 1;
    file_chars += count + 1;
    return true;
}

}  // namespace

void InsertFileLines(const char* file_name)
{
    file_text_changed = false;
    insertion_whole = false;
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
    std::string head;
    CopyLineText(start, head);
    std::string tail(head, std::min(size_t(start_index), head.size()));
    head.resize(size_t(start_index));

    // The lines are read into an area of their own: line_buffer stays
    // the point line's text for whatever looks at it meanwhile (the
    // redisplay after "Line to long...").  Head and first line are
    // joined before anything changes, so a join too long refuses the
    // command whole.  Into an empty head a line is taken as read, up
    // to the 511 characters a long line keeps.
    std::string area;
    int         result = ReadFileLine(area);
    std::string first;
    if (start_index == 0) {
        first = area;
    } else {
        first = head;
        CopyWithLimit(first, start_index, area);
    }
    int first_end = int(first.size());

    if (result != 0 && CopyFits(first_end, tail.size())) {
        // No line feed in the file: its text goes into the point line.
        if (first_end > start_index) {
            first += tail;
            SetLineTextOf(buffer, start, first.c_str(), first.size());
            file_text_changed = true;
            AdjustMarksForInsertion(start, start_index, start, first_end);
            FetchLineBuffer();
        }
        insertion_whole = true;
        FormatMessage("\"%s\" %d lines %D characters", file_name, file_lines, long(file_chars));
        return;
    }

    // From here on the text changes.  The point line is split first:
    // its tail goes to a line of its own and the marks after the point
    // go with it, so that whatever ends the reading from now on, the
    // tail and the marks stay where they belong.
    SwapAddress first_address = StoreTextOfLength(first.c_str(), first.size());
    Line* tail_line = NewRunLine(StoreText(tail));
    InsertLines(buffer, start, tail_line, tail_line, 1);
    GiveLineText(buffer, start, first_address);
    file_text_changed = true;
    AdjustMarksForInsertion(start, start_index, tail_line, 0);
    FetchLineBuffer();

    // Every line ended by a line feed gets a line of its own before the
    // tail's; the last piece, which the end of the file ends, runs on
    // into the tail.  A file of one line only reaches here when it did
    // not fit before the tail.
    bool too_long = result != 0;
    ReadRun run{buffer, start};
    Restore keep_run(reading_run, &run);
    OnScopeEnd link([&] { run.Link(); });
    if (result == 0) {
        Line* line = start;
        do {
            const char* whole = nullptr;
            int         whole_length = 0;
            if (TakeWholeLine(&whole, &whole_length)) {
                file_lines++;
                line = AddStoredLineAfter(buffer, line, whole, whole_length);
                continue;
            }
            result = ReadFileLine(area);
            file_lines++;
            if (result == 0)
                line = AddReadLineAfter(buffer, line, area);
        } while (result == 0);
        int end_index = int(area.size());
        if (end_index > 0) {
            if (CopyFits(end_index, tail.size())) {
                std::string joined = area + tail;
                run.Link();
                SetLineTextOf(buffer, tail_line, joined.c_str(), joined.size());
                AdjustMarksForInsertion(tail_line, 0, tail_line, end_index);
            } else {
                AddLineAfter(buffer, line, area);
                too_long = true;
            }
        }
    }
    link.Dismiss();
    run.Link();
    insertion_whole = true;
    FormatMessage("\"%s\" %d lines %D characters", file_name, file_lines, long(file_chars));
    if (too_long)
        AbortWithReload("line too long");
}

// Writing ------------------------------------------------------------

bool TryOpenForWriting(const char* file_name, bool never_follow)
{
    CloseFileHandle();
    std::string temporary;
    std::string target;
    int handle = FileReplaceBegin(file_name, never_follow, &temporary, &target);
    if (handle < 0)
        return false;
    writing.handle = handle;
    writing.crlf = current_buffer->writes_crlf;
    writing.replacing = true;
    writing.temporary = temporary;
    writing.target = target;
    return true;
}

void OpenForWriting(const char* file_name, bool append)
{
    CloseFileHandle();
    if (append) {
        int handle = FileOpenWrite(file_name);
        if (handle >= 0) {
            writing.handle = handle;
            writing.crlf = current_buffer->writes_crlf;
            SeekToEnd(handle);
            return;
        }
        // Only a file that is not there is created; one that would not
        // open is not replaced behind the user's back.
        if (FileExists(file_name))
            AbortCommand("Couldn't %s \"%s\"", "create", file_name);
    } else {
        FileIdentity identity = FileId(file_name);
        if (identity.known)
            for (const FileIdentity& incomplete : current_buffer->not_read_whole)
                if (SameFile(incomplete, identity)) {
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

namespace {

// The bytes WriteLines will write for the same range.
long long BytesBetween(Line* line1, int index1, Line* line2, int index2)
{
    std::string scratch;
    long long total = 0;
    for (Line* line = line1;; line = line->next) {
        int length = int(GetLineText(line, scratch).size());
        int from = line == line1 ? index1 : 0;
        int to = line == line2 ? std::min(index2, length) : length;
        if (from < to)
            total += to - from;
        if (line == line2 || line->next == nullptr)
            return total;
        total += writing.crlf ? 2 : 1;
    }
}

}  // namespace

// The point's line is taken from line_buffer as it is, not stored first:
// a swap file that can take nothing more must not stop the text it could
// not store from reaching a file that has room.
void WriteLines(Line* line1, int index1, Line* line2, int index2, bool end_with_line_end)
{
    file_lines = 0;
    file_chars = 0;
    std::string scratch;
    // A file written in place loses its old text as the new goes in: the
    // room for all of the new is had first, or nothing is written.
    bool in_place = writing.replacing && writing.temporary.empty();
    long long new_size = 0;
    if (in_place)
        new_size = BytesBetween(line1, index1, line2, index2) + (end_with_line_end ? (writing.crlf ? 2 : 1) : 0);
    if (in_place && !FileReserve(writing.handle, new_size))
        AbortWithReload("Write error");
    for (Line* line = line1;; line = line->next) {
        std::string_view text = GetLineText(line, scratch);
        int length = int(text.size());
        int from = line == line1 ? index1 : 0;
        int to = line == line2 ? index2 : length;
        if (to > length)
            to = length;
        if (from < to) {
            PutBytes(text.data() + from, size_t(to - from));
            file_chars += to - from;
        }
        if (line == line2 || line->next == nullptr)
            break;
        PutLineEnd();
        file_lines++;
        file_chars++;
    }
    if (end_with_line_end) {
        PutLineEnd();
        file_lines++;
        file_chars++;
    }
    FlushFileBuffer();
    if (in_place && !FileCutTo(writing.handle, new_size))
        AbortWithReload("Write error");

    // Only now does the new text take the file's place.
    if (writing.replacing) {
        std::string temporary = writing.temporary;
        std::string name = writing.target;
        int handle = writing.handle;
        // The handle is the commit's to close, whatever becomes of it.
        writing = WritingState{};
        FileIdentity old_identity = FileId(name.c_str());
        if (!FileReplaceCommit(handle, temporary, name.c_str()))
            AbortWithReload("Write error");
        if (old_identity.known)
            ForgetIncomplete(current_buffer, old_identity);
        MoveIdentity(old_identity, FileId(name.c_str()));
    }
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
    if (IsOwnFile(current_buffer, file_name)) {
        SetFileId(current_buffer);
        TakeDiskStamp(current_buffer, file_name);
        // Written, so writable: a read-only visit saved under a new
        // name is no longer read-only.
        if (current_buffer->read_only) {
            current_buffer->read_only = false;
            redraw_mode_lines = 1;
        }
    }
}

bool WriteEmergencyFile(const char* file_name)
{
    FileHandleGuard guard;
    if (!TryOpenForWriting(file_name, true))
        return false;
    WriteOpenBuffer(file_name);
    return true;
}

void TakeDiskStamp(Buffer* buffer, const char* name)
{
    StampFrom(buffer, name, FileFactsOf(name, true));
}

bool ChangedOnDisk(Buffer* buffer, const char* name)
{
    if (buffer->disk_name.empty() || name == nullptr)
        return false;  // the buffer has never had its file
    FileFacts now = FileFactsOf(name, true);
    if (!now.exists)
        return false;  // nothing there to lose
    FileIdentity file{true, now.device, now.inode};
    bool same_file = SameFile(buffer->disk_file, file);
    // Under another name and another file, it is some other file, which
    // the buffer never knew: not a change.
    if (!same_file && buffer->disk_name != name)
        return false;
    return !same_file || now.size != buffer->disk_size || now.changed_ns != buffer->disk_time;
}

bool ConfirmReplacingChanged(const char* name)
{
    if (!ChangedOnDisk(current_buffer, name))
        return false;
    ConfirmOrAbort("\"%s\" changed on disk since it was read; replace it? ", name);
    return true;
}

void NoteWrittenOver(const char* name)
{
    Buffer* buffer = current_buffer;
    if (buffer->disk_name.empty())
        return;
    FileIdentity written = FileId(name);
    if (buffer->disk_name == name || SameFile(written, buffer->disk_file))
        TakeDiskStamp(buffer, buffer->disk_name.c_str());
}

void NoteIfChangedOnDisk(Buffer* buffer)
{
    if (buffer != nullptr && buffer->file_name != nullptr && ChangedOnDisk(buffer, buffer->file_name))
        FormatMessage("\"%s\" changed on disk; C-X C-R reads it again", buffer->file_name);
}

void ConfirmOverwrite(const char* file_name)
{
    FileIdentity identity = FileId(file_name);
    if (identity.known && !SameFile(identity, current_buffer->file_id))
        ConfirmOrAbort("\"%s\" already exist; are you sure? ", file_name);
}

namespace {

// ".c" is C, and so are the endings C++ and the headers use: their
// braces are indented by the same rules.  Either case, as file names
// are compared.
bool NamesCText(const char* name, size_t length)
{
    static const char* const endings[] = {".c", ".h", ".cc", ".cpp", ".cxx", ".hh", ".hpp"};
    for (const char* ending : endings) {
        size_t size = std::strlen(ending);
        if (length < size)
            continue;
        const char* tail = name + length - size;
        size_t i = 0;
        while (i < size && std::tolower(static_cast<unsigned char>(tail[i])) == ending[i])
            i++;
        if (i == size)
            return true;
    }
    return false;
}

}  // namespace

void ApplyFileNameModes()
{
    const char* name = current_buffer->file_name;
    if (name == nullptr)
        return;
    size_t length = std::strlen(name);
    if (length < 2)
        return;
    Modes before = current_modes;
    current_modes.show_match = 1;
    if (NamesCText(name, length))
        current_modes.c_mode = 1;
    // The mode line shows the current modes: it must be drawn again for
    // them, or it goes on naming the old ones until something else
    // redraws it.  The keys follow when the buffer is next made current.
    if (current_modes.show_match != before.show_match || current_modes.c_mode != before.c_mode)
        redraw_mode_lines = 1;
}
