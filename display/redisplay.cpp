// display/redisplay.cpp
// The two-pass redisplay.  The first pass says what every row above the
// message line should show, by identity: which line (or which window's
// mode line), shifted by how much.  The second compares that with what
// the console shows, scrolls the rows that only moved, and redraws the
// rest through the character-level row update, so that a typed key
// usually costs the console one character.
//
// Rows are compared by the identity of their line, not by text: a line's
// changed flag says when its text must be looked at again.
#include "display/redisplay.h"

#include <cstring>
#include <vector>

#include "core/command_loop.h"
#include "core/prompt.h"
#include "display/columns.h"
#include "display/line_moves.h"
#include "display/message.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/format.h"
#include "text/line.h"
#include "text/position.h"
#include "text/scope.h"
#include "text/settings.h"

RowState* desired_rows;
RowState* physical_rows;
int redraw_mode_lines;

// Never linked into any buffer, so no row's desired line can equal it;
// nothing writes into it.
static Line unknown_line_record;
Line* const UnknownLine = &unknown_line_record;

static std::vector<RowState> desired_storage;
static std::vector<RowState> physical_storage;

static int first_changed_row;  // -1 when none
static int rows_to_update;
static int update_retries;

// A numbered row starts with its number in 8 columns.
constexpr int number_width = 8;

// No rows until ScreenInit makes them.
void ResetRedisplayState()
{
    desired_storage = std::vector<RowState>();
    physical_storage = std::vector<RowState>();
    desired_rows = nullptr;
    physical_rows = nullptr;
    redraw_mode_lines = 0;
    first_changed_row = -1;
    rows_to_update = 0;
    update_retries = 0;
}

void InitRowStates()
{
    desired_storage.assign(static_cast<size_t>(screen_lines), RowState{});
    physical_storage.assign(static_cast<size_t>(screen_lines), RowState{});
    desired_rows = desired_storage.data();
    physical_rows = physical_storage.data();
}

void InvalidateRow(int row)
{
    if (physical_rows != nullptr && row >= 0 && row < screen_lines)
        physical_rows[row].line = UnknownLine;
}

// A blank row has nothing to compare a shift or a number with either;
// a stale one would make the drawing pass look at the row for nothing.
void ForgetRow(int row)
{
    if (physical_rows != nullptr && row >= 0 && row < screen_lines)
        physical_rows[row] = RowState{};
}

// The rows are cleared now even while input waits (a key handed back by
// a listing is input, and C-L is often typed ahead): the rows are then
// recorded as blank, so a clear put off would leave whatever the console
// showed there, a listing's lines past the buffer's end among it.
void ClearRows(int first_row, int last_row)
{
    Restore keep(input_waiting, 0);
    for (int row = first_row; row <= last_row; row++) {
        SetOutputPosition(row, 0);
        ClearToEndOfLine();
        desired_rows[row].line = nullptr;
        ForgetRow(row);
    }
}

// A line record goes back to the free list when its line is deleted and
// may come back as another line; a row still naming it must not pass for
// showing the newcomer.
void ForgetDeletedLine(Line* line)
{
    if (physical_rows == nullptr)
        return;
    for (int row = 0; row < screen_lines - 1; row++)
        if (physical_rows[row].line == line)
            physical_rows[row].line = UnknownLine;
}

// Mode lines and blank rows owe nothing to the column rule.
void InvalidateTextRows()
{
    if (physical_rows == nullptr)
        return;
    for (int row = 0; row < screen_lines - 1; row++) {
        RowState& physical = physical_rows[row];
        if (physical.line != nullptr && physical.flags != RowModeLine)
            physical.line = UnknownLine;
    }
}

// ---------------------------------------------------------------------
// Columns of lines

int ColumnOfIndex(Line* line, int index)
{
    std::string scratch;
    return StringColumn(GetLineText(line, scratch), index);
}

void FormatRow(int shift, std::string_view source, CellCode* row)
{
    int    produced = 0;  // columns produced from the source's start
    int    kept = 0;      // cells stored in row
    size_t at = 0;
    // What the shift hides of a long line is mostly plain characters.
    while (produced < shift && at < source.size() && PlainAt(source, at)) {
        produced++;
        at++;
    }
    while (at < source.size()) {
        CellCode cells[2];
        int      count;
        int      bytes = 1;
        bool     tab = source[at] == '\t';
        if (tab) {
            count = TabStop() - produced % TabStop();
        } else if (PlainAt(source, at)) {
            count = 1;
            cells[0] = static_cast<unsigned char>(source[at]);
        } else {
            count = DrawnCells(source, at, cells, &bytes);
        }
        at += static_cast<size_t>(bytes);
        // A character of two cells or a tab may run past the last column;
        // its cells there are counted but not stored, and the mark below
        // takes the last cell.  A tab may be tens of thousands of columns
        // wide: only the cells that can be shown are walked.
        int first = shift - produced > 0 ? shift - produced : 0;
        if (!tab && count == 2 && cells[1] == wide_tail && first < count) {
            // Half a wide character is a blank at the left edge; at the
            // right it gives way to the mark, not kept cut in two.
            if (first == 1) {
                cells[1] = ' ';
            } else if (kept + 2 > screen_columns - 1) {
                row[kept++] = '!';
                break;
            }
        }
        for (int n = first; n < count && kept < screen_columns; n++)
            row[kept++] = tab ? ' ' : cells[n];
        produced += count;
        if (produced - shift >= screen_columns) {
            row[screen_columns - 1] = '!';
            kept = screen_columns;
            break;
        }
    }
    row[kept] = end_of_cells;
}

// ---------------------------------------------------------------------
// Choosing a window's top line

void CenterWindow(Window* window)
{
    SetWindowTop(window, LinesBackward(window->point_line, (window->height - 1) / 2));
}

void ScrollToPoint(Window* window)
{
    if (scroll_step == 0) {
        CenterWindow(window);
        return;
    }
    // A negative step would put the point outside the window it is
    // meant to bring into view; it moves as little as a step of 1.
    int m = scroll_step - 1;
    if (m > (window->height - 1) / 2)
        m = (window->height - 1) / 2;
    if (m < 0)
        m = 0;
    // A window of another buffer counts as above, as lines not found in
    // the current buffer do.
    bool above = window->buffer != current_buffer ||
                 ComparePositions(window->point_line, 0, window->top_line, 0) != 0;
    Line* top;
    if (above) {
        top = LinesBackward(window->point_line, m);
    } else {
        int below = window->height - 2 - m;
        top = LinesBackward(window->point_line, below > 0 ? below : 0);
    }
    SetWindowTop(window, top);
}

// ---------------------------------------------------------------------
// First pass

void UpdateWindow(Window* window, int top)
{
    int  remembered = first_changed_row;
    bool found = false;

    if (window->window_flags & PointLineDeleted) {
        window->point_line = window->buffer->point_line;
        window->point_index = window->buffer->point_index;
    }
    if (window->window_flags & TopLineDeleted)
        CenterWindow(window);
    window->window_flags = 0;

    int   last = top + window->height - 1;  // the mode line's row
    int   row = top;
    Line* line = window->top_line;
    for (; row < last && line != nullptr; row++, line = line->next) {
        RowState& desired = desired_rows[row];
        const RowState& physical = physical_rows[row];
        int32_t shift = 0;
        if (line == window->point_line) {
            int column = ColumnOfIndex(line, window->point_index);
            if (window->numbered)
                column += number_width;
            window->point_column = column;
            window->point_row = row;
            found = true;
            // Keep the row's old shift while the point stays in view with
            // it, so moving along a long line does not jump sideways.
            int old_shift = desired.shift;
            if (old_shift <= column && column + 2 < old_shift + screen_columns)
                window->shift = old_shift;
            else if (column + 2 < screen_columns)
                window->shift = 0;
            else
                window->shift = column - screen_columns / 2;
            shift = window->shift;
        }
        desired.shift = shift;
        desired.flags = LineChanged(line) ? RowChanged : 0;
        desired.number = window->numbered ? row - top + window->top_line_number : 0;
        if (desired.flags != 0 || desired.shift != physical.shift || desired.number != physical.number)
            rows_to_update++;
        desired.line = line;
        if (physical.line != line && first_changed_row == -1)
            first_changed_row = row;
        desired.window = window;
    }

    if (!found) {
        if (update_retries != 0) {
            TermPrintf("\rCalled UpdateWindow too many times");
            ExitEditor(1);
        }
        first_changed_row = remembered;
        update_retries++;
        ScrollToPoint(window);
        UpdateWindow(window, top);
        return;
    }

    // Rows after the buffer's end.
    for (; row < last; row++) {
        if (physical_rows[row].line != nullptr) {
            desired_rows[row] = RowState{0, RowChanged, nullptr, nullptr, 0};
            rows_to_update++;
        } else {
            desired_rows[row] = RowState{0, 0, nullptr, nullptr, 0};
        }
    }

    // The mode line; its shift is left as it was.
    RowState& mode = desired_rows[last];
    mode.line = window->buffer;
    if (physical_rows[last].line != window->buffer || redraw_mode_lines) {
        if (first_changed_row == -1)
            first_changed_row = last;
        rows_to_update++;
    }
    mode.flags = RowModeLine;
    mode.window = window;
    mode.number = 0;
}

// ---------------------------------------------------------------------
// Drawing one row

void CommitRow(int row)
{
    ClearToEndOfLine();
    physical_rows[row] = desired_rows[row];
}

bool WantedRowText(int row, CellCode* cells)
{
    const RowState& desired = desired_rows[row];
    if (desired.flags == RowModeLine)
        return false;
    if (desired.line == nullptr) {
        cells[0] = end_of_cells;
        return true;
    }
    Line* line = const_cast<Line*>(static_cast<const Line*>(desired.line));
    // The text is read whole (a long line's visible part may lie far
    // along it); FormatRow walks only as far as the last column shown.
    std::string scratch;
    std::string_view text = GetLineText(line, scratch);
    if (desired.window != nullptr && desired.window->numbered) {
        char number[number_width + 16];
        Format(number, sizeof number, "%6d  ", static_cast<int>(desired.number));
        std::string source(number);
        source += text;
        FormatRow(desired.shift, source, cells);
    } else {
        FormatRow(desired.shift, text, cells);
    }
    return true;
}

void UpdateLine(Window* window, int row)
{
    RowState& desired = desired_rows[row];
    if (desired.flags == RowModeLine) {
        DrawModeLine(window);
        return;
    }
    if (desired.line == nullptr) {
        if (physical_rows[row].line != nullptr) {
            SetOutputPosition(row, 0);
            CommitRow(row);
        } else {
            physical_rows[row] = desired;
        }
        return;
    }

    Line* line = const_cast<Line*>(static_cast<const Line*>(desired.line));
    ClearLineChanged(line);
    desired.flags &= static_cast<uint16_t>(~RowChanged);
    SetOutputPosition(row, 0);

    std::vector<CellCode> cells(static_cast<size_t>(screen_columns) + 1);
    WantedRowText(row, cells.data());
    if (!UpdateRowChars(cells.data(), row, 0)) {
        physical_rows[row] = desired;
        return;
    }
    SetOutputPosition(row, 0);
    PutCells(cells.data());
    CommitRow(row);
}

// ---------------------------------------------------------------------
// The whole update

void PlaceCursor()
{
    if (input_waiting)
        return;
    Window* window = current_window;
    int row = window->point_row;
    int column = window->point_column - physical_rows[row].shift;
    MoveTo(row, column);
    FlushOutput();
}

static bool RowNeedsDrawing(int row)
{
    const RowState& desired = desired_rows[row];
    const RowState& physical = physical_rows[row];
    return (desired.flags & RowChanged) != 0 || desired.line != physical.line ||
           desired.shift != physical.shift || desired.number != physical.number ||
           (redraw_mode_lines && desired.flags == RowModeLine);
}

void Redisplay()
{
    Window* window = current_window;
    if (window == nullptr || current_buffer == nullptr || desired_rows == nullptr)
        return;

    // The current window shows the current buffer at its real point.
    if (window->point_line != current_buffer->point_line)
        window->shift = 0;
    CurrentWindowAtPoint();

    input_waiting = static_cast<int16_t>(InputPending());
    if (input_waiting)
        return;

    if (bell_pending)
        RingBell();

    // A message lives through one more command, then goes.
    if (message_changed == 0 && prompt_column == 0 && message_text[0] != '\0' && error_displayed == 0)
        Message("");
    if (message_changed)
        UpdateMessageLine();

    // First pass.
    rows_to_update = 0;
    first_changed_row = -1;
    int row = 0;
    for (Window* w : AllWindows()) {
        if (row >= screen_lines - 1)
            break;
        update_retries = 0;
        UpdateWindow(w, row);
        row += w->height;
    }

    if (first_changed_row != -1) {
        OptimizeLineMoves(first_changed_row);
        rows_to_update = screen_lines - 1;
    }

    // Drawing pass.
    for (int i = 0; i < screen_lines - 1 && rows_to_update > 0; i++) {
        if (RowNeedsDrawing(i)) {
            UpdateLine(desired_rows[i].window, i);
            rows_to_update--;
        }
    }
    redraw_mode_lines = 0;

    if (prompt_column != 0) {
        // The message line shows text up to column screen_columns - 3 and
        // the continuation mark after it; a cursor further on in a long
        // answer waits in the mark's column, the last one the text uses.
        int column = StringColumn(message_text, prompt_column);
        if (column > screen_columns - 2)
            column = screen_columns - 2;
        MoveTo(screen_lines - 1, column);
        FlushOutput();
    } else {
        PlaceCursor();
    }
}
