// edit/undo.cpp
// The histories of the buffers and the undo command.  A history keeps a
// copy of its buffer's line addresses (the shadow) as they stood after
// the last command; the change a command makes is the run of lines
// where the buffer and the shadow differ, and a unit keeps the shadow's
// addresses for that run.  Undoing a unit puts those addresses back in
// place of the lines that replaced them; that is itself a change, found
// and kept like any other, so undoing the undoing brings the text back.
//
// The working line is compared as the swap file has it: a command that
// changed it stores it first, unless it is one character typed onto a
// run of typing, which stays in line_buffer until the run ends and so
// costs the swap file one line per run, not one per key.
#include "edit/undo.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "display/window.h"
#include "edit/insert.h"
#include "files/emergency.h"
#include "text/line.h"
#include "text/mark.h"
#include "text/swap_file.h"

namespace {

constexpr SwapAddress text_bits = ~SwapAddress(1);  // the changed flag is no part of a text

struct UndoUnit {
    int32_t                  line;       // first line replaced, counting from 0
    int32_t                  new_count;  // lines that took the place of old
    std::vector<SwapAddress> old;        // never empty, nor is new_count 0
    int32_t                  point_line;
    int32_t                  point_index;
    int32_t                  mark_slot;  // -1: no mark to put back
    int32_t                  mark_line;
    int32_t                  mark_index;
    uint64_t                 state_before;  // texts are named by states, so
    uint64_t                 state_after;   // the saved one is known again
    uint64_t                 serial;        // age among all buffers' units
    size_t                   size;          // what it counts against the cap
    // A run of typing that goes on from a run of twenty replaced a text
    // that was never stored; it is stored only if the unit is undone.
    std::string              unstored;      // old[0] is 0 while this holds it
};

struct History {
    Buffer*                  buffer;
    std::deque<UndoUnit>     units;
    std::vector<SwapAddress> shadow;
    std::vector<Line*>       records;     // the records the shadow's lines had
    size_t                   point_hint;  // where the point line was last seen
    size_t                   mark_hint;   // and the mark's line
    uint64_t                 state;
    uint64_t                 saved_state;
    size_t                   next_undo;  // in a run of undo: the units before it are left
    bool                     changed;
    bool                     saved_pending;
    bool                     state_pending;  // an undo set where its change leads
    uint64_t                 pending_state;
    bool                     undone;         // by this command
};

// A run of typing: its unit is the history's last, and the line's text
// after the last key is held here, not yet stored.  A run closed by the
// next command's key stays until that command has run: its text may
// have been stored by then, by the command itself or by the point
// leaving the line.
struct TypingRun {
    History*    history;  // null when no run is open
    int32_t     line;
    Line*       record;   // the line's record
    int         count;
    std::string text;
    bool        closed;
    long        released;  // line_blocks_released when record was taken
};

// Where the command found the point and the mark, so that its unit can
// put them back.  The lines are numbered only once the command changes
// its buffer, before the change: a motion never pays for the count.
struct CommandStart {
    Buffer* buffer;
    Line*   point_line;
    int     point_index;
    int     mark_slot;
    Line*   mark_line;
    int     mark_index;
    bool    numbered;
    int32_t point_number;  // -1: not known
    int32_t mark_number;
    SwapAddress swap_next;      // to tell that the command stored no text
    long        records_moved;  // and took or gave back no line record
};

constexpr CommandStart no_start{nullptr, nullptr, 0, -1, nullptr, 0, false, -1, -1, 0, 0};

std::vector<std::unique_ptr<History>> histories;
size_t                                memory_used;
uint64_t                              serials;
uint64_t                              states;
TypingRun                             typing;
CommandStart                          start;
bool                                  typing_key;   // the command's key is a printing key's
bool                                  undo_ran;     // this command was undo
Buffer*                               undo_chain;   // the buffer of the run of undo, if any
int                                   held_units;   // BeginUndoUnit depth
std::vector<SwapAddress>              scratch_addresses;
std::vector<Line*>                    scratch_records;

// The records a command touched, for the commands whose changes are all
// made on the point's line, on records the line routines report, or on
// lines they free: the change is then found near them, without looking
// at the rest of the buffer.
constexpr int watch_size = 64;
constexpr size_t search_reach = 4096;  // lines either side of a hint
constexpr size_t walk_reach = 4096;    // lines of a change found near the point
constexpr size_t skip_reach = 64;      // lines a kill may take out unseen

struct Watch {
    bool      on;
    bool      overflow;
    int       count;
    Line*     lines[watch_size];
    LineTouch touches[watch_size];
    long      released;
    long      relinked;  // lines given back or put after others
};

Watch                                 watch;
bool                                  checking_near;   // both ways, compared
long                                  near_found;
long                                  near_mismatches;
std::vector<SwapAddress>              near_addresses;
std::vector<Line*>                    near_records;

}  // namespace

// No histories: each buffer gets its own when it is made.
void ResetUndoState()
{
    histories.clear();
    memory_used = 0;
    serials = 0;
    states = 0;
    typing = TypingRun{nullptr, 0, nullptr, 0, std::string(), false, 0};
    start = no_start;
    typing_key = false;
    undo_ran = false;
    undo_chain = nullptr;
    held_units = 0;
    scratch_addresses.clear();
    scratch_records.clear();
    watch = Watch{};
    line_touch_listener = nullptr;
    checking_near = false;
    near_found = 0;
    near_mismatches = 0;
    near_addresses.clear();
    near_records.clear();
}

namespace {

size_t UnitSize(const UndoUnit& unit)
{
    return sizeof(UndoUnit) + unit.old.capacity() * sizeof(SwapAddress) + unit.unstored.capacity();
}

History* Find(Buffer* buffer)
{
    for (auto& history : histories)
        if (history->buffer == buffer)
            return history.get();
    return nullptr;
}

void CopyAddresses(History& history)
{
    history.shadow.clear();
    history.records.clear();
    for (Line* line = history.buffer->first_line; line != nullptr; line = line->next) {
        history.shadow.push_back(line->text_address & text_bits);
        history.records.push_back(line);
    }
    history.point_hint = 0;
    history.mark_hint = 0;
}

void DropUnits(History& history)
{
    for (const UndoUnit& unit : history.units)
        memory_used -= unit.size;
    history.units.clear();
    history.next_undo = 0;
    if (typing.history == &history)
        typing.history = nullptr;
}

// Nothing to undo, and the text as it is now is the file's.
void StartAfresh(History& history)
{
    DropUnits(history);
    CopyAddresses(history);
    history.state = ++states;
    history.saved_state = history.state;
    history.changed = false;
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

void DropOldest(History& history)
{
    memory_used -= history.units.front().size;
    history.units.pop_front();
    if (history.next_undo > 0)
        history.next_undo--;
    if (typing.history == &history && history.units.empty())
        typing.history = nullptr;
}

// The last 1,000 units of each buffer, and past the cap the oldest of
// all buffers go first.
void KeepWithinLimits(History& added)
{
    while (added.units.size() > size_t(undo_units_kept))
        DropOldest(added);
    while (memory_used > undo_memory_cap) {
        History* oldest = nullptr;
        for (auto& history : histories)
            if (!history->units.empty() &&
                (oldest == nullptr || history->units.front().serial < oldest->units.front().serial))
                oldest = history.get();
        if (oldest == nullptr)
            break;
        DropOldest(*oldest);
    }
}

void WatchLine(Line* line, LineTouch touch);

// The commands whose changes are found near the point: they change
// lines only through the line routines, on the point's line, or by
// giving lines back.
bool ChangesNearThePoint(const Definition* definition)
{
    if (definition == nullptr || definition->kind != KindCommand)
        return false;
    CommandRoutine routine = definition->routine;
    return routine == DeleteNextChar || routine == DeletePreviousChar || routine == TransposeChars ||
           routine == CaseWordUpper || routine == CaseWordLower || routine == CaseWordCapitalize ||
           routine == Newline || routine == NewlineAndBackup || routine == NewlineAndIndent ||
           routine == KillToEndOfLine || routine == Yank;
}

void ListenToLines(Line* line, LineTouch touch)
{
    if (touch == LineTouch::freed || touch == LineTouch::followed)
        watch.relinked++;
    WatchLine(line, touch);
}

bool IsTypingRoutine(CommandRoutine routine)
{
    return routine == SelfInsert || routine == TextInsert || routine == ReplaceChar ||
           routine == ParenFlash || routine == BraceMagic;
}

// Whether after is before with one character put in or replaced.
bool OneCharacterApart(const char* before, const char* after)
{
    size_t a = std::strlen(before);
    size_t b = std::strlen(after);
    size_t i = 0;
    while (i < a && i < b && before[i] == after[i])
        i++;
    if (b == a + 1)
        return std::strcmp(before + i, after + i + 1) == 0;
    if (b == a && i < a)
        return std::strcmp(before + i + 1, after + i + 1) == 0;
    return false;
}

// The number of a line still linked into the buffer, else -1.
int32_t NumberOf(Buffer* buffer, Line* wanted)
{
    if (wanted == nullptr)
        return -1;
    int32_t number = 0;
    Line* line = wanted;
    for (; line->previous != nullptr; line = line->previous)
        number++;
    return line == buffer->first_line ? number : -1;
}


// Where a record of the buffer's lines as the shadow has them stands,
// looked for outwards from a hint; -1 if it is not within reach.
long Locate(const History& history, Line* wanted, size_t hint)
{
    size_t n = history.records.size();
    if (wanted == nullptr || n == 0)
        return -1;
    if (hint >= n)
        hint = n - 1;
    for (size_t distance = 0; distance <= search_reach; distance++) {
        bool inside = false;
        if (hint + distance < n) {
            inside = true;
            if (history.records[hint + distance] == wanted)
                return long(hint + distance);
        }
        if (distance <= hint) {
            inside = true;
            if (history.records[hint - distance] == wanted)
                return long(hint - distance);
        }
        if (!inside)
            break;
    }
    return -1;
}

// The number a line of the buffer has before the command changes its
// lines: from the shadow near where the point or the mark was last seen
// while nothing has moved yet, else by counting.
int32_t NumberBeforeChange(Buffer* buffer, Line* wanted, bool mark)
{
    History* history = Find(buffer);
    if (wanted != nullptr && history != nullptr && watch.on && ChangesNearThePoint(last_definition) &&
        watch.relinked == 0 &&
        line_blocks_released == watch.released) {
        long found = Locate(*history, wanted, mark ? history->mark_hint : history->point_hint);
        if (found >= 0) {
            if (checking_near && NumberOf(buffer, wanted) != int32_t(found))
                near_mismatches++;
            return int32_t(found);
        }
    }
    int32_t number = NumberOf(buffer, wanted);
    if (history != nullptr && number >= 0)
        (mark ? history->mark_hint : history->point_hint) = size_t(number);
    return number;
}

void NumberStartLines(Buffer* buffer)
{
    start.numbered = true;
    start.point_number = NumberBeforeChange(buffer, start.point_line, false);
    start.mark_number = NumberBeforeChange(buffer, start.mark_line, true);
}

bool Watched(Line* line, LineTouch touch)
{
    for (int i = 0; i < watch.count; i++)
        if (watch.lines[i] == line && watch.touches[i] == touch)
            return true;
    return false;
}

void WatchLine(Line* line, LineTouch touch)
{
    if (watch.count == watch_size) {
        watch.overflow = true;
        return;
    }
    if (!Watched(line, touch)) {
        watch.lines[watch.count] = line;
        watch.touches[watch.count] = touch;
        watch.count++;
    }
}

// Neither side of a unit may be empty, so that putting it back always
// has a line of the buffer to start from.
void KeepBothSidesNonEmpty(size_t old_n, size_t new_n, size_t& prefix, size_t& suffix)
{
    if (old_n - prefix - suffix == 0 || new_n - prefix - suffix == 0) {
        if (prefix > 0)
            prefix--;
        else
            suffix--;
    }
}

// A change found near the point: the shadow's lines [low, high] gave
// way to the records in near_records (their texts in near_addresses),
// and with the lines before and after as they were, the change is the
// run from prefix to the last suffix lines, as comparing all would find.
struct NearChange {
    size_t low;
    size_t high;
    size_t prefix;
    size_t suffix;
    size_t new_n;
    bool   none;
};

// The change of a watched command, found from the records it touched,
// without looking at the lines outside it; false when anything is unsure.
bool FindNearChange(History& history, NearChange& change)
{
    Buffer* buffer = history.buffer;
    if (!watch.on || watch.overflow || buffer != current_buffer || start.buffer != buffer ||
        line_blocks_released != watch.released || history.records.empty() ||
        history.records.size() != history.shadow.size())
        return false;
    long point = Locate(history, start.point_line, history.point_hint);
    if (point < 0)
        return false;
    const std::vector<Line*>& records = history.records;
    size_t old_n = records.size();
    size_t low = size_t(point);
    size_t high = size_t(point);
    auto take = [&](Line* line, LineTouch touch) {
        if (touch != LineTouch::freed && Watched(line, LineTouch::taken) && !Watched(line, LineTouch::freed))
            return true;
        long at = Locate(history, line, size_t(point));
        if (at >= 0) {
            low = std::min(low, size_t(at));
            high = std::max(high, size_t(at));
            return true;
        }
        // A record taken by the command was in no line before; one given
        // back was out of the buffer, or its line before it is touched.
        return touch == LineTouch::taken || touch == LineTouch::freed || Watched(line, LineTouch::taken);
    };
    if (!take(buffer->point_line, LineTouch::changed))
        return false;
    for (int i = 0; i < watch.count; i++)
        if (!take(watch.lines[i], watch.touches[i]))
            return false;
    if (low > 0 && buffer->first_line != records[0])
        return false;

    // The new lines run from the untouched one before low until a line
    // that came after high: lines a kill took out of the buffer unseen
    // are skipped over.  Past that line all is as it was, since no line
    // there was touched.
    near_records.clear();
    near_addresses.clear();
    size_t skip_end = std::min(old_n, high + 1 + skip_reach);
    Line* line = low == 0 ? buffer->first_line : records[low - 1]->next;
    for (;;) {
        if (line == nullptr) {
            if (skip_end < old_n)
                return false;  // a line further on may still be there
            high = old_n - 1;
            break;
        }
        size_t rejoined = high + 1;
        while (rejoined < skip_end && records[rejoined] != line)
            rejoined++;
        if (rejoined < skip_end) {
            high = rejoined - 1;
            break;
        }
        if (near_records.size() >= walk_reach)
            return false;
        near_records.push_back(line);
        near_addresses.push_back(line->text_address & text_bits);
        line = line->next;
    }

    // The two texts compared as wholes, the lines outside read from the shadow.
    const std::vector<SwapAddress>& old = history.shadow;
    size_t width = near_records.size();
    size_t new_n = old_n - (high + 1 - low) + width;
    size_t after_window = low + width;  // the first new line of the unchanged end
    auto now = [&](size_t i) {
        if (i < low)
            return old[i];
        if (i < after_window)
            return near_addresses[i - low];
        return old[i - after_window + high + 1];
    };
    size_t prefix = low;
    size_t limit = std::min(old_n, new_n);
    while (prefix < limit && old[prefix] == now(prefix)) {
        prefix++;
        if (prefix >= after_window && prefix >= high + 1 && old_n == new_n) {
            prefix = limit;  // the rest is the same lines on both sides
            break;
        }
    }
    change = NearChange{low, high, prefix, 0, new_n, false};
    if (prefix == old_n && prefix == new_n) {
        change.none = true;
        return true;
    }
    size_t tail = old_n - high - 1;
    size_t suffix = std::min({tail, old_n - prefix, new_n - prefix});
    while (suffix < old_n - prefix && suffix < new_n - prefix && old[old_n - 1 - suffix] == now(new_n - 1 - suffix))
        suffix++;
    KeepBothSidesNonEmpty(old_n, new_n, prefix, suffix);
    change.prefix = prefix;
    change.suffix = suffix;
    return true;
}

// The shadow made the buffer's lines as they are now.
void ApplyNearChange(const NearChange& change, std::vector<SwapAddress>& shadow, std::vector<Line*>& records)
{
    long low = long(change.low);
    long high = long(change.high);
    size_t width = near_records.size();
    size_t replaced = change.high + 1 - change.low;
    size_t common = std::min(width, replaced);
    std::copy(near_addresses.begin(), near_addresses.begin() + long(common), shadow.begin() + low);
    std::copy(near_records.begin(), near_records.begin() + long(common), records.begin() + low);
    if (width > replaced) {
        shadow.insert(shadow.begin() + high + 1, near_addresses.begin() + long(common), near_addresses.end());
        records.insert(records.begin() + high + 1, near_records.begin() + long(common), near_records.end());
    } else if (width < replaced) {
        shadow.erase(shadow.begin() + low + long(width), shadow.begin() + high + 1);
        records.erase(records.begin() + low + long(width), records.begin() + high + 1);
    }
}

// A hint moved as the change moved the lines after it, then made
// exact if the line is within reach of it.
void MoveHint(const History& history, size_t& hint, Line* line, size_t high, long delta)
{
    if (hint > high)
        hint = size_t(long(hint) + delta);
    long found = Locate(history, line, hint);
    if (found >= 0)
        hint = size_t(found);
}

void UpdateHints(History& history, size_t high, long delta)
{
    Buffer* buffer = history.buffer;
    MoveHint(history, history.point_hint, buffer->point_line, high, delta);
    Mark* mark = buffer->mark_ring[buffer->mark_ring_index];
    if (mark != nullptr)
        MoveHint(history, history.mark_hint, mark->line, high, delta);
}

struct Numbers {
    int32_t point = -1;  // of the buffer's point line now
};

Numbers Gather(Buffer* buffer, std::vector<SwapAddress>& into, std::vector<Line*>& records)
{
    Numbers numbers;
    into.clear();
    records.clear();
    int32_t number = 0;
    for (Line* line = buffer->first_line; line != nullptr; line = line->next, number++) {
        into.push_back(line->text_address & text_bits);
        records.push_back(line);
        if (line == buffer->point_line)
            numbers.point = number;
    }
    return numbers;
}

void AddUnit(History& history, UndoUnit unit, const Numbers&)
{
    bool known = start.buffer == history.buffer && start.point_number >= 0;
    unit.point_line = known ? start.point_number : unit.line;
    unit.point_index = known ? start.point_index : 0;
    unit.mark_slot = -1;
    if (start.buffer == history.buffer && start.mark_slot >= 0 && start.mark_number >= 0) {
        unit.mark_slot = start.mark_slot;
        unit.mark_line = start.mark_number;
        unit.mark_index = start.mark_index;
    }
    unit.state_before = history.state;
    unit.state_after = history.state_pending ? history.pending_state : ++states;
    unit.serial = ++serials;
    history.state = unit.state_after;
    unit.size = UnitSize(unit);
    memory_used += unit.size;
    history.units.push_back(std::move(unit));
    KeepWithinLimits(history);
}

// The run's last text was never stored: the unit of whatever comes
// next needs it as the text it replaced.
void EndTypingRun(History& history)
{
    typing.history = nullptr;
    SwapAddress stored = StoreText(typing.text.c_str()) & text_bits;
    if (size_t(typing.line) < history.shadow.size())
        history.shadow[size_t(typing.line)] = stored;
}

// The run ends at the key of a command that is no typing.  Changes not
// yet recorded (a unit held open) may have changed its line since: the
// run's own text is stored at once as the one the next unit replaces.
void CloseTypingRun()
{
    History& run = *typing.history;
    if (run.changed) {
        EndTypingRun(run);
        run.changed = true;
        return;
    }
    typing.closed = true;
}

// Whether a record that stood at index in the buffer's lines as the
// shadow has them is in them still: from the change found near the
// point when there is one, else by counting.
bool StillLinked(History& history, Line* record, int32_t index)
{
    Buffer* buffer = history.buffer;
    NearChange change{};
    if (watch.on && ChangesNearThePoint(last_definition) && index >= 0 &&
        size_t(index) < history.records.size() && history.records[size_t(index)] == record &&
        FindNearChange(history, change)) {
        bool linked = size_t(index) < change.low || size_t(index) > change.high ||
                      std::find(near_records.begin(), near_records.end(), record) != near_records.end();
        if (checking_near && linked != (NumberOf(buffer, record) >= 0))
            near_mismatches++;
        return linked;
    }
    return NumberOf(buffer, record) >= 0;
}

// The closed run's text goes into the shadow as the text its line had
// before the command: the line's record holds it if the command stored
// it unchanged (a line break at its end) or the point left the line, or
// if it is still the working line; only otherwise is it stored here.
void ResolveClosedRun()
{
    if (typing.history == nullptr || !typing.closed)
        return;
    History& run = *typing.history;
    typing.history = nullptr;
    typing.closed = false;
    Buffer* buffer = run.buffer;
    Line* record = typing.record;
    SwapAddress address = 0;
    // A record whose block was given back since is not looked at: its
    // memory is gone, and the text is stored again instead.
    if (typing.released == line_blocks_released && StillLinked(run, record, typing.line)) {
        if (buffer == current_buffer && buffer->point_line == record && typing.text == line_buffer)
            SaveLineBuffer();
        char stored[line_buffer_size];
        if (typing.text == ReadText(record->text_address, stored))
            address = record->text_address & text_bits;
    }
    if (address == 0)
        address = StoreText(typing.text.c_str()) & text_bits;
    if (size_t(typing.line) < run.shadow.size())
        run.shadow[size_t(typing.line)] = address;
}

// The text is again what its file holds, as after a save: the flag goes,
// and with it the auto-save copy of the changes since.
void ReturnToSavedText(Buffer* buffer)
{
    SetUnmodified(buffer);
    DiscardAutoSave(buffer);
}

// A key that typed onto the line numbered number left the point on it.
void NumberStart(Buffer* buffer, int32_t number)
{
    if (start.buffer != buffer || start.numbered)
        return;
    start.numbered = true;
    start.point_number = start.point_line == buffer->point_line ? number : NumberOf(buffer, start.point_line);
    start.mark_number = NumberOf(buffer, start.mark_line);
}

// Whether the command's change is a character typed onto the line
// numbered number (the point line, whose stored text the shadow has)
// and was taken into a run of typing.
bool TypedOnto(History& history, int32_t number)
{
    Buffer* buffer = history.buffer;
    if (typing.history == &history) {
        if (number != typing.line)
            return false;
        if (typing.text == line_buffer)
            return true;
        if (!OneCharacterApart(typing.text.c_str(), line_buffer))
            return false;
        if (typing.count < undo_typing_unit) {
            typing.count++;
            typing.record = buffer->point_line;
            typing.released = line_blocks_released;
            typing.text = line_buffer;
            return true;
        }
        // Twenty typed: the next run starts from the text this one
        // left, still only in memory, as the record keeps its text.
        NumberStart(buffer, number);
        UndoUnit unit{};
        unit.line = number;
        unit.new_count = 1;
        unit.old.push_back(0);
        unit.unstored = typing.text;
        AddUnit(history, std::move(unit), Numbers{});
        typing = TypingRun{&history, number, buffer->point_line, 1, line_buffer, false, line_blocks_released};
        return true;
    }
    if (typing.history != nullptr)
        return false;
    char stored[line_buffer_size];
    ReadText(history.shadow[size_t(number)], stored);
    if (std::strcmp(stored, line_buffer) == 0)
        return true;
    if (!OneCharacterApart(stored, line_buffer))
        return false;
    NumberStart(buffer, number);
    UndoUnit unit{};
    unit.line = number;
    unit.new_count = 1;
    unit.old.push_back(history.shadow[size_t(number)]);
    AddUnit(history, std::move(unit), Numbers{});
    typing = TypingRun{&history, number, buffer->point_line, 1, line_buffer, false, line_blocks_released};
    return true;
}

// With both ways on, the change found near the point must be the one
// comparing everything found, and so must the lines it leaves.
void CheckNearChange(const History& history, const NearChange& change, const std::vector<SwapAddress>& now,
                     bool none, size_t prefix, size_t suffix)
{
    bool same = change.none == none && change.new_n == now.size();
    if (same && !none)
        same = change.prefix == prefix && change.suffix == suffix;
    if (same) {
        std::vector<SwapAddress> shadow = history.shadow;
        std::vector<Line*> records = history.records;
        ApplyNearChange(change, shadow, records);
        same = shadow == now;
    }
    if (!same)
        near_mismatches++;
}

void RecordChangesOf(History& history)
{
    ResolveClosedRun();
    Buffer* buffer = history.buffer;
    history.changed = false;
    bool working = buffer == current_buffer;

    // A printing key that took no line record and stored no text changed
    // line_buffer at most: no need to look at the other lines.
    if (working && typing_key && held_units == 0 && !history.state_pending && start.buffer == buffer &&
        swap_next == start.swap_next && line_records_moved == start.records_moved) {
        bool on_run = typing.history == &history && buffer->point_line == typing.record;
        int32_t number = on_run ? typing.line : NumberOf(buffer, buffer->point_line);
        if (number >= 0 && size_t(number) < history.shadow.size() &&
            (buffer->point_line->text_address & text_bits) == history.shadow[size_t(number)] &&
            TypedOnto(history, number))
            return;
    }
    if (start.buffer == buffer && !start.numbered)
        NumberStartLines(buffer);

    NearChange change{};
    bool near = false;
    if (watch.on && working && typing.history != &history) {
        SaveLineBuffer();
        near = FindNearChange(history, change);
        if (near)
            near_found++;
    }
    if (near && !checking_near) {
        std::vector<SwapAddress>& old = history.shadow;
        long delta = long(change.new_n) - long(old.size());
        if (change.none) {
            if (history.state_pending)
                history.state = history.pending_state;
            history.state_pending = false;
            UpdateHints(history, change.high, delta);
            return;
        }
        UndoUnit unit{};
        unit.line = int32_t(change.prefix);
        unit.new_count = int32_t(change.new_n - change.prefix - change.suffix);
        unit.old.assign(old.begin() + long(change.prefix), old.end() - long(change.suffix));
        unit.old.shrink_to_fit();
        ApplyNearChange(change, history.shadow, history.records);
        UpdateHints(history, change.high, delta);
        AddUnit(history, std::move(unit), Numbers{});
        history.state_pending = false;
        return;
    }

    std::vector<SwapAddress>& now = scratch_addresses;
    std::vector<Line*>& now_records = scratch_records;
    Numbers numbers = Gather(buffer, now, now_records);
    bool only_working_line = working && now == history.shadow && numbers.point >= 0;

    if (only_working_line && typing_key && !history.state_pending && held_units == 0 &&
        TypedOnto(history, numbers.point))
        return;
    if (typing.history == &history)
        EndTypingRun(history);

    if (working && numbers.point >= 0) {
        SaveLineBuffer();
        now[size_t(numbers.point)] = buffer->point_line->text_address & text_bits;
    }

    std::vector<SwapAddress>& old = history.shadow;
    size_t old_n = old.size();
    size_t new_n = now.size();
    size_t prefix = 0;
    while (prefix < old_n && prefix < new_n && old[prefix] == now[prefix])
        prefix++;
    if (prefix == old_n && prefix == new_n) {
        if (near)
            CheckNearChange(history, change, now, true, prefix, 0);
        if (history.state_pending)
            history.state = history.pending_state;
        history.state_pending = false;
        history.records.swap(now_records);
        if (numbers.point >= 0)
            history.point_hint = size_t(numbers.point);
        UpdateHints(history, 0, 0);
        return;
    }
    size_t suffix = 0;
    while (suffix < old_n - prefix && suffix < new_n - prefix &&
           old[old_n - 1 - suffix] == now[new_n - 1 - suffix])
        suffix++;
    KeepBothSidesNonEmpty(old_n, new_n, prefix, suffix);
    if (near)
        CheckNearChange(history, change, now, false, prefix, suffix);
    UndoUnit unit{};
    unit.line = int32_t(prefix);
    unit.new_count = int32_t(new_n - prefix - suffix);
    unit.old.assign(old.begin() + long(prefix), old.end() - long(suffix));
    unit.old.shrink_to_fit();
    old.swap(now);
    history.records.swap(now_records);
    if (numbers.point >= 0)
        history.point_hint = size_t(numbers.point);
    UpdateHints(history, 0, 0);
    AddUnit(history, std::move(unit), numbers);
    history.state_pending = false;
}

void RecordChanges(History& history)
{
    try {
        RecordChangesOf(history);
    } catch (...) {
        // A unit half made cannot be trusted: the history starts again
        // from the text as it is.
        StartAfresh(history);
        history.saved_state = 0;
        throw;
    }
}

// ---------------------------------------------------------------------
// Putting a unit back

Line* LineNumbered(Buffer* buffer, int32_t number)
{
    Line* line = buffer->first_line;
    for (int32_t i = 0; i < number && line != nullptr; i++)
        line = line->next;
    return line;
}

int StoredLength(Line* line)
{
    char text[line_buffer_size];
    return int(std::strlen(ReadText(line->text_address, text)));
}

[[noreturn]] void NoFurtherUndo()
{
    AbortCommand("No further undo information");
}

void PutBack(History& history, UndoUnit& unit)
{
    if (!unit.unstored.empty() || unit.old[0] == 0) {
        unit.old[0] = StoreText(unit.unstored.c_str()) & text_bits;
        unit.unstored = std::string();
    }
    Buffer* buffer = history.buffer;
    int32_t old_count = int32_t(unit.old.size());
    Line* first = LineNumbered(buffer, unit.line);
    Line* last = first;
    for (int32_t i = 1; i < unit.new_count && last != nullptr; i++)
        last = last->next;
    if (first == nullptr || last == nullptr) {
        // The text is not what the unit was made from: nothing of the
        // history can be put back safely any more.
        StartAfresh(history);
        history.saved_state = 0;
        NoFurtherUndo();
    }

    // Records first: running out of them leaves the text as it was.
    PendingChain added;
    Line* added_last = nullptr;
    for (int32_t i = unit.new_count; i < old_count; i++) {
        if (added_last == nullptr) {
            added_last = AllocateLine();
            added_last->previous = nullptr;
            added_last->next = nullptr;
            added.first = added_last;
        } else {
            added_last = NewLineAfter(nullptr, added_last);
        }
        added_last->text_address = unit.old[size_t(i)] | 1;
    }

    SetModified(buffer);
    int32_t reused = std::min(old_count, unit.new_count);
    Line* line = first;
    for (int32_t i = 0; i < reused; i++) {
        line->text_address = unit.old[size_t(i)] | 1;
        if (i + 1 < reused)
            line = line->next;
    }
    if (unit.new_count > old_count) {
        Line* gone = line->next;
        NoteLinesDeleted(line, last);
        for (Line* dying = gone;; dying = dying->next) {
            for (Mark* mark = buffer->marks; mark != nullptr; mark = mark->next)
                if (mark->line == dying)
                    mark->line = line;
            if (dying == last)
                break;
        }
        Line* after = last->next;
        line->next = after;
        if (after != nullptr)
            after->previous = line;
        else
            buffer->last_line = line;
        FreeLines(gone, last);
    } else if (added.first != nullptr) {
        Line* after = line->next;
        line->next = added.first;
        added.first->previous = line;
        added_last->next = after;
        if (after != nullptr)
            after->previous = added_last;
        else
            buffer->last_line = added_last;
        added.first = nullptr;
    }

    // Marks and points on the lines whose texts changed stay within them.
    Line* stop = line->next;
    for (Line* changed = first; changed != stop; changed = changed->next) {
        int length = StoredLength(changed);
        for (Mark* mark = buffer->marks; mark != nullptr; mark = mark->next)
            if (mark->line == changed && mark->index > length)
                mark->index = length;
        for (Window* window : AllWindows())
            if (window->buffer == buffer && window->point_line == changed && window->point_index > length)
                window->point_index = length;
    }

    Line* point = LineNumbered(buffer, unit.point_line);
    if (point == nullptr)
        point = buffer->last_line;
    buffer->point_line = point;
    buffer->point_index = std::min(unit.point_index, StoredLength(point));
    if (buffer == current_buffer)
        FetchLineBuffer();
    if (unit.mark_slot >= 0 && unit.mark_slot < mark_ring_size) {
        Mark* mark = buffer->mark_ring[unit.mark_slot];
        Line* mark_line = LineNumbered(buffer, unit.mark_line);
        if (mark != nullptr && mark_line != nullptr) {
            buffer->mark_ring_index = unit.mark_slot;
            SetMark(mark, mark_line, std::min(unit.mark_index, StoredLength(mark_line)));
        }
    }
}

}  // namespace

// ---------------------------------------------------------------------
// Around each command

void UndoBeforeCommand(int key)
{
    undo_ran = false;
    if (held_units == 0) {
        Definition* definition = main_keymap[key & (keymap_size - 1)];
        typing_key = definition != nullptr && definition->kind == KindCommand && IsTypingRoutine(definition->routine);
        if (typing.history != nullptr && !typing.closed && !typing_key)
            CloseTypingRun();
    } else if (start.buffer != nullptr) {
        return;  // a unit held open starts where its first command did
    }
    Buffer* buffer = current_buffer;
    start = no_start;
    start.buffer = buffer;
    if (buffer == nullptr || buffer->first_line == nullptr)
        return;
    HistoryOf(buffer);
    start.point_line = buffer->point_line;
    start.point_index = buffer->point_index;
    start.swap_next = swap_next;
    start.records_moved = line_records_moved;
    if (held_units == 0) {
        watch = Watch{};
        watch.on = true;
        watch.released = line_blocks_released;
        line_touch_listener = ListenToLines;
    }
    Mark* mark = buffer->mark_ring[buffer->mark_ring_index];
    if (mark != nullptr) {
        start.mark_slot = buffer->mark_ring_index;
        start.mark_line = mark->line;
        start.mark_index = mark->index;
    }
}

void UndoAfterCommand()
{
    ResolveClosedRun();
    if (held_units > 0)
        return;
    line_touch_listener = nullptr;
    if (!ChangesNearThePoint(last_definition))
        watch.on = false;
    for (size_t i = 0; i < histories.size();) {
        History& history = *histories[i];
        if (history.buffer->first_line == nullptr) {
            DropUnits(history);
            histories.erase(histories.begin() + long(i));
            continue;
        }
        if (history.changed)
            RecordChanges(history);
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
    if (!undo_ran)
        undo_chain = nullptr;
    start = no_start;
    watch.on = false;
}

void UndoAfterError()
{
    watch.on = false;
    held_units = 0;
    typing_key = false;
    ResolveClosedRun();
    if (typing.history != nullptr) {
        History& run = *typing.history;
        EndTypingRun(run);
        run.changed = true;
    }
    UndoAfterCommand();
}

void BeginUndoUnit()
{
    watch.on = false;
    line_touch_listener = nullptr;
    if (held_units++ == 0)
        typing_key = false;
}

// The unit is made at once, so that it starts where its first command
// did, not where the next command does.
void EndUndoUnit()
{
    if (held_units > 0 && --held_units == 0)
        UndoAfterCommand();
}

void NoteBufferChanged(Buffer* buffer)
{
    // A command may run others (a file of commands): their changes are
    // looked for near the point only if every one that changes text is
    // of the kind whose changes stay there.
    if (!ChangesNearThePoint(last_definition))
        watch.on = false;
    if (buffer->first_line == nullptr)
        return;
    HistoryOf(buffer).changed = true;
    // A printing key's lines are numbered only if it turns out to be more
    // than a character typed.
    if (buffer == start.buffer && !start.numbered && !typing_key)
        NumberStartLines(buffer);
}

void NoteBufferUnmodified(Buffer* buffer)
{
    if (History* history = Find(buffer))
        history->saved_pending = true;
}

void NoteTextReset(Buffer* buffer)
{
    if (buffer->first_line != nullptr)
        NoteBufferChanged(buffer);
}

void StartUndoHistory(Buffer* buffer)
{
    if (History* history = Find(buffer))
        StartAfresh(*history);
    else
        Make(buffer);
}

void DropUndoHistory(Buffer* buffer)
{
    for (size_t i = 0; i < histories.size(); i++) {
        if (histories[i]->buffer == buffer) {
            DropUnits(*histories[i]);
            if (undo_chain == buffer)
                undo_chain = nullptr;
            histories.erase(histories.begin() + long(i));
            return;
        }
    }
}

void TakeTextAsRecorded(Buffer* buffer)
{
    History& history = HistoryOf(buffer);
    if (typing.history == &history)
        typing.history = nullptr;
    CopyAddresses(history);
    history.changed = false;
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
    checking_near = on;
    near_found = 0;
    near_mismatches = 0;
}

long UndoNearChangesFound()
{
    return near_found;
}

long UndoNearChangeMismatches()
{
    return near_mismatches;
}

// ---------------------------------------------------------------------
// The command

void Undo()
{
    ResolveClosedRun();
    Buffer* buffer = current_buffer;
    History& history = HistoryOf(buffer);
    undo_ran = true;
    int32_t count = repeat_count;
    repeat_count = 1;
    if (history.changed)
        RecordChanges(history);
    if (undo_chain != buffer) {
        history.next_undo = history.units.size();
        undo_chain = buffer;
    }
    if (count <= 0)
        return;
    if (history.next_undo < size_t(count))
        NoFurtherUndo();
    SaveLineBuffer();
    for (int32_t i = 0; i < count; i++) {
        UndoUnit& unit = history.units[history.next_undo - 1];
        uint64_t reached = unit.state_before;
        PutBack(history, unit);
        history.next_undo--;
        history.state_pending = true;
        history.pending_state = reached;
        history.undone = true;
    }
}
