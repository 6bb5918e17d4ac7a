// display/columns.cpp
// The column rule, one character at a time, so that a walk along a line
// stays linear.
#include "display/columns.h"

#include <algorithm>

#include "display/cells.h"
#include "display/screen.h"
#include "text/settings.h"

bool ColumnRuleReads(const int16_t* variable)
{
    return variable == &internal_tabstop;
}

int TabStop()
{
    return internal_tabstop > 0 ? internal_tabstop : 1;
}

int ColumnAfter(int column, char ch)
{
    if (ch == '\t')
        return column + TabStop() - column % TabStop();
    // As many columns as the cells the screen draws it in, so the
    // cursor and the row can never disagree.
    char cells[2];
    return column + CharCells(static_cast<unsigned char>(ch), cells);
}

// The column after the character at text[at], which takes *bytes.
static int Advance(std::string_view text, size_t at, int column, int* bytes)
{
    if (PlainAt(text, at)) {
        *bytes = 1;
        return column + 1;
    }
    if (text[at] == '\t') {
        *bytes = 1;
        return ColumnAfter(column, '\t');
    }
    return column + DrawnCells(text, at, nullptr, bytes);
}

int StringColumn(std::string_view text, int n)
{
    int column = 0;
    size_t end = std::min(n > 0 ? static_cast<size_t>(n) : 0, text.size());
    for (size_t at = 0; at < end;) {
        int bytes;
        column = Advance(text, at, column, &bytes);
        // An index inside a cluster is at one of its combining marks,
        // which take no column: it stands where the cluster ends.
        at += static_cast<size_t>(bytes);
    }
    return column;
}

int IndexAtColumn(std::string_view text, int column)
{
    int at = 0;
    size_t index = 0;
    while (index < text.size()) {
        if (at >= column)
            return static_cast<int>(index);
        int bytes;
        at = Advance(text, index, at, &bytes);
        index += static_cast<size_t>(bytes);
    }
    return static_cast<int>(index);
}
