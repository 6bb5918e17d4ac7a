// display/row_update.cpp
// The character-level update of one text row.  When the row's new text
// is the old one with characters inserted or deleted somewhere, the
// console is told to insert or delete them, as long as that costs fewer
// bytes than rewriting what follows; the full PutString of the row that
// comes after then sends only the cells still different.
//
// Text rows are normal video, so an image cell in reverse video never
// matches a character of the new text.
#include "display/row_update.h"

#include <string>

#include "display/terminal.h"

namespace {

bool Matches(CellCode c, const Cell& cell)
{
    return !cell.reverse && cell.code == c;
}

int RowLength(int row)
{
    return static_cast<int>(screen_image[row].end - screen_image[row].cells);
}

// Never look past the row's last cell, whatever the text's length.
int WithinRow(int n, int column)
{
    int room = screen_columns - column;
    return n < room ? n : room;
}

// The fixed costs are asked once and kept: they do not change while the
// editor runs.  -1 until asked.
int insert_mode_cost;
int delete_char_cost;
int clear_line_cost;

int KeptCost(int& kept, int operation)
{
    if (kept < 0)
        kept = TermCost(operation);
    return kept;
}

int InsertModeCost()
{
    return KeptCost(insert_mode_cost, 1);
}

int DeleteCharCost()
{
    return KeptCost(delete_char_cost, 12);
}

int ClearLineCost()
{
    return KeptCost(clear_line_cost, 8);
}

// Whether an insertion (the new text's cells i .. j - 1 at old cell i)
// or a deletion (the old cells i .. j - 1) moves only whole characters:
// no wide character is cut at either end of what moves, in the old row
// or in the new text.  Terminals differ on what is left of a character
// that a shift cuts in two, so such a shift is not made at all and the
// row is rewritten instead.
bool WholeCells(const CellCode* text, const Cell* old, int i, int new_j, int old_j, int length)
{
    auto cut_old = [&](int at) { return at < length && old[at].code == wide_tail; };
    auto cut_new = [&](int at) { return text[at] == wide_tail; };
    return !cut_old(i) && !cut_old(old_j) && !cut_new(i) && !cut_new(new_j);
}

}  // namespace

void ResetRowUpdateState()
{
    insert_mode_cost = -1;
    delete_char_cost = -1;
    clear_line_cost = -1;
}

int CountSame(const CellCode* text, const Cell* cells, int n)
{
    int same = 0;
    for (int t = 0; t < n; t++)
        if (Matches(text[t], cells[t]))
            same++;
    return same;
}

int CountRun(const CellCode* text, const Cell* cells, int n)
{
    // Leading blanks that match are not counted: blank against blank is
    // no gain, since a cleared row shows blanks anyway.
    int  run = 0;
    bool counting = false;
    for (int t = 0; t < n && Matches(text[t], cells[t]); t++) {
        if (text[t] != ' ')
            counting = true;
        if (counting)
            run++;
    }
    return run;
}

bool InsertCharsWorthIt(int gain, int count)
{
    int cost = insert_mode_on ? count : InsertModeCost() + count;
    return gain > cost;
}

bool DeleteCharsWorthIt(int kept, int count, bool same_length)
{
    return kept + (same_length ? 0 : ClearLineCost()) > DeleteCharCost() * count;
}

bool UpdateRowChars(const CellCode* text, int row, int start)
{
    const Cell* old = screen_image[row].cells;
    int length = RowLength(row);
    int text_length = CellsLength(text);
    int i = start < text_length ? start : text_length;
    while (i < length && text[i] != '\0' && Matches(text[i], old[i]))
        i++;
    if (text[i] == '\0' || i == length)
        return !(text[i] == '\0' && i == length);

    // Characters inserted at i: the old cell i shows up again at j.
    for (int j = i + 1; j < length && text[j] != '\0'; j++) {
        if (!Matches(text[j], old[i]) || !WholeCells(text, old, i, j, i, length))
            continue;
        int gain = CountRun(text + j, old + i, WithinRow(text_length - j, i)) +
                   CountSame(text + i, old + i, j - i);
        if (InsertCharsWorthIt(gain, j - i)) {
            InsertCharsAt(row, i, j - i, text);
            UpdateRowChars(text, row, j);
            return true;
        }
    }

    // Characters deleted at i: the old cell j is the new character i.
    for (int j = i + 1; j < length; j++) {
        if (!Matches(text[i], old[j]) || !WholeCells(text, old, i, i, j, length))
            continue;
        int kept = CountRun(text + i, old + j, length - j);
        if (DeleteCharsWorthIt(kept, j - i, text_length == length)) {
            DeleteCharsAt(row, i, j - i);
            UpdateRowChars(text, row, j);
            return true;
        }
    }
    return true;
}

void InsertCharsAt(int row, int column, int count, const CellCode* text)
{
    SetOutputPosition(row, 0);
    RowImage& image = screen_image[row];
    Cell* last = image.cells + screen_columns - 1;
    if (count <= 0 || column < 0 || column + count > screen_columns - 1)
        return;

    // What would be pushed past the row's last cell is cleared first, on
    // the console and in the image alike, so that after the insertion
    // every cell from the row's end on is blank on both.  The clear is
    // made even while input waits: the image must not lose step.
    if (image.end + count > last) {
        Cell* keep = last - count;
        if (keep < image.cells + column)
            keep = image.cells + column;
        // Half a wide character would be left behind: it goes as well.
        if (keep->code == wide_tail && keep > image.cells + column)
            keep--;
        if (image.end > keep) {
            FillBlanks(keep, image.end);
            image.end = keep;
            MoveTo(row, static_cast<int>(keep - image.cells));
            terminal_ops.TermClearToEndOfLine();
        }
    }
    Cell* new_end = image.end + count;
    if (new_end > last)
        new_end = last;
    if (new_end < image.cells + column + count)
        new_end = image.cells + column + count;
    image.end = new_end;
    for (Cell* cell = new_end - 1; cell >= image.cells + column + count; cell--)
        *cell = *(cell - count);
    for (int n = 0; n < count; n++)
        image.cells[column + n] = Cell{text[column + n], false};

    MoveTo(row, column);
    if (!insert_mode_on) {
        terminal_ops.TermSetInsertMode(1);
        insert_mode_on = true;
    }
    WriteCells(text + column, count);
    // The console cursor now stands after the inserted characters, and so
    // must the record: a record left at the insertion column would make a
    // later move back there send nothing, and the next insertion would
    // land one cell off.  Insert mode stays on for a further insertion in
    // the row; any other write leaves it first (MoveTo, TtyPutChar).
    cursor_column = column + count;
}

void DeleteCharsAt(int row, int column, int count)
{
    if (count <= 0 || column < 0 || column >= screen_columns)
        return;
    MoveTo(row, column);
    // A wide character goes in one deletion: one of a cell at a time
    // would cut it in two first, which terminals mend each their own way.
    RowImage& shown = screen_image[row];
    bool wide = false;
    for (int t = column; t < column + count && t < screen_columns; t++)
        wide = wide || shown.cells[t].code == wide_tail;
    if (wide)
        terminal_ops.TermDeleteChars(count);
    else
        for (int n = 0; n < count; n++)
            terminal_ops.TermDeleteChars(1);

    // The console pulls the rest of the row left and blanks in at the
    // right; the image does the same, so later writes there are sent.
    RowImage& image = screen_image[row];
    for (int t = column; t < screen_columns; t++)
        image.cells[t] = t + count < screen_columns ? image.cells[t + count] : Cell{' ', false};
    if (image.end > image.cells + column) {
        Cell* new_end = image.end - count;
        image.end = new_end > image.cells + column ? new_end : image.cells + column;
    }
}

void WriteCells(const CellCode* first, int count)
{
    bool bytes_only = true;
    std::string bytes;
    for (int n = 0; n < count; n++) {
        if (first[n] == wide_tail)
            continue;
        bytes_only = bytes_only && !IsGlyph(first[n]);
        bytes += GlyphBytes(first[n]);
    }
    if (bytes.empty())
        return;
    if (bytes_only)
        terminal_ops.TermWriteRange(bytes.data(), bytes.data() + bytes.size() - 1);
    else
        terminal_ops.TermWriteCells(bytes.data(), static_cast<int>(bytes.size()), count);
}
