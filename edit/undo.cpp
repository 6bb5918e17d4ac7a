// edit/undo.cpp
// The journals of the buffers and the undo command.  The door for text
// changes tells the journal each change as it is made; the command loop
// says where a command begins and ends, and everything reported between
// the two, for each buffer, is that buffer's unit.
//
// The working line is the one change that is not reported as it is made:
// typed characters stay in line_buffer until the point leaves the line.
// After a command the working line is compared with its stored text, and
// a difference is the unit's last change, its new text "pending": the
// working line itself.  The pending text is stored only when something
// needs it (the next command that is no typing, an undo, the point
// leaving the line), so a run of typing costs the swap file one line per
// run, not one per key.  While a unit of typing is pending, a key that
// puts one character into the line joins it, up to twenty; the text
// after each twenty is held in memory, not stored, until it is undone.
#include "edit/undo.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/command_loop.h"
#include "core/definitions.h"
#include "files/emergency.h"
#include "text/change.h"
#include "text/encoding.h"
#include "text/line.h"
#include "text/mark.h"
#include "text/scope.h"
#include "text/swap_file.h"

namespace {

constexpr SwapAddress text_bits = ~SwapAddress(1);  // the changed flag is no part of a text

struct Change {
    ChangeKind  kind;
    Line*       line;   // text: the line; inserted, removed: the line above the run
    Line*       first;  // inserted, removed: the run
    Line*       last;
    int32_t     count;
    SwapAddress old_text;  // text; or, held >= 0, the unit's held text of that index
    SwapAddress new_text;
    int16_t     old_held;
    int16_t     new_held;
};

// Where the point and the current mark stood, to be put back.
struct Place {
    Line* point_line = nullptr;
    int   point_index = 0;
    int   mark_slot = -1;  // -1: no mark to put back
    Line* mark_line = nullptr;
    int   mark_index = 0;
};

Place PlaceOf(Buffer* buffer)
{
    Place place;
    place.point_line = buffer->point_line;
    place.point_index = buffer->point_index;
    if (Mark* mark = buffer->mark_ring[buffer->mark_ring_index]) {
        place.mark_slot = buffer->mark_ring_index;
        place.mark_line = mark->line;
        place.mark_index = mark->index;
    }
    return place;
}

struct Unit {
    std::vector<Change>      changes;
    std::vector<std::string> held;     // texts never stored, stored only if undone
    bool                     pending;  // the last change's new text is the working line
    Place                    before;
    uint64_t                 state_before;  // texts are named by states, so
    uint64_t                 state_after;   // the saved one is known again
    uint64_t                 serial;        // age among all buffers' units
    uint32_t                 tag;           // on the runs it keeps (text/change.h)
    size_t                   size;          // what it counts against the cap
    size_t                   kept_lines;    // records of the runs it keeps
    size_t                   held_bytes;
    int                      frame;         // the frame adding to it; closed_unit when closed
};

constexpr int closed_unit = -1;
constexpr int outside_frames = -2;  // changes made between commands

struct History {
    Buffer*          buffer;
    std::deque<Unit> units;
    uint64_t         state;
    uint64_t         saved_state;
    size_t           next_undo;  // in a run of undo: the units before it are left
    bool             saved_pending;
    bool             state_pending;  // an undo set where its change leads
    uint64_t         pending_state;
    bool             undone;  // by this command
};

// Where a command (or a held unit, or a recursive edit's outer command)
// began: its units start from the point and mark it found.
struct Frame {
    int     loop;        // recursive_edit_depth when it began
    bool    held;        // BeginUndoUnit's
    Buffer* buffer;      // the current buffer when it began; null once its start is past
    Place   start;
    bool    opened;      // a unit took a change in this frame
};

// The unit whose last change's new text is the working line.
struct Pending {
    History*    history;  // null: none
    Unit*       unit;
    Line*       line;
    int         count;      // keys typed into it
    bool        mergeable;  // a key typing one character may join it
    bool        snapshot_taken;
    std::string snapshot;   // the working line when this frame began
};

std::vector<std::unique_ptr<History>> histories;
std::vector<Frame>                    frames;
size_t                                memory_used;
uint64_t                              serials;
uint64_t                              states;
uint32_t                              tags;
Pending                               pending;
bool                                  materializing;  // storing the pending text: its own report
bool                                  undo_ran;       // this command was undo
Buffer*                               undo_chain;     // the buffer of the run of undo, if any
bool                                  checking;
long                                  checked;
long                                  mismatches;

void ListenChanged(const TextChange& change);
void CheckChange(const TextChange& change);
void ListenUnmodified(Buffer* buffer);
void ListenRead(Buffer* buffer);
void ListenDropped(Buffer* buffer);

const ChangeListener journal{ListenChanged, nullptr, nullptr, ListenUnmodified, nullptr, ListenRead, ListenDropped};
const bool listening = (ListenToChanges(&journal), true);

// Kept up to date as changes come, so adding one costs the same however
// many the unit holds.
size_t UnitSize(const Unit& unit)
{
    return sizeof(Unit) + unit.changes.capacity() * sizeof(Change) + unit.held_bytes + unit.kept_lines * sizeof(Line);
}

History* Find(Buffer* buffer)
{
    for (auto& history : histories)
        if (history->buffer == buffer)
            return history.get();
    return nullptr;
}

void ForgetPending()
{
    pending.history = nullptr;
    pending.unit = nullptr;
    pending.snapshot_taken = false;
}

// The runs a unit keeps go back to the free list: no newer unit names
// them, for units go oldest first.
void FreeKept(Unit& unit)
{
    for (const Change& change : unit.changes)
        if (change.kind == ChangeKind::removed && ParkedBy(change.first, unit.tag))
            FreeChain(change.first);
}

void DropOldest(History& history)
{
    Unit& unit = history.units.front();
    if (pending.unit == &unit)
        ForgetPending();
    memory_used -= unit.size;
    FreeKept(unit);
    history.units.pop_front();
    if (history.next_undo > 0)
        history.next_undo--;
}

void DropUnits(History& history)
{
    while (!history.units.empty())
        DropOldest(history);
    history.next_undo = 0;
}

// Nothing to undo, and the text as it is now is the file's.  A command
// still running (a file of commands that read a file) may go on changing
// the text: what it changes from now on starts where the buffer is, not
// where the command found it, on lines that may have gone.
void StartAfresh(History& history)
{
    for (Frame& frame : frames)
        if (frame.buffer == history.buffer)
            frame.buffer = nullptr;
    DropUnits(history);
    history.state = ++states;
    history.saved_state = history.state;
    history.saved_pending = false;
    history.state_pending = false;
    history.undone = false;
    if (undo_chain == history.buffer)
        undo_chain = nullptr;
}

History& Make(Buffer* buffer)
{
    histories.push_back(std::make_unique<History>());
    History& history = *histories.back();
    history.buffer = buffer;
    StartAfresh(history);
    // A buffer that is already modified has no state its file is known
    // to hold.
    if (buffer->modified)
        history.saved_state = 0;
    return history;
}

History& HistoryOf(Buffer* buffer)
{
    History* history = Find(buffer);
    return history != nullptr ? *history : Make(buffer);
}

// The last 1,000 units of each buffer, and past the cap the oldest of
// all buffers go first.  The unit being added to is never dropped.
void KeepWithinLimits(History& added)
{
    while (added.units.size() > size_t(undo_units_kept))
        DropOldest(added);
    while (memory_used > undo_memory_cap) {
        History* oldest = nullptr;
        for (auto& history : histories)
            if (!history->units.empty() && history->units.front().frame == closed_unit &&
                (oldest == nullptr || history->units.front().serial < oldest->units.front().serial))
                oldest = history.get();
        if (oldest == nullptr)
            break;
        DropOldest(*oldest);
    }
}

void CloseUnit(History& history, Unit& unit)
{
    unit.frame = closed_unit;
    unit.state_before = history.state;
    unit.state_after = history.state_pending ? history.pending_state : ++states;
    history.state = unit.state_after;
    history.state_pending = false;
    memory_used -= unit.size;
    unit.changes.shrink_to_fit();
    unit.size = UnitSize(unit);
    memory_used += unit.size;
    KeepWithinLimits(history);
}

int CurrentFrame()
{
    return int(frames.size()) - 1;
}

// The unit that takes a change of the buffer now, opened if need be.
Unit& OpenUnit(History& history)
{
    int frame = frames.empty() ? outside_frames : CurrentFrame();
    if (!history.units.empty() && history.units.back().frame == frame)
        return history.units.back();
    Buffer* buffer = history.buffer;
    Unit unit{};
    unit.frame = frame;
    Frame* start = frame >= 0 ? &frames[size_t(frame)] : nullptr;
    unit.before = start != nullptr && start->buffer == buffer ? start->start : PlaceOf(buffer);
    unit.serial = ++serials;
    if (++tags == 0)
        tags = 1;
    unit.tag = tags;
    if (start != nullptr)
        start->opened = true;
    history.units.push_back(std::move(unit));
    Unit& added = history.units.back();
    added.size = UnitSize(added);
    memory_used += added.size;
    return added;
}

int16_t Hold(Unit& unit, const std::string& text)
{
    unit.held.push_back(text);
    unit.held_bytes += unit.held.back().capacity();
    return int16_t(unit.held.size() - 1);
}

void Append(Unit& unit, const Change& change)
{
    memory_used -= unit.size;
    unit.changes.push_back(change);
    if (change.kind == ChangeKind::removed) {
        ParkRun(change.first, unit.tag);
        unit.kept_lines += size_t(change.count);
    }
    unit.size = UnitSize(unit);
    memory_used += unit.size;
}

// The working line of the buffer differs from its stored text.
bool WorkingLineDiffers(Buffer* buffer)
{
    if (buffer != current_buffer || buffer == nullptr || buffer->point_line == nullptr)
        return false;
    std::string stored;
    return ReadText(buffer->point_line->text_address, stored) != WorkingLine();
}

// The pending unit ends with the working line as it was when the
// command began, held in memory.
void HoldPending()
{
    Unit& unit = *pending.unit;
    unit.changes.back().new_held = Hold(unit, pending.snapshot);
    unit.pending = false;
    memory_used -= unit.size;
    unit.size = UnitSize(unit);
    memory_used += unit.size;
}

// A point that left the pending line without storing it left a working
// line that was its stored text.  Left by the command that made the
// change, that text is where the change leads; left by a later command,
// which may have changed the line back on the way, the change leads to
// the line as that command found it, and the later command's own change
// leads from there to the stored text.
void SettleMovedPending()
{
    if (pending.history == nullptr)
        return;
    Buffer* buffer = pending.history->buffer;
    if (buffer == current_buffer && buffer->point_line == pending.line)
        return;
    SwapAddress stored = pending.line->text_address & text_bits;
    std::string text;
    if (!pending.snapshot_taken || pending.snapshot == ReadText(stored, text)) {
        pending.unit->changes.back().new_text = stored;
        pending.unit->pending = false;
        ForgetPending();
        return;
    }
    HoldPending();
    History& history = *pending.history;
    Line* line = pending.line;
    std::string found = pending.snapshot;
    ForgetPending();
    Unit& unit = OpenUnit(history);
    Change record{ChangeKind::text, line, nullptr, nullptr, 0, 0, stored, Hold(unit, found), -1};
    Append(unit, record);
}

// The pending text stored, as the text the pending unit's change leads to.
void StorePending()
{
    SettleMovedPending();
    if (pending.history == nullptr)
        return;
    Buffer* buffer = pending.history->buffer;
    if (buffer == current_buffer && buffer->point_line == pending.line) {
        Restore storing(materializing, true);
        SaveLineBuffer();
    }
    if (pending.history != nullptr) {
        pending.unit->changes.back().new_text = pending.line->text_address & text_bits;
        pending.unit->pending = false;
        ForgetPending();
    }
}


void ListenChanged(const TextChange& change)
{
    Buffer* buffer = change.buffer;
    if (buffer == nullptr || buffer->first_line == nullptr)
        return;
    if (checking)
        CheckChange(change);
    if (!materializing)
        SettleMovedPending();
    History& history = HistoryOf(buffer);
    if (pending.history == &history && change.kind == ChangeKind::text && change.line == pending.line) {
        if (materializing || !pending.snapshot_taken) {
            // The working line stored: the pending change is whole.
            pending.unit->changes.back().new_text = change.new_text;
            pending.unit->pending = false;
            ForgetPending();
            return;
        }
        std::string stored;
        if (pending.snapshot == ReadText(change.new_text, stored)) {
            pending.unit->changes.back().new_text = change.new_text;
            pending.unit->pending = false;
            ForgetPending();
            return;
        }
        // Stored with this command's own edits in it: the pending unit
        // ends as the command found the line (held, for the swap file may
        // take nothing more), and this change starts there.
        HoldPending();
        std::string found = pending.snapshot;
        ForgetPending();
        Unit& unit = OpenUnit(history);
        Change record{change.kind, change.line, nullptr, nullptr, 0, 0, change.new_text, Hold(unit, found), -1};
        Append(unit, record);
        return;
    }
    Unit& unit = OpenUnit(history);
    Change record{change.kind, change.line, change.first, change.last, change.count,
                  change.old_text, change.new_text, -1, -1};
    Append(unit, record);
}

void ListenUnmodified(Buffer* buffer)
{
    if (History* history = Find(buffer)) {
        history->saved_pending = true;
        if (pending.history == history)
            pending.mergeable = false;
    }
}

void ListenRead(Buffer* buffer)
{
    StartUndoHistory(buffer);
}

void ListenDropped(Buffer* buffer)
{
    DropUndoHistory(buffer);
}

// ---------------------------------------------------------------------
// The check

// A copy of the buffer's lines, as the journal believes them: each
// record with its stored text, 0 where the journal holds the text itself
// (the working line, a text kept in memory) and so cannot be compared.
struct Copy {
    std::vector<std::pair<Line*, SwapAddress>> lines;
};
std::vector<std::pair<Buffer*, Copy>> copies;

void Snapshot(Buffer* buffer, Copy& copy)
{
    copy.lines.clear();
    for (Line* line = buffer->first_line; line != nullptr; line = line->next)
        copy.lines.emplace_back(line, line->text_address & text_bits);
}

long IndexOf(const Copy& copy, Line* line)
{
    for (size_t i = 0; i < copy.lines.size(); i++)
        if (copy.lines[i].first == line)
            return long(i);
    return -1;
}

// A change as it is reported, applied to the copy: the run it names is
// whole only now.
bool Apply(Copy& copy, const TextChange& change)
{
    long at = change.line == nullptr ? -1 : IndexOf(copy, change.line);
    if (change.line != nullptr && at < 0)
        return false;
    switch (change.kind) {
    case ChangeKind::text:
        if (copy.lines[size_t(at)].second != 0 && copy.lines[size_t(at)].second != change.old_text)
            return false;
        copy.lines[size_t(at)].second = change.new_text;
        return true;
    case ChangeKind::inserted: {
        std::vector<std::pair<Line*, SwapAddress>> run;
        for (Line* line = change.first;; line = line->next) {
            run.emplace_back(line, line->text_address & text_bits);
            if (line == change.last)
                break;
        }
        copy.lines.insert(copy.lines.begin() + (at + 1), run.begin(), run.end());
        return true;
    }
    case ChangeKind::removed:
        if (size_t(at + 1 + change.count) > copy.lines.size() || copy.lines[size_t(at + 1)].first != change.first)
            return false;
        copy.lines.erase(copy.lines.begin() + (at + 1), copy.lines.begin() + (at + 1 + change.count));
        return true;
    }
    return false;
}

Copy* CopyOf(Buffer* buffer)
{
    for (auto& [owner, kept] : copies)
        if (owner == buffer)
            return &kept;
    return nullptr;
}

bool copy_failed;

void CheckChange(const TextChange& change)
{
    Copy* copy = CopyOf(change.buffer);
    if (copy == nullptr || frames.empty())
        return;
    checked++;
    if (!Apply(*copy, change))
        copy_failed = true;
}

// After each command the copy, every reported change applied, must be
// the buffer's lines as they are.
void CheckUnits()
{
    for (auto& history : histories) {
        Buffer* buffer = history->buffer;
        Copy* copy = CopyOf(buffer);
        if (copy == nullptr) {
            copies.emplace_back(buffer, Copy{});
            copy = &copies.back().second;
        } else {
            Copy now;
            Snapshot(buffer, now);
            bool same = !copy_failed && now.lines.size() == copy->lines.size();
            for (size_t i = 0; i < now.lines.size() && same; i++)
                same = now.lines[i].first == copy->lines[i].first &&
                       (copy->lines[i].second == 0 || copy->lines[i].second == now.lines[i].second);
            if (!same)
                mismatches++;
        }
        Snapshot(buffer, *copy);
        if (pending.history == history.get()) {
            long at = IndexOf(*copy, pending.line);
            if (at >= 0)
                copy->lines[size_t(at)].second = 0;
        }
    }
    copy_failed = false;
}

// ---------------------------------------------------------------------
// Putting a unit back

[[noreturn]] void NoFurtherUndo()
{
    AbortCommand("No further undo information");
}

SwapAddress OldText(Unit& unit, const Change& change)
{
    if (change.old_held < 0)
        return change.old_text;
    // Stored now, the first time it is needed, and kept as stored.
    SwapAddress stored = StoreText(unit.held[size_t(change.old_held)]) & text_bits;
    return stored;
}

int LengthOf(Buffer* buffer, Line* line)
{
    if (buffer == current_buffer && line == buffer->point_line)
        return int(line_buffer_length);
    std::string text;
    return int(ReadText(line->text_address, text).size());
}

void PutBack(History& history, Unit& unit)
{
    Buffer* buffer = history.buffer;
    SetModified(buffer);
    for (size_t i = unit.changes.size(); i-- > 0;) {
        Change& change = unit.changes[i];
        switch (change.kind) {
        case ChangeKind::text:
            GiveLineText(buffer, change.line, OldText(unit, change));
            // The working line is the text just put back, or a line
            // stored later in this undo would take the old working copy.
            if (buffer == current_buffer && change.line == buffer->point_line) {
                FetchLineBuffer();
                line_buffer_changed = 0;
            }
            break;
        case ChangeKind::inserted:
            RemoveLines(buffer, change.first, change.last);
            break;
        case ChangeKind::removed:
            if (change.first->previous != nullptr || !Parked(change.first) ||
                (change.line != nullptr && change.line->next == nullptr && change.line != buffer->last_line)) {
                // The text is not what the unit was made from: nothing of
                // the history can be put back safely any more.
                StartAfresh(history);
                history.saved_state = 0;
                NoFurtherUndo();
            }
            InsertLines(buffer, change.line, change.first, change.last, change.count);
            break;
        }
    }

    // Marks and window points on the lines whose texts changed stay within them.
    for (const Change& change : unit.changes) {
        if (change.kind != ChangeKind::text)
            continue;
        int length = -1;
        for (Mark* mark = buffer->marks; mark != nullptr; mark = mark->next)
            if (mark->line == change.line) {
                if (length < 0)
                    length = LengthOf(buffer, change.line);
                mark->index = std::min(mark->index, length);
            }
    }

    const Place& place = unit.before;
    buffer->point_line = place.point_line;
    if (buffer == current_buffer)
        FetchLineBuffer();
    buffer->point_index = std::min(place.point_index, LengthOf(buffer, place.point_line));
    if (place.mark_slot >= 0 && place.mark_slot < mark_ring_size) {
        Mark* mark = buffer->mark_ring[place.mark_slot];
        if (mark != nullptr && place.mark_line != nullptr) {
            buffer->mark_ring_index = place.mark_slot;
            SetMark(mark, place.mark_line, std::min(place.mark_index, LengthOf(buffer, place.mark_line)));
        }
    }
}

// The text is again what its file holds, as after a save: the flag goes,
// and with it the auto-save copy of the changes since.
void ReturnToSavedText(Buffer* buffer)
{
    SetUnmodified(buffer);
    DiscardAutoSave(buffer);
}

// Whether after is before with one character put in or replaced.
bool OneCharacterApart(std::string_view before, std::string_view after)
{
    size_t a = before.size();
    size_t b = after.size();
    auto continuation = [](char c) { return utf8_text && (static_cast<unsigned char>(c) & 0xc0) == 0x80; };
    // The common ends, each cut back to a character's start, so that the
    // part between them is whole characters on both sides.
    size_t p = 0;
    while (p < a && p < b && before[p] == after[p])
        p++;
    while (p > 0 && ((p < b && continuation(after[p])) || (p < a && continuation(before[p]))))
        p--;
    size_t s = 0;
    while (p + s < a && p + s < b && before[a - 1 - s] == after[b - 1 - s])
        s++;
    while (s > 0 && (continuation(after[b - s]) || continuation(before[a - s])))
        s--;
    size_t removed = a - p - s;
    size_t added = b - p - s;
    if (added == 0 || size_t(CharacterBytes(after.data(), p)) != added)
        return false;
    return removed == 0 || size_t(CharacterBytes(before.data(), p)) == removed;
}

Frame StartFrame(bool held)
{
    Frame frame{};
    frame.loop = recursive_edit_depth;
    frame.held = held;
    Buffer* buffer = current_buffer;
    if (buffer != nullptr && buffer->first_line != nullptr) {
        frame.buffer = buffer;
        frame.start = PlaceOf(buffer);
    }
    return frame;
}

// Every unit still open is closed: those of the frame ending, or of the
// outer command a recursive edit is about to interrupt.
void CloseOpenUnits()
{
    for (auto& history : histories)
        if (!history->units.empty() && history->units.back().frame != closed_unit)
            CloseUnit(*history, history->units.back());
}

void PushFrame(bool held)
{
    // Changes made outside any command (between commands, at start-up)
    // are a unit of their own, and an outer command's so far are one.
    CloseOpenUnits();
    for (Frame& outer : frames)
        outer.buffer = nullptr;  // what they change from now on starts where it is
    frames.push_back(StartFrame(held));
    SettleMovedPending();
    if (pending.history != nullptr) {
        pending.snapshot = WorkingLine();
        pending.snapshot_taken = true;
    }
}

// The end of a frame: the working line's change, if any, becomes the last
// change of the buffer's unit, or joins a run of typing.
void PopFrame()
{
    Frame frame = frames.back();
    // However this ends (a working line that cannot be read), the frame
    // goes and its units close: the next command starts afresh.
    struct Leave {
        ~Leave()
        {
            CloseOpenUnits();
            frames.pop_back();
            pending.snapshot_taken = false;
        }
    } leave;
    Buffer* buffer = current_buffer;
    SettleMovedPending();
    if (pending.history != nullptr && pending.snapshot_taken) {
        bool same_line = buffer == pending.history->buffer && buffer->point_line == pending.line;
        bool untouched = same_line && pending.snapshot == WorkingLine();
        if (untouched && !frame.opened) {
            // Nothing typed: no key joins the run any more.  Its text is
            // stored when something needs it.
            pending.mergeable = false;
        } else if (same_line && !frame.opened && !frame.held && pending.mergeable &&
                   OneCharacterApart(pending.snapshot, WorkingLine())) {
            if (pending.count < undo_typing_unit) {
                pending.count++;
                pending.snapshot_taken = false;
            } else {
                // Twenty typed: the next run starts from the text this one
                // left, still only in memory.
                HoldPending();
                History& history = *pending.history;
                std::string before = pending.snapshot;
                ForgetPending();
                Unit& unit = OpenUnit(history);
                Change record{ChangeKind::text, buffer->point_line, nullptr, nullptr, 0, 0, 0, Hold(unit, before), -1};
                Append(unit, record);
                unit.pending = true;
                pending = Pending{&history, &unit, buffer->point_line, 1, true, false, std::string()};
            }
        } else if (pending.history != nullptr) {
            // Another kind of change: the run ends as the command found it,
            // and the working line's change, if any, is the command's.
            if (untouched) {
                pending.mergeable = false;
            } else {
                HoldPending();
                std::string before = pending.snapshot;
                History& history = *pending.history;
                Line* line = pending.line;
                ForgetPending();
                if (same_line) {
                    Unit& unit = OpenUnit(history);
                    // A key that typed one character starts a run of its own.
                    bool typed = unit.changes.empty() && !frame.held && OneCharacterApart(before, WorkingLine());
                    Change record{ChangeKind::text, line, nullptr, nullptr, 0, 0, 0, Hold(unit, before), -1};
                    Append(unit, record);
                    unit.pending = true;
                    pending = Pending{&history, &unit, line, 1, typed, false, std::string()};
                }
            }
        }
    }
    if (pending.history == nullptr && WorkingLineDiffers(buffer)) {
        History& history = HistoryOf(buffer);
        Unit& unit = OpenUnit(history);
        bool alone = unit.changes.empty();
        Line* line = buffer->point_line;
        SwapAddress old_text = line->text_address & text_bits;
        Change record{ChangeKind::text, line, nullptr, nullptr, 0, old_text, 0, -1, -1};
        Append(unit, record);
        unit.pending = true;
        std::string stored;
        bool typed = alone && !frame.held && OneCharacterApart(ReadText(old_text, stored), WorkingLine());
        pending = Pending{&history, &unit, line, 1, typed, false, std::string()};
    }
}

void EndCommand()
{
    while (!frames.empty() && frames.back().loop >= recursive_edit_depth && !frames.back().held)
        PopFrame();
    for (size_t i = 0; i < histories.size();) {
        History& history = *histories[i];
        if (history.buffer->first_line == nullptr) {
            if (pending.history == &history)
                ForgetPending();
            DropUnits(history);
            histories.erase(histories.begin() + long(i));
            continue;
        }
        if (history.state_pending) {
            history.state = history.pending_state;
            history.state_pending = false;
        }
        if (history.saved_pending) {
            history.saved_state = history.state;
            history.saved_pending = false;
        } else if (history.undone && history.buffer->modified && history.state == history.saved_state) {
            ReturnToSavedText(history.buffer);
            history.saved_pending = false;
        }
        history.undone = false;
        i++;
    }
    if (checking)
        CheckUnits();
}

}  // namespace

// The records the journals keep are in the line blocks, which go with
// them: nothing is given back one by one.
void ResetUndoState()
{
    histories.clear();
    frames.clear();
    copies.clear();
    memory_used = 0;
    serials = 0;
    states = 0;
    tags = 0;
    pending = Pending{};
    materializing = false;
    undo_ran = false;
    undo_chain = nullptr;
    checking = false;
    checked = 0;
    mismatches = 0;
}

// ---------------------------------------------------------------------
// Around each command

void UndoBeforeCommand(int)
{
    undo_ran = false;
    if (!frames.empty() && frames.back().held)
        return;  // a unit held open goes on
    PushFrame(false);
}

void UndoAfterCommand()
{
    if (!frames.empty() && frames.back().held)
        return;
    EndCommand();
    if (!undo_ran)
        undo_chain = nullptr;
}

void UndoAfterError()
{
    while (!frames.empty() && frames.back().held && frames.back().loop >= recursive_edit_depth)
        frames.back().held = false;
    UndoAfterCommand();
}

void BeginUndoUnit()
{
    PushFrame(true);
}

// The unit is made at once, so that it starts where its first command
// did, not where the next command does.
void EndUndoUnit()
{
    if (frames.empty() || !frames.back().held)
        return;
    frames.back().held = false;
    // Its pending working line is the held unit's, and stays so.
    PopFrame();
}

void StartUndoHistory(Buffer* buffer)
{
    std::erase_if(copies, [&](const auto& kept) { return kept.first == buffer; });
    History* history = Find(buffer);
    if (pending.history == history && history != nullptr)
        ForgetPending();
    if (history != nullptr)
        StartAfresh(*history);
    else
        Make(buffer);
}

void DropUndoHistory(Buffer* buffer)
{
    for (Frame& frame : frames)
        if (frame.buffer == buffer)
            frame.buffer = nullptr;
    for (size_t i = 0; i < histories.size(); i++) {
        if (histories[i]->buffer == buffer) {
            if (pending.history == histories[i].get())
                ForgetPending();
            DropUnits(*histories[i]);
            if (undo_chain == buffer)
                undo_chain = nullptr;
            histories.erase(histories.begin() + long(i));
            return;
        }
    }
}

size_t UndoChangesSoFar(Buffer* buffer)
{
    History* history = Find(buffer);
    if (history == nullptr || history->units.empty() || history->units.back().frame == closed_unit)
        return 0;
    return history->units.back().changes.size();
}

void TakeTextAsRecorded(Buffer* buffer, size_t edits)
{
    History* history = Find(buffer);
    if (history == nullptr || history->units.empty() || history->units.back().frame == closed_unit)
        return;
    if (edits > 0)
        return;
    if (pending.history == history)
        StorePending();
    Unit open = std::move(history->units.back());
    memory_used -= open.size;
    history->units.pop_back();
    if (history->units.empty()) {
        FreeKept(open);
        return;
    }
    Unit& before = history->units.back();
    memory_used -= before.size;
    int16_t held_base = int16_t(before.held.size());
    before.held_bytes += open.held_bytes;
    before.kept_lines += open.kept_lines;
    for (std::string& text : open.held)
        before.held.push_back(std::move(text));
    for (Change change : open.changes) {
        if (change.old_held >= 0)
            change.old_held = int16_t(change.old_held + held_base);
        if (change.new_held >= 0)
            change.new_held = int16_t(change.new_held + held_base);
        if (change.kind == ChangeKind::removed && ParkedBy(change.first, open.tag))
            ParkRun(change.first, before.tag);
        before.changes.push_back(change);
    }
    before.size = UnitSize(before);
    memory_used += before.size;
}

int UndoUnitCount(Buffer* buffer)
{
    History* history = Find(buffer);
    return history != nullptr ? int(history->units.size()) : 0;
}

size_t UndoMemoryUsed()
{
    return memory_used;
}

void CheckUndoNearChanges(bool on)
{
    checking = on;
    checked = 0;
    mismatches = 0;
    copies.clear();
}

long UndoNearChangesFound()
{
    return checked;
}

long UndoNearChangeMismatches()
{
    return mismatches;
}

// ---------------------------------------------------------------------
// The command

void Undo()
{
    Buffer* buffer = current_buffer;
    History& history = HistoryOf(buffer);
    undo_ran = true;
    int32_t count = repeat_count;
    repeat_count = 1;
    StorePending();
    if (undo_chain != buffer) {
        // The chain starts from the newest unit closed; this command's own
        // (the one taking the undoing) is not among them.
        history.next_undo = history.units.size();
        if (!history.units.empty() && history.units.back().frame != closed_unit)
            history.next_undo--;
        undo_chain = buffer;
    }
    if (count <= 0)
        return;
    if (history.next_undo < size_t(count))
        NoFurtherUndo();
    SaveLineBuffer();
    for (int32_t i = 0; i < count; i++) {
        Unit& unit = history.units[history.next_undo - 1];
        uint64_t reached = unit.state_before;
        PutBack(history, unit);
        history.next_undo--;
        history.state_pending = true;
        history.pending_state = reached;
        history.undone = true;
    }
}
