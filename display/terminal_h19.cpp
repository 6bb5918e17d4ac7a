// display/terminal_h19.cpp
// The H19 driver: VT52 cursor addressing with the H19 extensions, byte
// for byte.  Its screen is always 80 by 25; the 25th line is the
// message line, which line insertion and deletion never move.
//
// Every motion, clear, insertion or deletion first returns the console
// to normal video; text writers switch to the wanted video.  So the ESC q
// after reverse text is sent lazily, just before the next such operation.
#include "display/terminal_driver.h"

#include "text/format.h"

namespace {

// Padding, in milliseconds, per place where the driver pads.
constexpr double pad_highlight = 0.0;
constexpr double pad_insert_line = 5.0;
constexpr double pad_delete_line = 5.0;
constexpr double pad_motion = 1.0;
constexpr double pad_initialize = 0.0;
constexpr double pad_clear_line = 5.0;
constexpr double pad_clear_screen = 5.0;
constexpr double pad_delete_char = 1.0;

// The last cell of the 24th line: writing there would scroll the screen.
constexpr int last_window_row = 23;
constexpr int last_column = 79;
constexpr int message_row = 24;

// After a character in the last column of a window row the console may
// have wrapped to the next row or stayed; the row is then unknown and
// the next motion is an absolute one.  The 25th line keeps its cursor.
constexpr int unknown_row = -1;

void AdvanceColumn()
{
    if (term_state.column < last_column)
        term_state.column++;
    else if (term_state.row != message_row)
        term_state.row = unknown_row;
}

void TermHighlight(bool force_normal)
{
    int target = force_normal ? 0 : term_state.standout_wanted;
    if (target == term_state.standout_shown)
        return;
    TermPrintf(target ? "\033p" : "\033q");
    term_state.standout_shown = target;
    TermPad(1, pad_highlight);
}

void H19MoveCursor(int row, int column)
{
    TermHighlight(true);
    // The console has no column past its last one; an address byte for
    // one would soon be 127 or more.
    column = column < 0 ? 0 : column > last_column ? last_column : column;
    int current_row = term_state.row;
    int current_column = term_state.column;
    if (row == current_row && column == current_column)
        return;
    if (current_row == unknown_row) {
        if (row == 0 && column == 0)
            TermPrintf("\033H");
        else
            TermPrintf("\033Y%c%c", 32 + row, 32 + column);
    } else if (row == current_row || column == current_column) {
        if (column + 1 == current_column)
            TermPutByte('\b');
        else if (column - 1 == current_column)
            TermPrintf("\033C");
        else if (row + 1 == current_row)
            TermPrintf("\033A");
        else if (row - 1 == current_row)
            TermPrintf("\033B");
        else
            TermPrintf("\033Y%c%c", 32 + row, 32 + column);
    } else if (row == 0 && column == 0) {
        TermPrintf("\033H");
    } else {
        TermPrintf("\033Y%c%c", 32 + row, 32 + column);
    }
    term_state.row = row;
    term_state.column = column;
    TermPad(1, pad_motion);
}

void H19ClearScreen()
{
    TermHighlight(true);
    TermPrintf("\033E");
    TermPad(1, pad_clear_screen);
}

void H19Initialize()
{
    TermPrintf("\033x1\033x4\033y5\033y8\033y9\033x4\033E");
    term_state.row = 0;
    term_state.column = 0;
    term_state.standout_shown = 0;
    term_state.insert_char_mode = 0;
    TermPad(1, pad_initialize);
    H19ClearScreen();
}

void H19SetInsertMode(int on)
{
    term_state.insert_char_mode = on;
}

void H19SetStandout(int on)
{
    term_state.standout_wanted = on;
}

void H19InsertLines(int count, int)
{
    TermHighlight(true);
    for (int i = 0; i < count; i++) {
        TermPrintf("\033L");
        TermPad(1, pad_insert_line);
    }
}

void H19DeleteLines(int count, int)
{
    TermHighlight(true);
    for (int i = 0; i < count; i++) {
        TermPrintf("\033M");
        TermPad(1, pad_delete_line);
    }
}

// Writes stop before the last cell of row 23, wherever they started.
bool AtLastCell()
{
    return term_state.row == last_window_row && term_state.column >= last_column;
}

void H19WriteRange(const char* first, const char* last)
{
    TermHighlight(false);
    bool bracketed = term_state.insert_char_mode == 1;
    if (bracketed)
        TermPrintf("\033@");
    for (const char* p = first; p <= last; p++) {
        if (AtLastCell())
            break;
        TermPutByte(*p);
        AdvanceColumn();
    }
    if (bracketed)
        TermPrintf("\033O");
}

void H19WriteSpaces(int count)
{
    TermHighlight(false);
    bool bracketed = term_state.insert_char_mode == 1;
    if (bracketed)
        TermPrintf("\033@");
    int start_row = term_state.row;
    int start_column = term_state.column;
    for (int i = 0; i < count; i++)
        AdvanceColumn();
    for (int i = 0; i < count; i++) {
        if (start_row == last_window_row && start_column + i >= last_column)
            break;
        TermPutByte(' ');
    }
    if (bracketed)
        TermPrintf("\033O");
}

void H19SetSpeed(int speed)
{
    term_state.speed = speed;
}

void H19Reset()
{
    TermHighlight(true);
    TermPrintf("\033y1\033y4");
    H19MoveCursor(23, 1);
    TermPrintf("\n");
}

void H19ClearToEndOfLine()
{
    TermHighlight(true);
    TermPrintf("\033K");
    TermPad(1, pad_clear_line);
}

void H19DeleteChars(int count)
{
    TermHighlight(true);
    for (int i = 0; i < count; i++)
        TermPrintf("\033N");
    TermPad(count, pad_delete_char);
}

}  // namespace

// The H19 shows every cell as a byte of its own, so nothing comes here
// but bytes.
void H19WriteCells(const char* bytes, int length, int)
{
    if (length > 0)
        H19WriteRange(bytes, bytes + length - 1);
}

const TerminalOps h19_terminal_ops = {
    H19MoveCursor,       H19Initialize,       H19SetInsertMode, H19SetStandout, H19InsertLines,
    H19DeleteLines,      H19WriteSpaces,      H19SetSpeed,      H19Reset,       H19ClearToEndOfLine,
    H19ClearScreen,      H19DeleteChars,      H19WriteRange,    H19WriteCells,
};
