// edit/insert.cpp
// Everything that puts text into a buffer: typed characters, line
// breaks, copied indentation, quoted and octal characters, over-writing,
// and the multi-line insertion that yank and copy-region use.
//
// Typing changes only line_buffer; a line reaches the swap file when the
// point leaves it (MovePoint) or when a line break cuts it.  Every limit
// is tested before the first character moves, so a refused insertion
// leaves the text exactly as it was.

#include "edit/insert.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/terminal_keys.h"
#include "display/message.h"
#include "edit/kill.h"
#include "edit/motion.h"
#include "edit/paste.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/encoding.h"
#include "text/line.h"
#include "text/mark.h"
#include "text/scope.h"
#include "text/settings.h"
#include "text/swap_file.h"

// ---------------------------------------------------------------------
// Limits

bool CopyFits(int at, size_t length)
{
    // A copied character may land at index CopiedLineLimit() - 1 at most;
    // copying nothing never overflows, even onto a full typed line.
    return length == 0 || static_cast<size_t>(at) + length <= static_cast<size_t>(CopiedLineLimit());
}

void RefuseTooLong()
{
    // The reload that follows must find what was typed on the point line,
    // so it is written back first.
    SaveLineBuffer();
    AbortWithReload("line too long");
}

// Room in line_buffer for count more typed characters, where the
// profile's limit allows them; InsertChars refuses them otherwise.
static void RoomToType(int32_t count)
{
    if (count <= 0)
        return;
    size_t length = line_buffer_length;
    if (length + size_t(count) < size_t(TypedLineLimit()) + 1)
        GrowLineBuffer(length + size_t(count));
}

// ---------------------------------------------------------------------
// Primitives

void InsertChar(int ch)
{
    int32_t count = repeat_count;
    if (count <= 0)
        return;
    // A line never holds its line break: a line feed that reaches here
    // (quoted, or a meta byte masked to it) breaks the line instead,
    // count times, and the count is left for the caller as it was.
    if (ch == '\n') {
        Restore keep(repeat_count);
        InsertNewline();
        return;
    }
    // Nor, on the H19, a NUL, which would end the line's text where it
    // stands and leave the point past the end (self-insert bound to C-@,
    // or run from a command file after a NUL was read): the bell, as for
    // a quoted one.  Elsewhere a line carries its length and a NUL is a
    // character like any other.
    if (ch == '\0' && !LinesUnlimited())
        AbortCommand("");
    Buffer* buffer = current_buffer;
    int index = buffer->point_index;
    // The working line's own length, not the first NUL's: a NUL read
    // from a file is a character of the line.
    size_t length = line_buffer_length;
    if (static_cast<int64_t>(length) + count >= static_cast<int64_t>(TypedLineLimit()) + 1)
        AbortCommand("line too long");
    RoomToType(count);
    std::memmove(line_buffer + index + count, line_buffer + index, length - static_cast<size_t>(index) + 1);
    std::memset(line_buffer + index, ch, static_cast<size_t>(count));
    line_buffer_length = length + size_t(count);
    SetModified(buffer);
    SetLineChanged(buffer->point_line);
    AdjustMarksForInsertion(buffer->point_line, index, buffer->point_line, index + count);
    buffer->point_index = index + count;
}

// Inserts length characters of text at point as one change.
static void InsertRun(const char* text, size_t length)
{
    if (length == 0)
        return;
    Buffer* buffer = current_buffer;
    int index = buffer->point_index;
    size_t old_length = line_buffer_length;
    if (old_length + length >= static_cast<size_t>(TypedLineLimit()) + 1)
        AbortCommand("line too long");
    // One move of the tail, not one a character: the line may be long.
    GrowLineBuffer(old_length + length);
    std::memmove(line_buffer + index + length, line_buffer + index, old_length - size_t(index) + 1);
    std::memcpy(line_buffer + index, text, length);
    line_buffer_length = old_length + length;
    buffer->point_index = index + static_cast<int>(length);
    SetModified(buffer);
    AdjustMarksForInsertion(buffer->point_line, index, buffer->point_line, buffer->point_index);
    SetLineChanged(buffer->point_line);
}

void InsertString(std::string_view text)
{
    // Line breaks are dropped; the rest is checked as a whole first, so
    // a string that does not fit changes nothing.
    std::string kept;
    for (char c : text)
        if (c != '\n')
            kept.push_back(c);
    InsertRun(kept.data(), kept.size());
}

// A UTF-8 character typed: repeat_count copies of it, in place of as
// many characters when over-write is on, as a printing key's would be.
void InsertTypedCharacter(const char* bytes)
{
    int32_t count = repeat_count;
    repeat_count = 1;
    if (count <= 0)
        return;
    std::string copies;
    for (int32_t i = 0; i < count; i++)
        copies += bytes;
    if (current_modes.over_write != 0) {
        Buffer* buffer = current_buffer;
        int at = buffer->point_index;
        int end = at;
        for (int32_t i = 0; i < count && size_t(end) < line_buffer_length; i++)
            end += CharacterBytes(line_buffer, size_t(end));
        if (end > at)
            DeleteBetween(buffer->point_line, at, buffer->point_line, end);
    }
    InsertRun(copies.data(), copies.size());
}

namespace {
const bool typed_characters_inserted = (insert_typed_character = InsertTypedCharacter, true);
}  // namespace

void CopyIndentation(const char* text)
{
    // Copied out first: text may be the working line itself.
    std::string indentation(text, std::strspn(text, " \t"));
    InsertRun(indentation.data(), indentation.size());
}

void InsertNewline()
{
    int32_t count = repeat_count;
    repeat_count = 1;
    if (count <= 0)
        return;
    Buffer* buffer = current_buffer;
    Position start = GetPoint();

    // At the start of a line the breaks go at the end of the line above,
    // so the line that held the point keeps its record and its marks.
    bool stepped_back = false;
    if (buffer->point_index == 0 && buffer->point_line != buffer->first_line) {
        BackwardChar();
        stepped_back = true;
    }

    std::string tail(WorkingLine().substr(size_t(buffer->point_index)));
    SetModified(buffer);

    // The new lines share one stored empty text; texts are never changed
    // in place, so sharing is safe and costs the swap file one unit.
    SwapAddress empty = StoreText("");
    PendingChain run;
    run.first = NewRunLine(empty);
    Line* last = run.first;
    for (int32_t i = 1; i < count; ++i)
        last = AppendRunLine(last, empty);

    CutWorkingLine(size_t(buffer->point_index));
    SetLineText(buffer->point_line, WorkingLine());
    InsertLines(buffer, buffer->point_line, run.first, last, count);
    run.first = nullptr;

    // The tail reaches the new line's stored text only when line_buffer
    // is written back, which the SetModified below makes sure of.
    buffer->point_line = last;
    buffer->point_index = 0;
    SetWorkingLine(tail);

    if (stepped_back)
        ForwardChar();
    SetModified(buffer);
    AdjustMarksForInsertion(start.line, start.index, buffer->point_line, buffer->point_index);
}

void CopyWithLimit(std::string& destination, int at, std::string_view source)
{
    // Checked before copying, so destination is never left half written.
    if (!CopyFits(at, source.size()))
        AbortWithReload("line too long");
    destination.resize(size_t(at));
    destination += source;
}

// An index into text, kept inside it.
static size_t Within(int index, const std::string& text)
{
    if (index < 0)
        return 0;
    return static_cast<size_t>(index) < text.size() ? static_cast<size_t>(index) : text.size();
}

Position InsertText(Line* from_line, int from_index, Line* to_line, int to_index,
                    Line* at_line, int at_index, Buffer* owner)
{
    static Position end;
    SaveLineBuffer();

    // Gather the three pieces: the head of the target line before at_index,
    // the first source piece, and the target's tail that must follow the
    // inserted text.
    std::string scratch;
    std::string at_text(GetLineText(at_line, scratch));
    std::string head = at_text.substr(0, Within(at_index, at_text));
    std::string tail = at_text.substr(head.size());
    std::string first(GetLineText(from_line, scratch));
    bool one_line = from_line == to_line;
    if (one_line)
        first.resize(Within(to_index, first));
    first.erase(0, Within(from_index, first));

    std::string last;
    if (!one_line) {
        last = GetLineText(to_line, scratch);
        last.resize(Within(to_index, last));
    }
    int start_index = static_cast<int>(head.size());
    int end_index = static_cast<int>(one_line ? head.size() + first.size() : last.size());

    // Both copies are checked before anything is stored, so an insertion
    // that would make a line too long is refused whole.
    if (!CopyFits(start_index, first.size()) || !CopyFits(end_index, tail.size()))
        RefuseTooLong();

    SetModified(current_buffer);

    // Whole lines share their stored texts; they are built as a detached
    // run first and linked in only once all of it exists.
    PendingChain run;
    Line* run_last = nullptr;
    int32_t run_count = 0;
    if (!one_line) {
        for (Line* source = from_line->next;; source = source->next) {
            SwapAddress text = source->text_address & ~SwapAddress(1);
            if (run_last == nullptr)
                run.first = run_last = NewRunLine(text);
            else
                run_last = AppendRunLine(run_last, text);
            run_count++;
            if (source == to_line)
                break;
        }
    }

    SwapAddress first_address;
    SwapAddress last_address = 0;
    if (one_line) {
        first_address = StoreText(head + first + tail);
    } else {
        first_address = StoreText(head + first);
        last_address = StoreText(last + tail);
    }

    // Nothing below can fail: link and give the texts.  A target outside
    // every buffer (a kill-ring entry being built) is a run of its own.
    Line* target = at_line;
    if (owner != nullptr)
        GiveLineText(owner, at_line, first_address);
    else
        GiveRunText(at_line, first_address);
    if (!one_line) {
        GiveRunText(run_last, last_address);
        if (owner != nullptr) {
            InsertLines(owner, at_line, run.first, run_last, run_count);
        } else {
            Line* follower = CutRunAfter(at_line);
            JoinRuns(at_line, run.first);
            JoinRuns(run_last, follower);
        }
        target = run_last;
        run.first = nullptr;
    }

    AdjustMarksForInsertion(at_line, start_index, target, end_index);
    end = Position{target, end_index};
    command_kind = KindYank;
    FetchLineBuffer();
    return end;
}

bool IsBlank(std::string_view text)
{
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

// ---------------------------------------------------------------------
// Commands

void SelfInsert()
{
    InsertChar(last_key);
}

void ReplaceChar()
{
    int32_t count = repeat_count;
    repeat_count = 1;
    for (int32_t i = 0; i < count; ++i) {
        if (size_t(current_buffer->point_index) < line_buffer_length)
            DeleteNextChar();
        InsertChar(last_key);
    }
}

void Newline()
{
    // Two empty lines below the end of a line are reused rather than
    // pushed down: RETURN then walks into space left for typing.
    Buffer* buffer = current_buffer;
    Line* next = buffer->point_line->next;
    if (repeat_count == 1 && size_t(buffer->point_index) >= line_buffer_length && next != nullptr &&
        LineLength(next) == 0 && next->next != nullptr && LineLength(next->next) == 0) {
        MoveToLineStart(next);
        return;
    }
    InsertNewline();
}

void NewlineAndIndent()
{
    // A count of zero or below breaks no line, so no indentation follows.
    if (repeat_count <= 0) {
        repeat_count = 1;
        return;
    }
    InsertNewline();
    Line* above = current_buffer->point_line->previous;
    if (above == nullptr)
        return;
    std::string scratch;
    std::string indentation(GetLineText(above, scratch));
    CopyIndentation(indentation.c_str());
}

void NewlineAndBackup()
{
    {
        Restore keep(repeat_count);  // InsertNewline takes the count
        InsertNewline();
    }
    BackwardChar();
}

namespace {

// The one key C-Q and char-to-octal-insert take.  A paste is none: it
// is refused with the bell and then goes in as a paste; a terminal's
// key is refused whole.  -1 for those and at the end of a command file.
int QuotedKey(const WholeKey& whole)
{
    if (whole.kind == KeyByte)
        return whole.byte;
    if (whole.kind == KeyPaste)
        HoldPaste();
    RequestBell();
    return -1;
}

int ReadQuotedKey(KeyReader reader)
{
    return QuotedKey(ReadWholeKey(reader));
}

}  // namespace

void QuoteChar()
{
    // A UTF-8 character is quoted whole.
    WholeKey whole = ReadWholeKey(key_source);
    if (whole.kind == KeyCharacter) {
        InsertTypedCharacter(whole.character);
        return;
    }
    int key = QuotedKey(whole);
    if (key > 0 || (key == 0 && LinesUnlimited()))
        InsertChar(key);
}

void CharToOctalInsert()
{
    int key = ReadQuotedKey(ReadKey);
    if (key < 0)
        return;
    char text[8];
    std::snprintf(text, sizeof text, "\\%03o", static_cast<unsigned>(key) & 0177u);
    InsertString(text);
}
