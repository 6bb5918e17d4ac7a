// display/screen.cpp
// The screen image and the output primitives everything else draws
// with.  A character is sent only where the image says the console
// shows something else, and a cursor motion only where the next
// character is not where the console cursor already stands.
#include "display/screen.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "core/command_loop.h"
#include "display/columns.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/terminal.h"
#include "platform/console.h"

RowImage* screen_image;

int cursor_row;
int cursor_column;
int output_row;
int output_column;
bool insert_mode_on;

static std::vector<Cell>     cell_block;
static std::vector<RowImage> row_images;

static RowImage* output_image;
static Cell*     output_pointer;
static Cell*     output_limit;     // the row's cell in the last column
static bool      output_standout;  // the video PutChar writes in

// No image until ScreenInit makes one for the terminal's size.
void ResetScreenState()
{
    screen_image = nullptr;
    cell_block = std::vector<Cell>();
    row_images = std::vector<RowImage>();
    cursor_row = 0;
    cursor_column = 0;
    output_row = 0;
    output_column = 0;
    insert_mode_on = false;
    output_image = nullptr;
    output_pointer = nullptr;
    output_limit = nullptr;
    output_standout = false;
}

void ScreenInit()
{
    InitRowStates();
    cell_block.assign(static_cast<size_t>(screen_lines) * static_cast<size_t>(screen_columns), Cell{' ', false});
    row_images.assign(static_cast<size_t>(screen_lines), RowImage{});
    screen_image = row_images.data();
    for (int row = 0; row < screen_lines; row++) {
        RowImage& image = screen_image[row];
        image.cells = cell_block.data() + static_cast<size_t>(row) * static_cast<size_t>(screen_columns);
        image.end = image.cells + screen_columns - 1;
    }
    cursor_row = 0;
    cursor_column = 0;
    insert_mode_on = false;
    SetOutputPosition(0, 0);
    ClearScreen();
}

// Insert mode is left even when the cursor is already in place: what
// follows a move is a write over the cells there, or a clear, never an
// insertion (which switches the mode on again itself).  Leaving it sends
// nothing; the driver only brackets its next write differently.
static void LeaveInsertMode()
{
    if (insert_mode_on) {
        terminal_ops.TermSetInsertMode(0);
        insert_mode_on = false;
    }
}

void MoveTo(int row, int column)
{
    LeaveInsertMode();
    // No column lies past the screen's edge, for the console or for
    // either driver; this record follows them, whatever a caller asks.
    column = std::clamp(column, 0, screen_columns - 1);
    if (row == cursor_row && column == cursor_column)
        return;
    terminal_ops.TermMoveCursor(row, column);
    cursor_row = row;
    cursor_column = column;
}

void SetOutputPosition(int row, int column)
{
    output_image = &screen_image[row];
    output_pointer = output_image->cells + column;
    output_limit = output_image->cells + screen_columns - 1;
    output_row = row;
    output_column = column;
}

void PutChar(int c)
{
    PutCell(static_cast<unsigned char>(c));
}

namespace {

bool Shows(const Cell* cell, CellCode code, bool reverse)
{
    return cell->code == code && cell->reverse == reverse;
}

// The terminal erases the whole of a wide character when either half of
// it is written over; the image forgets the half left behind.
void ForgetSplitHalves(Cell* first, int width, Cell* row_start, Cell* row_last)
{
    if (first->code == wide_tail && first > row_start)
        first[-1] = Cell{' ', false};
    Cell* after = first + width;
    if (after <= row_last && after->code == wide_tail)
        *after = Cell{' ', false};
}

}  // namespace

void PutCell(CellCode code)
{
    // Past the row's last cell there is nothing to write into.
    if (output_pointer > output_limit)
        return;
    int width = CodeColumns(code);
    if (code == wide_tail) {
        // A second half is written with its first; alone it is a blank.
        code = ' ';
        width = 1;
    } else if (width == 2 && output_pointer + 1 > output_limit) {
        code = '!';
        width = 1;
    }
    bool same = Shows(output_pointer, code, output_standout) &&
                (width == 1 || Shows(output_pointer + 1, wide_tail, output_standout));
    if (!same) {
        if (cursor_row != output_row || cursor_column != output_column)
            MoveTo(output_row, output_column);
        TtyPutCell(code);
        cursor_column += width;
        ForgetSplitHalves(output_pointer, width, output_image->cells, output_limit);
        output_pointer[0] = Cell{code, output_standout};
        if (width == 2)
            output_pointer[1] = Cell{wide_tail, output_standout};
        // Whatever is shown lies before the row's end, also when a
        // caller puts single characters without PutString.
        if (output_pointer + width - 1 >= output_image->end)
            output_image->end = std::min(output_pointer + width, output_limit);
    }
    output_pointer += width;
    output_column += width;
}

int CharCells(int c, char* cells)
{
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte >= 32 && byte < 127) {
        cells[0] = static_cast<char>(byte);
        return 1;
    }
    // A byte with the high bit set is marked with "~" and shown by its low
    // seven bits squeezed into one cell; a plain control byte gets "^".
    cells[0] = byte >= 128 ? '~' : '^';
    unsigned char low = byte & 127;
    if (low >= 32 && low < 127)
        cells[1] = static_cast<char>(low);
    else if (low == 127)
        cells[1] = '?';
    else
        cells[1] = static_cast<char>(low + 64);
    return 2;
}

// The cells of a text, tabs expanded from its start, as far as a row
// can show: a tab tens of thousands of columns wide is not walked whole.
static void TextCells(const char* text, int most, std::vector<CellCode>& cells)
{
    int              tabstop = TabStop();
    std::string_view view(text);
    for (size_t at = 0; at < view.size() && static_cast<int>(cells.size()) <= most;) {
        if (text[at] == '\t') {
            int count = tabstop - static_cast<int>(cells.size()) % tabstop;
            for (int n = 0; n < count && static_cast<int>(cells.size()) <= most; n++)
                cells.push_back(' ');
            at++;
            continue;
        }
        CellCode drawn[2];
        int bytes;
        int count = DrawnCells(view, at, drawn, &bytes);
        cells.insert(cells.end(), drawn, drawn + count);
        at += static_cast<size_t>(bytes);
    }
    cells.push_back(end_of_cells);
}

static void PutRowCells(const CellCode* cells)
{
    // The last column is left alone and the one before it is the mark's
    // when the text does not end sooner: a cell is put only while room
    // is left after it.
    int room = static_cast<int>(output_limit - output_pointer);
    for (const CellCode* p = cells; *p != end_of_cells; p++) {
        if (*p == wide_tail)
            continue;
        room -= CodeColumns(*p);
        if (room > 0) {
            PutCell(*p);
        } else {
            PutChar('!');
            break;
        }
    }
    if (output_image->end < output_pointer)
        output_image->end = std::min(output_pointer, output_limit);
}

bool PutString(const char* text, bool standout)
{
    std::vector<CellCode> cells;
    TextCells(text, static_cast<int>(output_limit - output_pointer) + 1, cells);
    if (standout)
        terminal_ops.TermSetStandout(1);
    output_standout = standout;
    PutRowCells(cells.data());
    output_standout = false;
    if (standout)
        terminal_ops.TermSetStandout(0);
    return true;
}

void PutCells(const CellCode* cells)
{
    output_standout = false;
    PutRowCells(cells);
}

void FillBlanks(Cell* first, Cell* last)
{
    for (Cell* cell = first; cell <= last; cell++)
        *cell = Cell{' ', false};
}

void ClearToEndOfLine()
{
    if (input_waiting)
        return;
    if (output_pointer > output_limit || output_image->end <= output_pointer)
        return;
    // A clear from a wide character's second half takes its first too.
    if (output_pointer->code == wide_tail && output_pointer > output_image->cells)
        output_pointer[-1] = Cell{' ', false};
    FillBlanks(output_pointer, output_image->end);
    output_image->end = output_pointer;
    MoveTo(output_row, output_column);
    terminal_ops.TermClearToEndOfLine();
}

void ClearScreen()
{
    for (int row = 0; row < screen_lines; row++) {
        RowImage& image = screen_image[row];
        FillBlanks(image.cells, image.end);
        image.end = image.cells;
        ForgetRow(row);
    }
    terminal_ops.TermClearScreen();
    // The clear homes the console cursor but not the driver's record of
    // it.  The move is made whatever this layer believes, so that both
    // records are home again.
    LeaveInsertMode();
    terminal_ops.TermMoveCursor(0, 0);
    cursor_row = 0;
    cursor_column = 0;
    message_changed++;
}

// The rows of a band after count rows have left it at one edge: the
// records rotate, and the rows that came round are blanked.  The H19's
// rows keep their old end, so a row drawn there later is cleared once
// more, as its recorded streams always were; on an ANSI terminal the
// row is known to be empty and that clear is not sent.
static void BlankRows(int first, int count)
{
    for (int row = first; row < first + count; row++) {
        FillBlanks(screen_image[row].cells, screen_image[row].end);
        if (TerminalIsAnsi())
            screen_image[row].end = screen_image[row].cells;
    }
}

static bool BandIsValid(int count, int top, int bottom)
{
    return count > 0 && top >= 0 && bottom < screen_lines && count <= bottom - top + 1;
}

void ScreenInsertLines(int count, int top, int bottom)
{
    if (!BandIsValid(count, top, bottom))
        return;
    std::rotate(screen_image + top, screen_image + bottom - count + 1, screen_image + bottom + 1);
    BlankRows(top, count);
    // Deleting at the band's bottom first keeps the rows below the band
    // where they were once the insertion at its top pushes back down.
    MoveTo(bottom - count + 1, 0);
    terminal_ops.TermDeleteLines(count, bottom);
    MoveTo(top, 0);
    terminal_ops.TermInsertLines(count, bottom);
}

void ScreenDeleteLines(int count, int top, int bottom)
{
    if (!BandIsValid(count, top, bottom))
        return;
    std::rotate(screen_image + top, screen_image + top + count, screen_image + bottom + 1);
    BlankRows(bottom - count + 1, count);
    MoveTo(top, 0);
    terminal_ops.TermDeleteLines(count, bottom);
    MoveTo(bottom + 1 - count, 0);
    terminal_ops.TermInsertLines(count, bottom);
}

void TtyPutChar(int c)
{
    if ((c & 127) >= 32) {
        // A character written where the cursor already stands after an
        // insertion must replace the cell there, not push it along.
        LeaveInsertMode();
        TermPutChar(c);
        return;
    }
    switch (c) {
    case '\n':
        MoveTo(cursor_row + 1, 0);
        terminal_ops.TermClearToEndOfLine();
        break;
    case '\t': {
        // Callers expand tabs first; one arriving here is a mistake to see.
        static const char diagnostic[] = "TAB!!!!";
        MoveTo(cursor_row + 1, 0);
        terminal_ops.TermWriteRange(diagnostic, diagnostic + sizeof diagnostic - 2);
        break;
    }
    case '\r':
        if (cursor_column != 0)
            MoveTo(cursor_row, 0);
        break;
    default:
        break;
    }
}

void TtyPutCell(CellCode code)
{
    if (!IsGlyph(code)) {
        TtyPutChar(code);
        return;
    }
    LeaveInsertMode();
    const std::string& bytes = GlyphBytes(code);
    terminal_ops.TermWriteCells(bytes.data(), static_cast<int>(bytes.size()), CodeColumns(code));
}

void TypeString(const char* text)
{
    for (const char* p = text; *p != '\0'; p++)
        TtyPutChar(static_cast<unsigned char>(*p));
}

void FlushOutput()
{
    ConsoleFlush();
}
