// display/columns.cpp
// The column rule, one character at a time, so that a walk along a line
// stays linear.
#include "display/columns.h"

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

int StringColumn(std::string_view text, int n)
{
    int column = 0;
    for (int i = 0; i < n && size_t(i) < text.size(); i++)
        column = ColumnAfter(column, text[i]);
    return column;
}

int IndexAtColumn(std::string_view text, int column)
{
    int at = 0;
    int index = 0;
    for (; size_t(index) < text.size(); ++index) {
        if (at >= column)
            return index;
        at = ColumnAfter(at, text[index]);
    }
    return index;
}
