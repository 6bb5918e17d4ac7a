// edit/fill.cpp
// Filling: the line breaking of text-fill mode and justify-paragraph.
//
// The fill walks down the lines keeping n, the line ends still to be
// looked at.  A join spends one; a break adds a line end but leaves n
// alone and goes on with a shorter line, so the walk ends for any
// right-margin, even one of zero or below, which no space can satisfy.

#include "edit/fill.h"

#include <cstring>
#include <utility>

#include "core/commands.h"
#include "core/definitions.h"
#include "display/columns.h"
#include "edit/insert.h"
#include "edit/kill.h"
#include "edit/motion.h"
#include "extended/variables.h"
#include "text/buffer.h"
#include "text/mark.h"
#include "text/scope.h"

namespace {

int PointLineLength()
{
    return int(line_buffer_length);
}

// Moves to the start of the next line; false on the buffer's last line.
bool ToNextLine()
{
    Line* next = current_buffer->point_line->next;
    if (next == nullptr)
        return false;
    MoveToLineStart(next);
    return true;
}

// The last space (never a tab) at or before from, or -1.
int SpaceBefore(int from)
{
    for (int j = from; j >= 0; --j)
        if (line_buffer[j] == ' ')
            return j;
    return -1;
}

// last_filled: whether the buffer's last line, when it is last and not
// blank, is joined to the paragraph too.  A paragraph's separator never
// is, wherever it stands.
void Fill(Line* first, Line* last, bool last_filled)
{
    Restore keep(repeat_count, 1);
    Buffer* buffer = current_buffer;
    // The mark brings point back to its character; it is given back
    // however the fill ends, an abort halfway included.
    Mark* back = NewMark(buffer->point_line, buffer->point_index);
    OnScopeEnd release([buffer, back] { DeleteMark(buffer, back); });

    int32_t n = 0;
    if (ComparePositions(first, 0, last, 0, &n) == 0)
        std::swap(first, last);
    std::string scratch;
    if (last_filled && last == buffer->last_line && !IsBlank(GetLineText(last, scratch)))
        ++n;

    MoveToLineStart(first);
    int margin = right_margin;
    int threshold = margin - margin / 10;
    while (n > 0) {
        repeat_count = 1;
        int length = PointLineLength();
        buffer->point_index = length;
        int width = StringColumn(WorkingLine(), length);

        if (width == 0) {
            --n;
            if (!ToNextLine())
                break;
        } else if (width < threshold) {
            if (n == 1)
                break;
            // Joined only when the line made, its space included, stays
            // within the limit for copied text: a refusal halfway down
            // the paragraph would leave it half filled.  A line that
            // cannot take the next is left as it is.
            Line* next = buffer->point_line->next;
            int kept = length;
            while (kept > 0 && (line_buffer[kept - 1] == ' ' || line_buffer[kept - 1] == '\t'))
                --kept;
            size_t joined = size_t(kept) + GetLineText(next, scratch).size() + 1;
            if (joined > size_t(CopiedLineLimit())) {
                --n;
                MoveToLineStart(next);
                continue;
            }
            DeleteWhiteSpace();
            DeleteNextChar();
            --n;
            InsertChar(' ');
        } else if (width > margin) {
            // The columns only grow along the line: the indices that start
            // at or before the margin are found with one walk from the
            // start, not a walk for each space tried, which on a long
            // line would go over it once for every word.
            int within = -1;
            for (int i = 0, column = 0; i < length && column <= margin; i++) {
                within = i;
                column = ColumnAfter(column, line_buffer[i]);
            }
            int j = SpaceBefore(length - 2);
            while (j >= 0 && j > within)
                j = SpaceBefore(j - 2);
            if (j < 0) {
                --n;
                if (!ToNextLine())
                    break;
                continue;
            }
            buffer->point_index = j;
            DeleteWhiteSpace();
            InsertNewline();
        } else {
            --n;
            if (!ToNextLine())
                break;
        }
    }
    GoToMark(back);
}

}  // namespace

void FillLines(Line* first, Line* last)
{
    Fill(first, last, true);
}

void FillParagraph(Line* first, Line* separator)
{
    Fill(first, separator, false);
}
