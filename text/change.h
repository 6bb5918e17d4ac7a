// text/change.h
#pragma once
#include <cstdint>
#include "text/line.h"

// The one door for changes to a buffer's text.  Every line record linked
// into a buffer or taken out of one, and every line given another stored
// text, comes through the routines here; they do the bookkeeping every
// such change needs (the modified flag, the changed flags the display
// reads, marks and windows kept off lines that go) and tell the
// listeners one record of what changed.  The undo journal, the windows
// and the auto-save count listen: nothing here calls them by name.
//
// Characters typed into line_buffer are the one change that does not
// come through here at once: they reach the door when the working line
// is stored (SaveLineBuffer), and SetModified tells the listeners that
// the working line may differ from its stored text until then.

struct Buffer;

enum class ChangeKind : uint8_t {
    text,      // line was given new_text in place of old_text
    inserted,  // the run first..last (count lines) was linked in after line
    removed,   // the run first..last (count lines) was taken out after line
};

struct TextChange {
    Buffer*     buffer;
    ChangeKind  kind;
    Line*       line;   // text: the line; inserted, removed: the line above the run, null at the top
    Line*       first;  // inserted, removed: the run, linked by next from first to last
    Line*       last;
    int32_t     count;
    SwapAddress old_text;  // text: the stored texts, without the changed flag
    SwapAddress new_text;
};

// A subsystem that follows the text.  Any routine may be null.
struct ChangeListener {
    void (*changed)(const TextChange& change);  // after the change
    // Before the run first..last leaves the buffer; rest is the line that
    // stays next to it (the one above, or below when the run was at the
    // top; null when nothing stays).
    void (*leaving)(Buffer* buffer, Line* rest, Line* first, Line* last);
    void (*modified)(Buffer* buffer);    // SetModified: a change is coming
    void (*unmodified)(Buffer* buffer);  // SetUnmodified: the text is the file's
    void (*begun)(Buffer* buffer);       // the text is one empty line, afresh
    void (*read)(Buffer* buffer);        // the text is as its file has it: nothing to undo
    void (*dropped)(Buffer* buffer);     // the buffer was killed
};

constexpr int change_listeners_kept = 8;

// Registering the same listener twice keeps one.
void ListenToChanges(const ChangeListener* listener);
void StopListening(const ChangeListener* listener);

// A removed run is given back to the line records' free list once the
// listeners are told, unless one of them keeps it: it then sets the run's
// first record's parked tag (non-zero) and owns the whole run from then
// on, until it relinks it through InsertLines or frees it with FreeChain.
inline bool ParkedBy(const Line* line, uint32_t tag) { return tag != 0 && ParkedTag(line) == tag; }
inline bool Parked(const Line* line) { return ParkedTag(line) != 0; }
void ParkRun(Line* first, uint32_t tag);

// Links the detached run first..last of count lines into the buffer
// after above (null: at the top).  The lines carry their texts already.
void InsertLines(Buffer* buffer, Line* above, Line* first, Line* last, int32_t count);
// The same for a run every record of which NewRunLine or AppendRunLine
// made and nothing has touched since: such records are flagged changed
// already, so none of them but the first is visited again (a file of
// millions of lines is linked in one step, not in a second walk).
void InsertNewLines(Buffer* buffer, Line* above, Line* first, Line* last, int32_t count);
// Takes the lines first..last out of the buffer.  Marks, windows and the
// point on them move to the line that stays next to them; the point's
// working line is stored first.  The buffer keeps at least one line.
void RemoveLines(Buffer* buffer, Line* first, Line* last);
// Gives a line of the buffer a text already stored.
void GiveLineText(Buffer* buffer, Line* line, SwapAddress text);
// Stores text and gives it to a line of the current buffer.
void SetLineText(Line* line, std::string_view text);
void SetLineTextOf(Buffer* buffer, Line* line, const char* text, size_t length);
// The buffer's text becomes one empty line, the point and every mark at
// its start; the empty text is stored before the old lines go.
void BeginBufferText(Buffer* buffer);

// For the buffer routines: tell the listeners.
void TellModified(Buffer* buffer);
void TellUnmodified(Buffer* buffer);
void TellDropped(Buffer* buffer);
void TellRead(Buffer* buffer);

// Lines of a detached run (a kill-ring entry, a run about to be inserted):
// not in any buffer, so nothing needs telling.
Line* NewRunLine(SwapAddress text);                // a run of one line
Line* AppendRunLine(Line* last, SwapAddress text);  // after the run's last line
void  GiveRunText(Line* line, SwapAddress text);
void  JoinRuns(Line* last, Line* first);            // first's run follows last
Line* CutRunAfter(Line* line);                      // what follows line, as a run of its own
