// display/terminal_ansi.cpp
// The driver for every terminal that is not an H19: xterm and its
// kin, tmux, screen and the Linux console, in ECMA-48 sequences.  It
// offers the same operations as the H19 driver and keeps the same
// lazy return to normal video.
//
// The editor runs on the terminal's alternate screen, so the shell's
// screen comes back at exit.  A scrolling region over the window rows
// (all rows but the last) makes line insertion and deletion leave the
// message line alone, as the H19's 25th line is left alone.  The keypad
// stays in normal mode, so the arrow keys keep sending ESC [ A..D.
// Bracketed paste is on while the editor runs: pasted text comes between
// ESC [ 200 ~ and ESC [ 201 ~ and is told apart from typed keys.
//
// These terminals wrap late: writing the last column leaves the cursor
// there with a wrap pending, and only the next character would wrap or
// scroll.  So no cell needs to be avoided for the screen's sake; the
// driver still drops a write to the last cell of the window area, as the
// H19 driver does, so both show the same screen.  After any write to a
// last column the cursor's place is uncertain (terminals disagree on
// what a relative motion does with a pending wrap), and the next motion
// is an absolute one.
#include "display/terminal_driver.h"

#include <cstdio>
#include <cstring>

#include "display/screen.h"
#include "text/format.h"

namespace {

void TermHighlight(bool force_normal)
{
    int target = force_normal ? 0 : term_state.standout_wanted;
    if (target == term_state.standout_shown)
        return;
    TermPrintf(target ? "\033[7m" : "\033[m");
    term_state.standout_shown = target;
}

// The decimal digits of a positive number.  Every motion weighs several
// candidate sequences; building them by hand keeps the first screen's
// hundred-odd motions from being most of the start-up's work.
int Digits(char* text, int number)
{
    char reversed[12];
    int  count = 0;
    do {
        reversed[count++] = static_cast<char>('0' + number % 10);
        number /= 10;
    } while (number > 0);
    for (int i = 0; i < count; i++)
        text[i] = reversed[count - 1 - i];
    return count;
}

// "CSI" and a parameter when it is not 1, the parameter's default.
int SequenceStart(char* text, int parameter)
{
    text[0] = '\033';
    text[1] = '[';
    return parameter == 1 ? 2 : 2 + Digits(text + 2, parameter);
}

// "CSI n x", with n left out when it is 1.
int CountedSequence(char* text, int count, char final)
{
    int length = SequenceStart(text, count);
    text[length++] = final;
    return length;
}

int AbsoluteMotion(char* text, int row, int column)
{
    int length = SequenceStart(text, row + 1);
    if (column != 0) {
        if (row == 0)
            text[length++] = '1';
        text[length++] = ';';
        length += Digits(text + length, column + 1);
    }
    text[length++] = 'H';
    return length;
}

// Relative vertical motion stops at the margins of the scrolling region,
// so it is used only between two rows on the same side of its bottom.
bool InRegion(int row)
{
    return row < screen_lines - 1;
}

// The cells of a row from one column up to another, as the console
// already shows them, or -1 when any of them is in reverse video (the
// motion is made in normal video) or there are more than fit.  Writing
// them again moves the cursor over them in fewer bytes than a motion
// when there are only a few: one blank skipped between two words costs
// one byte this way and three as "CSI C".  Every caller of a motion has
// already sent the cells it passes over, or left them as they were.
int CellsShown(char* text, int row, int from, int to, int room)
{
    if (to - from > room || row < 0 || row >= screen_lines || screen_image == nullptr)
        return -1;
    const RowImage& image = screen_image[row];
    int length = 0;
    for (int column = from; column < to; column++) {
        const Cell* cell = image.cells + column;
        if (cell >= image.end) {
            text[length++] = ' ';
            continue;
        }
        if (cell->reverse)
            return -1;
        if (!IsGlyph(cell->code)) {
            // Half a wide character cannot be written again.
            if (cell->code == wide_tail)
                return -1;
            text[length++] = static_cast<char>(cell->code);
            continue;
        }
        const std::string& bytes = GlyphBytes(cell->code);
        int columns = CodeColumns(cell->code);
        if (column + columns > to || length + static_cast<int>(bytes.size()) > room)
            return -1;
        std::memcpy(text + length, bytes.data(), bytes.size());
        length += static_cast<int>(bytes.size());
        column += columns - 1;
    }
    return length;
}

// The shortest way along a row from the cursor's column to column, into
// text: nothing, backspaces, "CSI n C" or "CSI n D", the cells written
// again, a carriage return and what follows it, or "CSI n G"; of two
// as short, the one named first.
int ColumnMotion(char* text, int row, int from, int column)
{
    if (column == from)
        return 0;
    char best[24];
    int  best_length = int(sizeof best);
    char candidate[24];
    auto offer = [&](int count) {
        if (count >= 0 && count < best_length) {
            std::memcpy(best, candidate, static_cast<size_t>(count));
            best_length = count;
        }
    };
    if (column > from) {
        offer(CountedSequence(candidate, column - from, 'C'));
        offer(CellsShown(candidate, row, from, column, best_length - 1));
    } else {
        if (from - column < best_length) {
            for (int i = 0; i < from - column; i++)
                candidate[i] = '\b';
            offer(from - column);
        }
        offer(CountedSequence(candidate, from - column, 'D'));
    }
    candidate[0] = '\r';
    if (column == 0) {
        offer(1);
    } else {
        int shown = CellsShown(candidate + 1, row, 0, column, best_length - 2);
        offer(shown < 0 ? -1 : shown + 1);
        offer(CountedSequence(candidate + 1, column, 'C') + 1);
    }
    candidate[0] = '\033';
    candidate[1] = '[';
    int length = 2 + Digits(candidate + 2, column + 1);
    candidate[length++] = 'G';
    offer(length);
    std::memcpy(text, best, static_cast<size_t>(best_length));
    return best_length;
}

int RelativeMotion(char* text, int row, int column)
{
    int length = 0;
    int rows = row - term_state.row;
    // A line feed moves straight down, one byte a row, as long as it
    // cannot reach the scrolling region's bottom, where it would scroll.
    if (rows > 0 && rows <= 3 && row < screen_lines - 1) {
        for (int i = 0; i < rows; i++)
            text[length++] = '\n';
    } else if (rows != 0) {
        length += CountedSequence(text, rows < 0 ? -rows : rows, rows < 0 ? 'A' : 'B');
    }
    length += ColumnMotion(text + length, row, term_state.column, column);
    text[length] = '\0';
    return length;
}

void AnsiMoveCursor(int row, int column)
{
    TermHighlight(true);
    // The terminal keeps the cursor on the screen whatever it is asked (a
    // new-line typed on the message line asks for the row below it); the
    // record follows, or the next relative motion would be wrong.
    row = row < 0 ? 0 : row >= screen_lines ? screen_lines - 1 : row;
    column = column < 0 ? 0 : column >= screen_columns ? screen_columns - 1 : column;
    if (row == term_state.row && column == term_state.column)
        return;
    char absolute[24];
    int  absolute_length = AbsoluteMotion(absolute, row, column);
    bool relative_allowed = term_state.column < screen_columns && term_state.row >= 0 &&
                            (row == term_state.row || InRegion(row) == InRegion(term_state.row));
    char relative[48];
    int  relative_length = relative_allowed ? RelativeMotion(relative, row, column) : absolute_length;
    if (relative_length < absolute_length)
        TermPutBytes(relative, relative_length);
    else
        TermPutBytes(absolute, absolute_length);
    term_state.row = row;
    term_state.column = column;
}

void AnsiClearScreen()
{
    TermHighlight(true);
    TermPrintf("\033[2J");
}

void AnsiInitialize()
{
    // Alternate screen, bracketed paste, plain video, replace mode, then
    // the scrolling region, which also homes the cursor.  A new size
    // comes here again, for the region of its height; the clear follows
    // from the screen's set-up.
    TermPrintf("\033[?1049h\033[?2004h\033[m\033[4l\033[1;%dr", screen_lines - 1);
    term_state.row = 0;
    term_state.column = 0;
    term_state.standout_shown = 0;
    term_state.insert_char_mode = 0;
    AnsiClearScreen();
}

void AnsiSetInsertMode(int on)
{
    term_state.insert_char_mode = on;
}

void AnsiSetStandout(int on)
{
    term_state.standout_wanted = on;
}

// Line insertion and deletion leave the cursor at the row's first
// column on some terminals and in its column on others; the callers
// stand at column 0, where both agree.  Anywhere else the column is
// taken as unknown, so the next motion is an absolute one.
void ForgetColumnUnlessFirst()
{
    if (term_state.column != 0)
        term_state.column = screen_columns;
}

void AnsiInsertLines(int count, int)
{
    TermHighlight(true);
    if (count <= 0)
        return;
    char text[16];
    TermPutBytes(text, CountedSequence(text, count, 'L'));
    ForgetColumnUnlessFirst();
}

void AnsiDeleteLines(int count, int)
{
    TermHighlight(true);
    if (count <= 0)
        return;
    char text[16];
    TermPutBytes(text, CountedSequence(text, count, 'M'));
    ForgetColumnUnlessFirst();
}

// How many of count bytes starting at the cursor may be written: none at
// or past the last cell of the window area, none past the last column.
int WritableCount(int count)
{
    int limit = screen_columns - term_state.column;
    if (term_state.row == screen_lines - 2)
        limit--;
    if (limit < 0)
        limit = 0;
    return count < limit ? count : limit;
}

// In insertion, "CSI n @" opens room for exactly the bytes about to be
// written; cheaper than entering and leaving insert mode around them.
void OpenRoom(int count)
{
    if (term_state.insert_char_mode == 1 && count > 0) {
        char text[16];
        TermPutBytes(text, CountedSequence(text, count, '@'));
    }
}

void AnsiWriteRange(const char* first, const char* last)
{
    TermHighlight(false);
    int count = WritableCount(static_cast<int>(last - first + 1));
    OpenRoom(count);
    TermPutBytes(first, count);
    term_state.column += count;
}

// A glyph is never cut: one that does not fit where writes may go is
// not written at all.
void AnsiWriteCells(const char* bytes, int length, int cells)
{
    TermHighlight(false);
    if (WritableCount(cells) < cells)
        return;
    OpenRoom(cells);
    TermPutBytes(bytes, length);
    term_state.column += cells;
}

void AnsiWriteSpaces(int count)
{
    TermHighlight(false);
    count = WritableCount(count);
    OpenRoom(count);
    for (int i = 0; i < count; i++)
        TermPutByte(' ');
    term_state.column += count;
}

void AnsiSetSpeed(int speed)
{
    term_state.speed = speed;
}

void AnsiReset()
{
    // Plain video, no bracketed paste (the shell may not want it), the
    // whole screen as scrolling region, and back to the shell's screen
    // with its cursor where it was.
    TermHighlight(true);
    TermPrintf("\033[m\033[?2004l\033[r\033[?1049l");
    term_state.row = -1;  // unknown: the next motion is an absolute one
}

void AnsiClearToEndOfLine()
{
    TermHighlight(true);
    TermPrintf("\033[K");
}

void AnsiDeleteChars(int count)
{
    TermHighlight(true);
    if (count <= 0)
        return;
    char text[16];
    TermPutBytes(text, CountedSequence(text, count, 'P'));
}

}  // namespace

const TerminalOps ansi_terminal_ops = {
    AnsiMoveCursor,  AnsiInitialize,       AnsiSetInsertMode, AnsiSetStandout, AnsiInsertLines,
    AnsiDeleteLines, AnsiWriteSpaces,      AnsiSetSpeed,      AnsiReset,       AnsiClearToEndOfLine,
    AnsiClearScreen, AnsiDeleteChars,      AnsiWriteRange,    AnsiWriteCells,
};
