// display/redisplay.h
#pragma once
#include <cstdint>
#include <string_view>
#include "display/cells.h"
#include "display/window.h"

// Two passes: decide what every row should show, then bring the console
// there with as few bytes as the terminal allows.
//
// What a command does for its change to show.  A pass compares rows by
// the identity of what they show and reads a row's text again only when
// told to; a pass that finds a key waiting draws nothing, so all of this
// may pile up over several commands.
//  1. Text.  A line whose text changes carries its changed flag.  Storing
//     its text (SetLineText) sets it, and a text address copied from
//     another line is given it (| 1); a change made in line_buffer, the
//     point line's working copy, is marked with SetLineChanged.  A line
//     new to the buffer needs nothing: no row shows it yet.
//  2. Lines leaving a buffer.  NoteLinesDeleted (first, last) is told of
//     them (those after first, up to last) while they are still linked:
//     the next pass centres a window whose top line went and gives one
//     whose point line went its buffer's point, and rows naming them are
//     no longer trusted, since a freed record comes back as another line.
//     A buffer's whole text goes through InitBufferText, which resets the
//     windows showing it.
//  3. Rows that cannot be trusted.  Drawing on rows outside the passes (a
//     listing), or changing what a window's rows mean while they name the
//     same lines (another buffer in it, numbering on or off), is followed
//     by InvalidateRow or InvalidateWindow.  Rows are cleared with
//     ClearRows or ClearScreen, which record them blank.
//  4. Mode lines.  A mode line is drawn again when its window shows another
//     buffer or redraw_mode_lines is raised, which whatever changes what it
//     shows must do (the modified flag, the names, the mode words);
//     SetModified, SetUnmodified, SetBufferName, SetBufferFileName and
//     ApplyModeBindings raise it themselves.
//  5. The message.  Message or FormatMessage posts it (dropped while a
//     command file runs); the next pass writes it and the one after
//     erases it, unless another came, a prompt is open, or it is an
//     abort's, which the next key erases.  One that must be seen while the
//     command still runs is written at once with UpdateMessageLine.
// The point needs nothing: each pass gives the current window the
// buffer's point and scrolls it into view.  What reads the current
// window's point before then calls CurrentWindowAtPoint; a command that
// wants another top line sets it with SetWindowTop.

enum RowFlags {
    RowChanged = 1,   // the row's text must be redrawn
    RowModeLine = 2,  // stored alone: the row is a window's mode line
};

// What one screen row shows (physical_rows) or should show (desired_rows).
// Rows are told apart by the identity of what they show, never by text.
struct RowState {
    // Leading columns of the row's text not shown.  Wide as any column:
    // a few tabs at a large internal-tabstop put the point far out.
    int32_t     shift;
    uint16_t    flags;
    const void* line;    // a Line, a mode line's Buffer, null, or UnknownLine
    Window*     window;  // null for empty rows
    int32_t     number;  // the line number shown in a numbered window, else 0
};

extern RowState* desired_rows;   // screen_lines records
extern RowState* physical_rows;  // screen_lines records
extern int redraw_mode_lines;
extern Line* const UnknownLine;  // equals no line or buffer: the row must be redrawn

void ResetRedisplayState();
void InitRowStates();  // called once by ScreenInit
void Redisplay();
void UpdateWindow(Window* window, int top_row);
void UpdateLine(Window* window, int row);
void CommitRow(int row);
void PlaceCursor();
void CenterWindow(Window* window);
void ScrollToPoint(Window* window);
void InvalidateRow(int row);       // the console row cannot be trusted
void ForgetRow(int row);           // the console row is blank
void ClearRows(int first_row, int last_row);  // cleared on the console now, both included
void ForgetDeletedLine(Line* line);  // a row showing it can no longer be trusted
// The column rule has changed: no row drawn from a line's text can be
// trusted, though each still names the same line.
void InvalidateTextRows();
int  ColumnOfIndex(Line* line, int index);

// The row text of a source text: the cells PutString would produce,
// without the first shift columns, at most screen_columns cells and
// end_of_cells, "!" in the last cell when the source goes on (or in the
// place of a wide character that would reach the last column).  A wide
// character cut by the shift shows its second half as a blank.  row
// holds screen_columns + 1 codes.
void FormatRow(int shift, std::string_view source, CellCode* row);
// The row text a text row of desired_rows wants, as FormatRow makes it
// (an empty row's is empty); false for a mode line.
bool WantedRowText(int row, CellCode* cells);
