// text/mark.cpp
// Marks, the ring of sixteen that the user sets and pops, and the two
// routines that keep every mark of the current buffer on its text after
// an insertion or a deletion.  Ring marks and the temporary marks of
// other commands are all on the buffer's list; the ring only points
// into it.
#include "text/mark.h"

#include "core/commands.h"
#include "core/definitions.h"
#include "display/message.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/position.h"

namespace {

int NextSlot(int slot)
{
    return (slot + 1) % mark_ring_size;
}

int PreviousSlot(int slot)
{
    return (slot + mark_ring_size - 1) % mark_ring_size;
}

}  // namespace

Mark* NewMark(Buffer* buffer, Line* line, int index)
{
    auto* mark = static_cast<Mark*>(AllocateMemory(sizeof(Mark)));
    mark->line = line;
    mark->index = index;
    mark->next = buffer->marks;
    buffer->marks = mark;
    return mark;
}

Mark* NewMark(Line* line, int index)
{
    return NewMark(current_buffer, line, index);
}

void DeleteMark(Buffer* buffer, Mark* mark)
{
    Mark** link = &buffer->marks;
    while (*link != nullptr && *link != mark)
        link = &(*link)->next;
    if (*link == nullptr)
        AbortCommand("Trying to delete unknown mark!");
    *link = mark->next;
    // A ring slot must never point at a released record.
    for (Mark*& slot : buffer->mark_ring) {
        if (slot == mark)
            slot = nullptr;
    }
    ReleaseMemory(mark);
}

void DeleteMark(Mark* mark)
{
    DeleteMark(current_buffer, mark);
}

void DeleteAllMarks(Buffer* buffer)
{
    while (buffer->marks != nullptr) {
        Mark* next = buffer->marks->next;
        ReleaseMemory(buffer->marks);
        buffer->marks = next;
    }
    for (Mark*& slot : buffer->mark_ring)
        slot = nullptr;
    buffer->mark_ring_index = 0;
}

void SetMark(Mark* mark, Line* line, int index)
{
    mark->line = line;
    mark->index = index;
}

void SetAllMarks(Buffer* buffer, Line* line, int index)
{
    for (Mark* mark = buffer->marks; mark != nullptr; mark = mark->next)
        SetMark(mark, line, index);
}

Mark* CurrentMark()
{
    Mark* mark = current_buffer->mark_ring[current_buffer->mark_ring_index];
    if (mark == nullptr)
        AbortCommand("No mark");
    return mark;
}

void GoToMark(Mark* mark)
{
    if (mark != nullptr)
        MovePoint(Position{mark->line, mark->index});
}

// A slot that already holds a mark gets it moved, so the ring never
// holds more than sixteen records.
void PushMarkAtPoint()
{
    Buffer* buffer = current_buffer;
    int slot = NextSlot(buffer->mark_ring_index);
    if (buffer->mark_ring[slot] == nullptr)
        buffer->mark_ring[slot] = NewMark(buffer, buffer->point_line, buffer->point_index);
    else
        SetMark(buffer->mark_ring[slot], buffer->point_line, buffer->point_index);
    buffer->mark_ring_index = slot;
    Message("Point pushed");
}

void SetMarkCommand()
{
    if (argument_given) {
        PopMark();
        return;
    }
    PushMarkAtPoint();
}

void ExchangePointAndMark()
{
    Mark* mark = CurrentMark();
    Position point = GetPoint();
    GoToMark(mark);
    SetMark(mark, point.line, point.index);
}

// Popping walks the ring from the newest mark backwards; the place left
// behind goes to the far end, so repeated pops cycle through every
// remembered position and back to where they started.
void PopMark()
{
    Buffer* buffer = current_buffer;
    int slot = buffer->mark_ring_index;
    Mark* mark = buffer->mark_ring[slot];
    if (mark == nullptr)
        return;
    if (buffer->mark_ring[NextSlot(slot)] != nullptr) {
        ExchangePointAndMark();
    } else {
        // The slot after the current one is empty, so this search
        // ends at the latest there.
        int empty = PreviousSlot(slot);
        while (buffer->mark_ring[empty] != nullptr)
            empty = PreviousSlot(empty);
        buffer->mark_ring[empty] = NewMark(buffer, buffer->point_line, buffer->point_index);
        GoToMark(mark);
        DeleteMark(buffer, mark);
        buffer->mark_ring[slot] = nullptr;
    }
    buffer->mark_ring_index = PreviousSlot(slot);
}

void AdjustMarksForInsertion(Line* line1, int index1, Line* line2, int index2)
{
    for (Mark* mark = current_buffer->marks; mark != nullptr; mark = mark->next) {
        if (mark->line == line1 && mark->index > index1) {
            mark->line = line2;
            mark->index += index2 - index1;
        }
    }
}

void AdjustMarksForDeletion(Line* line1, int index1, Line* line2, int index2)
{
    Mark* marks = current_buffer->marks;
    if (marks == nullptr)
        return;

    // Select first, then move: a mark moved onto line1 must not be
    // taken for one that was there.
    Line* after = line2->next;
    for (Line* line = line1; line != nullptr && line != after; line = line->next) {
        for (Mark* mark = marks; mark != nullptr; mark = mark->next) {
            if (mark->line == line)
                mark->selected = true;
        }
    }

    for (Mark* mark = marks; mark != nullptr; mark = mark->next) {
        if (!mark->selected)
            continue;
        mark->selected = false;
        if (mark->line == line1 && mark->index < index1)
            continue;
        if (line1 == line2) {
            mark->index = mark->index <= index2 ? index1 : mark->index - (index2 - index1);
        } else {
            mark->index = mark->line == line2 && mark->index > index2 ? mark->index - index2 + index1 : index1;
            mark->line = line1;
        }
    }
}
