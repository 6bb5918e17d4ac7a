// text/change.cpp
// The one door for changes to a buffer's lines.  Every routine here
// finishes its own bookkeeping before it tells the listeners, so a
// listener always sees a buffer whose list, point and marks agree.
#include "text/change.h"

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "text/buffer.h"
#include "text/mark.h"
#include "text/swap_file.h"

namespace {

const ChangeListener* listeners[change_listeners_kept];
int                   listener_count;

void Tell(const TextChange& change)
{
    for (int i = 0; i < listener_count; i++)
        if (listeners[i]->changed != nullptr)
            listeners[i]->changed(change);
}

int StoredLength(Buffer* buffer, Line* line)
{
    if (buffer == current_buffer && line == buffer->point_line)
        return int(line_buffer_length);
    std::string text;
    return int(ReadText(line->text_address, text).size());
}

}  // namespace

void ListenToChanges(const ChangeListener* listener)
{
    for (int i = 0; i < listener_count; i++)
        if (listeners[i] == listener)
            return;
    if (listener_count < change_listeners_kept)
        listeners[listener_count++] = listener;
}

void StopListening(const ChangeListener* listener)
{
    for (int i = 0; i < listener_count; i++) {
        if (listeners[i] == listener) {
            for (int j = i + 1; j < listener_count; j++)
                listeners[j - 1] = listeners[j];
            listener_count--;
            return;
        }
    }
}

void ParkRun(Line* first, uint32_t tag)
{
    SetParkedTag(first, tag);
}

void InsertLines(Buffer* buffer, Line* above, Line* first, Line* last, int32_t count)
{
    // Rows never showed a line new to the buffer, but a run put back by
    // undo may be named by rows of long ago: its flags say draw again.
    for (Line* line = first;; line = line->next) {
        SetLineChanged(line);
        if (line == last)
            break;
    }
    InsertNewLines(buffer, above, first, last, count);
}

void InsertNewLines(Buffer* buffer, Line* above, Line* first, Line* last, int32_t count)
{
    SetParkedTag(first, 0);
    Line* below = above != nullptr ? above->next : buffer->first_line;
    first->previous = above;
    last->next = below;
    if (above != nullptr)
        above->next = first;
    else
        buffer->first_line = first;
    if (below != nullptr)
        below->previous = last;
    else
        buffer->last_line = last;
    Tell(TextChange{buffer, ChangeKind::inserted, above, first, last, count, 0, 0});
}

void RemoveLines(Buffer* buffer, Line* first, Line* last)
{
    Line* above = first->previous;
    Line* below = last->next;
    Line* rest = above != nullptr ? above : below;
    if (rest == nullptr)
        return;  // a buffer keeps a line; BeginBufferText puts the new one in first

    // Which of the lines the point and the marks stand on are in the run:
    // those few are sought in one walk of it, however long it is.
    std::vector<const Line*> standing{buffer->point_line};
    for (Mark* mark = buffer->marks; mark != nullptr; mark = mark->next)
        if (mark->line != nullptr)
            standing.push_back(mark->line);
    std::less<const Line*> before;
    std::sort(standing.begin(), standing.end(), before);
    standing.erase(std::unique(standing.begin(), standing.end()), standing.end());
    std::vector<const Line*> leaving;
    int32_t count = 0;
    for (Line* line = first;; line = line->next) {
        if (leaving.size() < standing.size() && std::binary_search(standing.begin(), standing.end(), line, before))
            leaving.push_back(line);
        count++;
        if (line == last)
            break;
    }
    auto is_leaving = [&](const Line* line) {
        return line != nullptr && std::find(leaving.begin(), leaving.end(), line) != leaving.end();
    };
    // A working line about to leave is stored first: what was typed into
    // it goes with it, and comes back with it.
    bool point_moved = is_leaving(buffer->point_line);
    if (buffer == current_buffer && point_moved)
        SaveLineBuffer();
    for (int i = 0; i < listener_count; i++)
        if (listeners[i]->leaving != nullptr)
            listeners[i]->leaving(buffer, rest, first, last);

    // What stood on the run goes to the line that stays next to it: the
    // end of the one above, or the start of the one below.
    int rest_length = -1;
    auto place = [&](Line*& line, int& index) {
        if (!is_leaving(line))
            return;
        line = rest;
        if (rest == below) {
            index = 0;
            return;
        }
        if (rest_length < 0)
            rest_length = StoredLength(buffer, rest);
        if (index > rest_length)
            index = rest_length;
    };
    for (Mark* mark = buffer->marks; mark != nullptr; mark = mark->next)
        place(mark->line, mark->index);
    place(buffer->point_line, buffer->point_index);

    if (above != nullptr)
        above->next = below;
    else
        buffer->first_line = below;
    if (below != nullptr)
        below->previous = above;
    else
        buffer->last_line = above;
    first->previous = nullptr;
    last->next = nullptr;
    if (point_moved && buffer == current_buffer)
        FetchLineBuffer();

    Tell(TextChange{buffer, ChangeKind::removed, above, first, last, count, 0, 0});
    if (!Parked(first))
        FreeLines(first, last);
}

void GiveLineText(Buffer* buffer, Line* line, SwapAddress text)
{
    SwapAddress old_text = line->text_address & ~SwapAddress(1);
    line->text_address = text | 1;
    if (old_text != (text & ~SwapAddress(1)))
        Tell(TextChange{buffer, ChangeKind::text, line, nullptr, nullptr, 0, old_text, text & ~SwapAddress(1)});
}

void SetLineText(Line* line, std::string_view text)
{
    GiveLineText(current_buffer, line, StoreText(text));
}

void SetLineTextOf(Buffer* buffer, Line* line, const char* text, size_t length)
{
    GiveLineText(buffer, line, StoreTextOfLength(text, length));
}

void BeginBufferText(Buffer* buffer)
{
    bool fresh = buffer->first_line == nullptr;
    Line* line = NewRunLine(StoreText(""));
    if (fresh) {
        buffer->first_line = buffer->last_line = buffer->point_line = line;
    } else {
        InsertLines(buffer, nullptr, line, line, 1);
        RemoveLines(buffer, line->next, buffer->last_line);
    }
    buffer->point_line = line;
    buffer->point_index = 0;
    SetAllMarks(buffer, line, 0);
    if (buffer == current_buffer)
        FetchLineBuffer();
    for (int i = 0; i < listener_count; i++)
        if (listeners[i]->begun != nullptr)
            listeners[i]->begun(buffer);
}

void TellModified(Buffer* buffer)
{
    for (int i = 0; i < listener_count; i++)
        if (listeners[i]->modified != nullptr)
            listeners[i]->modified(buffer);
}

void TellUnmodified(Buffer* buffer)
{
    for (int i = 0; i < listener_count; i++)
        if (listeners[i]->unmodified != nullptr)
            listeners[i]->unmodified(buffer);
}

void TellDropped(Buffer* buffer)
{
    for (int i = 0; i < listener_count; i++)
        if (listeners[i]->dropped != nullptr)
            listeners[i]->dropped(buffer);
}

void TellRead(Buffer* buffer)
{
    for (int i = 0; i < listener_count; i++)
        if (listeners[i]->read != nullptr)
            listeners[i]->read(buffer);
}

// ---------------------------------------------------------------------
// Detached runs

Line* NewRunLine(SwapAddress text)
{
    Line* line = AllocateLine();
    line->previous = nullptr;
    line->next = nullptr;
    line->text_address = text | 1;
    return line;
}

Line* AppendRunLine(Line* last, SwapAddress text)
{
    Line* line = NewLineAfter(nullptr, last);
    line->text_address = text | 1;
    return line;
}

void GiveRunText(Line* line, SwapAddress text)
{
    line->text_address = text | 1;
}

void JoinRuns(Line* last, Line* first)
{
    last->next = first;
    if (first != nullptr)
        first->previous = last;
}

Line* CutRunAfter(Line* line)
{
    Line* rest = line->next;
    line->next = nullptr;
    if (rest != nullptr)
        rest->previous = nullptr;
    return rest;
}
