// edit/kill.cpp
// Taking text out of the current buffer: plain deletion, which throws it
// away, and killing, which keeps it in a ring of ten entries for yank.
//
// A kill-buffer entry is a chain of Line records linked by next alone.
// Killing moves the removed records into the entry as they are, so a
// large kill rewrites only the texts of its two end lines.  Consecutive
// kills merge into one entry; every length is checked before the first
// line is cut, so a kill that cannot merge is refused whole and no
// killed text is ever dropped.

#include "edit/kill.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "core/commands.h"
#include "core/definitions.h"
#include "display/window.h"
#include "edit/insert.h"
#include "edit/motion.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"
#include "text/change.h"
#include "text/scope.h"
#include "text/swap_file.h"

Line* kill_ring[kill_ring_size];
int   kill_index;

// The ring empty.  Its entries are line records, which go back with
// the line blocks.
void ResetKillRing()
{
    for (Line*& entry : kill_ring)
        entry = nullptr;
    kill_index = 0;
}

// ---------------------------------------------------------------------
// Deleting

// The text of a line from index on, the point line as line_buffer has it.
static std::string TextFrom(Line* line, int index)
{
    std::string scratch;
    std::string text(GetLineText(line, scratch));
    return index < static_cast<int>(text.size()) ? text.substr(static_cast<size_t>(index)) : std::string();
}

// The text of a line before index.
static std::string TextBefore(Line* line, int index)
{
    std::string scratch;
    std::string text(GetLineText(line, scratch));
    if (index < static_cast<int>(text.size()))
        text.resize(static_cast<size_t>(index));
    return text;
}

// Joining what follows index2 onto line1 at index1 must stay within the
// limit for copied text; refused with the point at the start of the range.
static void CheckJoinFits(Line* line1, int index1, Line* line2, int index2)
{
    if (line1 == line2)
        return;
    if (!CopyFits(index1, TextFrom(line2, index2).size())) {
        MovePointTo(line1, index1);
        RefuseTooLong();
    }
}

void DeleteBetween(Line* line1, int index1, Line* line2, int index2)
{
    Buffer* buffer = current_buffer;
    if (line1 == line2) {
        if (buffer->point_line != line1)
            MovePointTo(line1, index1);
        buffer->point_index = index1;
        if (index1 >= index2)
            return;
        SetModified(buffer);
        size_t end = std::min(size_t(index2), line_buffer_length);
        std::memmove(line_buffer + index1, line_buffer + end, line_buffer_length - end + 1);
        line_buffer_length -= end - size_t(index1);
        AdjustMarksForDeletion(line1, index1, line2, index2);
        SetLineChanged(line1);
        return;
    }

    std::string tail = TextFrom(line2, index2);
    CheckJoinFits(line1, index1, line2, index2);
    MovePointTo(line1, index1);
    // Recorded only now: moving off line2 may have written it back and
    // cleared the count, and the join below must not go unrecorded.
    SetModified(buffer);
    if (!CopyFits(index1, tail.size()))
        AbortWithReload("line too long");
    GrowLineBuffer(size_t(index1) + tail.size());
    std::memcpy(line_buffer + index1, tail.c_str(), tail.size() + 1);
    line_buffer_length = size_t(index1) + tail.size();
    AdjustMarksForDeletion(line1, index1, line2, index2);
    SetLineChanged(line1);
}

void UnlinkLines(Line* line1, Line* line2)
{
    if (line1 == line2)
        return;
    RemoveLines(current_buffer, line1->next, line2);
}

void DeleteChars(bool forwards)
{
    Position from = GetPoint();
    if (forwards)
        ForwardChar();
    else
        BackwardChar();
    Position to = GetPoint();
    if (from.line == to.line && from.index == to.index)
        return;
    if (!forwards)
        std::swap(from, to);
    DeleteBetween(from.line, from.index, to.line, to.index);
    UnlinkLines(from.line, to.line);
}

// ---------------------------------------------------------------------
// Cutting and the ring

// Orders a range and ends the command with the bell alone when it is
// empty or not in the current buffer: no message, so the message line
// keeps what it shows.
static void OrderRange(Line*& line1, int& index1, Line*& line2, int& index2)
{
    if (line1 == nullptr || line2 == nullptr)
        AbortCommand(nullptr);
    if (OrderPositions(line1, index1, line2, index2) < 0)
        AbortCommand(nullptr);
    if (line1 == line2 && index1 == index2)
        AbortCommand(nullptr);
}

Line* CutRange(Line* line1, int index1, Line* line2, int index2)
{
    OrderRange(line1, index1, line2, index2);
    CheckJoinFits(line1, index1, line2, index2);
    Buffer* buffer = current_buffer;
    if (buffer->point_line != line1 && buffer->point_line != line2)
        MovePointTo(line1, index1);

    // Both end texts are stored before the buffer changes, so a full swap
    // file ends the command with the text still in place.
    bool one_line = line1 == line2;
    std::string first = TextFrom(line1, index1);
    if (one_line)
        first.resize(static_cast<size_t>(index2 - index1));
    SwapAddress first_address = StoreText(first);
    SwapAddress last_address = one_line ? 0 : StoreText(TextBefore(line2, index2));

    // The entry is a copy: the lines that leave the buffer stay with the
    // undo journal, which puts these very records back.
    PendingChain entry;
    entry.first = NewRunLine(first_address);
    if (!one_line) {
        Line* tail = entry.first;
        for (Line* inner = line1->next; inner != line2; inner = inner->next)
            tail = AppendRunLine(tail, inner->text_address & ~SwapAddress(1));
        AppendRunLine(tail, last_address);
    }

    DeleteBetween(line1, index1, line2, index2);
    UnlinkLines(line1, line2);
    Line* cut = entry.first;
    entry.first = nullptr;
    return cut;
}

static void NewEntry(Line* entry)
{
    kill_index = (kill_index + 1) % kill_ring_size;
    FreeChain(kill_ring[kill_index]);
    kill_ring[kill_index] = entry;
}

void KillRange(Line* line1, int index1, Line* line2, int index2, bool prepend)
{
    OrderRange(line1, index1, line2, index2);

    // Yank copies an entry's first line into a line, and copied text
    // stops at the copy limit: a first line longer than that (a typed
    // line of the full 511 killed whole) could never come back, so the
    // kill is refused and the text stays in the buffer.
    {
        std::string piece = TextFrom(line1, index1);
        if (line1 == line2)
            piece.resize(std::min(piece.size(), static_cast<size_t>(index2 - index1)));
        if (!CopyFits(0, piece.size()))
            RefuseTooLong();
    }

    // A merge joins one line of the current entry with one end of the new
    // text.  The joined text is checked and stored before anything is cut
    // or moved, so a refused kill leaves everything where it was.
    Line* current = kill_ring[kill_index];
    bool merge = last_command_kind == KindKill && current != nullptr;
    Line* joined_line = nullptr;
    SwapAddress joined_address = 0;
    if (merge) {
        bool one_line = line1 == line2;
        std::string scratch;
        std::string joined;
        if (!prepend) {
            joined_line = LastOfChain(current);
            joined = GetLineText(joined_line, scratch);
            std::string piece = TextFrom(line1, index1);
            if (one_line)
                piece.resize(static_cast<size_t>(index2 - index1));
            if (!CopyFits(static_cast<int>(joined.size()), piece.size()))
                RefuseTooLong();
            joined += piece;
        } else {
            joined = TextBefore(line2, index2);
            if (one_line)
                joined.erase(0, std::min(joined.size(), static_cast<size_t>(index1)));
            std::string rest(GetLineText(current, scratch));
            if (!CopyFits(static_cast<int>(joined.size()), rest.size()))
                RefuseTooLong();
            joined += rest;
        }
        joined_address = StoreText(joined);
    }

    MovePointTo(line1, index1);
    Line* entry = CutRange(line1, index1, line2, index2);
    command_kind = KindKill;
    if (!merge) {
        NewEntry(entry);
        return;
    }
    if (!prepend) {
        // The new text's first line joins the entry's last; its other
        // lines follow.
        GiveRunText(joined_line, joined_address);
        JoinRuns(joined_line, CutRunAfter(entry));
        FreeLine(entry);
        return;
    }
    // The entry's first line joins the new text's last, and the new text
    // goes in front.
    Line* last = LastOfChain(entry);
    GiveRunText(last, joined_address);
    JoinRuns(last, CutRunAfter(current));
    FreeLine(current);
    kill_ring[kill_index] = entry;
}

// ---------------------------------------------------------------------
// Deletion commands

void DeleteNextChar()
{
    DeleteChars(true);
}

void DeletePreviousChar()
{
    DeleteChars(false);
}

static bool IsBlankChar(char ch)
{
    return ch == ' ' || ch == '\t';
}

void DeleteWhiteSpace()
{
    // The blanks on both sides of the point go; a count would otherwise
    // reach past them into the text.
    repeat_count = 1;
    Buffer* buffer = current_buffer;
    Line* line = buffer->point_line;
    int index = buffer->point_index;
    int end = index;
    while (IsBlankChar(line_buffer[end]))
        ++end;
    if (end > index)
        DeleteBetween(line, index, line, end);
    int start = index;
    while (start > 0 && IsBlankChar(line_buffer[start - 1]))
        --start;
    if (start < index)
        DeleteBetween(line, start, line, index);
}

void DeleteBlankLinesAroundPoint()
{
    repeat_count = 1;
    Buffer* buffer = current_buffer;
    if (!IsBlank(WorkingLine()) && size_t(buffer->point_index) < line_buffer_length)
        return;
    while (IsBlank(WorkingLine()) && buffer->point_line->previous != nullptr)
        MoveToLineStart(buffer->point_line->previous);
    EndOfLine();
    DeleteWhiteSpace();
    NextLine();
    // From the start of the line: arriving at the goal column, the last
    // delete-white-space would take the blanks in the middle of a text
    // line that directly follows, where only its leading blanks must go.
    BeginningOfLine();
    while (IsBlank(WorkingLine())) {
        if (buffer->point_line->next == nullptr && size_t(buffer->point_index) >= line_buffer_length)
            break;
        DeleteWhiteSpace();
        repeat_count = 1;
        DeleteNextChar();
    }
    DeleteWhiteSpace();
    // The next-line above is part of this command, not a line motion the
    // next C-N should continue from.
    command_kind = KindOther;
}

// ---------------------------------------------------------------------
// Kill commands

void DeleteToKillbuffer()
{
    Mark* mark = CurrentMark();
    Buffer* buffer = current_buffer;
    KillRange(mark->line, mark->index, buffer->point_line, buffer->point_index, false);
}

void KillToEndOfLine()
{
    Buffer* buffer = current_buffer;
    Line* line = buffer->point_line;
    int index = buffer->point_index;
    int length = static_cast<int>(line_buffer_length);
    Line* end_line = line;
    int end_index = length;
    if (argument_given) {
        // Argument n kills through n line breaks.
        Line* target = LinesForward(line, repeat_count);
        if (target != line) {
            end_line = target;
            end_index = 0;
        }
    } else if (index >= length) {
        if (line->next == nullptr)
            AbortCommand(nullptr);
        end_line = line->next;
        end_index = 0;
    }
    KillRange(line, index, end_line, end_index, false);
}

void DeleteNextWord()
{
    Position from = GetPoint();
    ForwardWord();
    Position to = GetPoint();
    KillRange(from.line, from.index, to.line, to.index, false);
}

void DeletePreviousWord()
{
    Position from = GetPoint();
    BackwardWord();
    Position to = GetPoint();
    KillRange(to.line, to.index, from.line, from.index, true);
}

void CopyRegion()
{
    Buffer* buffer = current_buffer;
    // Copying marks the buffer modified on its way, though no text of it
    // changes, so the flag is put back however the copy ends.
    Restore keep(buffer->modified);
    Mark* mark = CurrentMark();
    if (mark->line == buffer->point_line && mark->index == buffer->point_index)
        AbortCommand(nullptr);

    Line* line1 = mark->line;
    int index1 = mark->index;
    Line* line2 = buffer->point_line;
    int index2 = buffer->point_index;
    int order = OrderPositions(line1, index1, line2, index2);
    // The entry's first line is copied text: one past the copy limit (a
    // typed line of 511 from its start) is refused before a slot is
    // taken, so the ring keeps every entry it had.
    if (order >= 0) {
        std::string first = TextFrom(line1, index1);
        if (line1 == line2)
            first.resize(std::min(first.size(), static_cast<size_t>(index2 - index1)));
        if (!CopyFits(0, first.size()))
            RefuseTooLong();
    }

    // The entry is built aside and takes its slot only once the copy is
    // whole: running out of line records or of swap file room on the
    // way leaves the ring as it was, the oldest kill included.
    SwapAddress empty = StoreText("");
    PendingChain entry;
    entry.first = NewRunLine(empty);
    if (order >= 0)
        InsertText(line1, index1, line2, index2, entry.first, 0, nullptr);
    NewEntry(entry.first);
    entry.first = nullptr;
}

// ---------------------------------------------------------------------
// Yank

// Inserts a ring entry at point; returns where it ends.
static Position InsertEntry(Line* entry)
{
    Buffer* buffer = current_buffer;
    SaveLineBuffer();
    command_kind = KindYank;
    Line* last = LastOfChain(entry);
    return InsertText(entry, 0, last, LineLength(last), buffer->point_line, buffer->point_index, buffer);
}

void Yank()
{
    Line* entry = kill_ring[kill_index];
    if (entry == nullptr)
        AbortCommand("Nothing to yank!");
    Position end = InsertEntry(entry);
    // The mark is always pushed here, argument or not: yank-pop takes the
    // mark as the start of what was yanked and throws that text away.
    PushMarkAtPoint();
    MovePoint(end);
}

// Whether an entry put between the text before (line1, index1) and the
// text after (line2, index2) keeps every line within the copy limit.
static bool EntryFits(Line* entry, Line* line1, int index1, Line* line2, int index2)
{
    size_t head = TextBefore(line1, index1).size();
    size_t tail = TextFrom(line2, index2).size();
    Line* last = LastOfChain(entry);
    size_t first = static_cast<size_t>(LineLength(entry));
    if (entry == last)
        return CopyFits(static_cast<int>(head), first) && CopyFits(static_cast<int>(head + first), tail);
    return CopyFits(static_cast<int>(head), first) && CopyFits(LineLength(last), tail);
}

void YankPop()
{
    Mark* mark = CurrentMark();
    if (last_command_kind != KindYank)
        AbortCommand("Yank something first!");
    Buffer* buffer = current_buffer;

    int slot = kill_index;
    for (int tries = 0; tries < kill_ring_size; ++tries) {
        slot = (slot + kill_ring_size - 1) % kill_ring_size;
        if (kill_ring[slot] != nullptr)
            break;
    }
    Line* entry = kill_ring[slot];

    // The older entry must fit where the yanked text is before that text
    // goes, so a refusal leaves the buffer and the ring as they were.
    Line* line1 = mark->line;
    int index1 = mark->index;
    Line* line2 = buffer->point_line;
    int index2 = buffer->point_index;
    if (OrderPositions(line1, index1, line2, index2) >= 0 && entry != nullptr &&
        !EntryFits(entry, line1, index1, line2, index2))
        RefuseTooLong();

    FreeChain(CutRange(mark->line, mark->index, buffer->point_line, buffer->point_index));
    kill_index = slot;
    command_kind = KindYank;
    if (entry == nullptr)
        return;
    Position end = InsertEntry(entry);
    SetMark(mark, buffer->point_line, buffer->point_index);
    MovePoint(end);
}
