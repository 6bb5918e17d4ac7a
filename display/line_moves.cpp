// display/line_moves.cpp
// The line moves of the drawing pass: rows whose wanted line the console
// already shows on another row are moved there by deleting and inserting
// lines at the ends of their band, instead of being written again.  Rows
// are matched by the identity of what they show, so a mode line that
// moved is moved with them.
#include "display/line_moves.h"

#include <vector>

#include "display/redisplay.h"
#include "display/screen.h"
#include "display/terminal.h"

namespace {

// The first row from row on whose console line is already the wanted
// one; the rows before it form the band a move may shift.
int FirstMatchingRow(int row)
{
    for (; row < screen_lines - 1; row++)
        if (desired_rows[row].line == physical_rows[row].line)
            return row;
    return screen_lines - 1;
}

// About the bytes that bring a row from what the console shows to text:
// each cell that changes, and a motion for each stretch of them.  A
// blank where the console shows one costs nothing, and a row's tail of
// blanks one clear.
int RowBytes(int row, const CellCode* text, bool blank_before)
{
    const RowImage& image = screen_image[row];
    int bytes = 0;
    int stretch_end = -8;
    bool text_ended = false;
    for (int column = 0; column < screen_columns; column++) {
        text_ended = text_ended || text[column] == end_of_cells;
        CellCode wanted = text_ended ? ' ' : text[column];
        const Cell* cell = image.cells + column;
        CellCode shown = blank_before || cell >= image.end ? ' ' : cell->code;
        bool reverse = !blank_before && cell < image.end && cell->reverse;
        if (wanted == shown && !reverse)
            continue;
        if (text_ended)
            return bytes + 3;  // the rest is cleared
        if (column > stretch_end + 3)
            bytes += 5;
        // A wide character's second half is sent with its first.
        if (wanted != wide_tail)
            bytes += static_cast<int>(GlyphBytes(wanted).size());
        stretch_end = column;
    }
    return bytes;
}

// Whether moving count rows of the band from row to band_end - 1 (down
// when inserting, up when deleting) costs fewer bytes than writing its
// rows where they are.  A band with a mode line in it is always moved.
bool MoveSavesBytes(int row, int count, int band_end, bool inserting)
{
    std::vector<CellCode> text(static_cast<size_t>(screen_columns) + 1);
    int in_place = 0;
    int moved = 14;  // the motions and the two line sequences
    for (int r = row; r < band_end; r++) {
        if (!WantedRowText(r, text.data()))
            return true;
        in_place += RowBytes(r, text.data(), false);
        bool brought = inserting ? r >= row + count : r < band_end - count;
        if (!brought)
            moved += RowBytes(r, text.data(), true);
    }
    return moved < in_place;
}

// Whether the console's row shows exactly text, in normal video.
bool ImageShows(int row, const CellCode* text)
{
    const RowImage& image = screen_image[row];
    bool text_ended = false;
    for (int column = 0; column < screen_columns; column++) {
        text_ended = text_ended || text[column] == end_of_cells;
        const Cell* cell = image.cells + column;
        CellCode shown = cell >= image.end ? ' ' : cell->code;
        if (cell < image.end && cell->reverse)
            return false;
        if (shown != (text_ended ? ' ' : text[column]))
            return false;
    }
    return true;
}

// Where a move found at row, of count rows, is best begun when the
// terminal's moves are weighed.  Rows match by the line they name, so a
// line that took over its neighbour's text (a line break killed, a line
// opened in front of the text) still names its old row, and the move
// starts a row too late: that row would be rewritten with text the
// console already shows one row off.  Starting the move there brings
// the text along instead.  The rows taken in are left to the drawing
// pass, which finds them already right.
int BandStart(int row, int count, bool inserting)
{
    if (!weigh_line_moves)
        return row;
    std::vector<CellCode> text(static_cast<size_t>(screen_columns) + 1);
    int start = row;
    while (start > 0) {
        int above = start - 1;
        const RowState& desired = desired_rows[above];
        if (desired.line == nullptr || desired.window != desired_rows[row].window ||
            (desired.line == physical_rows[above].line && (desired.flags & RowChanged) == 0))
            break;
        if (inserting) {
            // Row above + count will show what the console shows at above.
            if (!WantedRowText(above + count, text.data()) || !ImageShows(above, text.data()))
                break;
        } else {
            if (!WantedRowText(above, text.data()) || !ImageShows(above + count, text.data()))
                break;
        }
        start = above;
    }
    return start;
}

// The rows from row on have moved down by count; false, with nothing
// sent, when fewer than two rows of the band would keep their text, or
// when the terminal's moves are weighed and this one saves nothing.
bool InsertRowsAt(int row, int count)
{
    int band_end = FirstMatchingRow(row + count);
    if (count == 0 || band_end - 1 - row <= count)
        return false;
    int start = BandStart(row, count, true);
    if (weigh_line_moves && !MoveSavesBytes(start, count, band_end, true))
        return false;
    ScreenInsertLines(count, start, band_end - 1);
    for (int r = band_end - 1; r >= start + count; r--)
        physical_rows[r] = physical_rows[r - count];
    for (int r = start; r < start + count; r++)
        ForgetRow(r);
    for (int r = start + count; r < row + count; r++)
        physical_rows[r].line = UnknownLine;
    return true;
}

// The rows from row + count on have moved up to row; the same refusal.
bool DeleteRowsAt(int row, int count)
{
    int band_end = FirstMatchingRow(row + count);
    if (count == 0 || band_end - 1 - row <= count)
        return false;
    int start = BandStart(row, count, false);
    if (weigh_line_moves && !MoveSavesBytes(start, count, band_end, false))
        return false;
    ScreenDeleteLines(count, start, band_end - 1);
    for (int r = start; r <= band_end - 1 - count; r++)
        physical_rows[r] = physical_rows[r + count];
    for (int r = band_end - count; r < band_end; r++)
        ForgetRow(r);
    for (int r = start; r < row; r++)
        physical_rows[r].line = UnknownLine;
    return true;
}

}  // namespace

void OptimizeLineMoves(int start)
{
    if (!can_move_lines)
        return;
    int last = screen_lines - 2;
    for (int i = start; i <= last; i++) {
        for (int j = i + 1; j <= last; j++) {
            const void* wanted_j = desired_rows[j].line;
            const void* shown_j = physical_rows[j].line;
            if (wanted_j != nullptr && wanted_j == shown_j)
                break;
            if (wanted_j == physical_rows[i].line) {
                if (wanted_j == nullptr)
                    continue;
                if (InsertRowsAt(i, j - i)) {
                    OptimizeLineMoves(j);
                    return;
                }
                break;
            }
            if (shown_j == desired_rows[i].line) {
                if (shown_j == nullptr)
                    continue;
                if (DeleteRowsAt(i, j - i)) {
                    OptimizeLineMoves(i);
                    return;
                }
                break;
            }
        }
    }
}

