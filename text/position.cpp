// text/position.cpp
// Positions in a buffer's text: the point's motion from line to line,
// walking lines by count, a line's length and the order of two
// positions.  These are what every floor above walks lines with.
//
// MovePoint is the only place the point changes lines, because leaving a
// line is the moment its working copy must be written back: typing
// touches only line_buffer, and the swap file sees a line once, when the
// point leaves it.

#include "text/position.h"

#include <cstdint>
#include <cstring>
#include <utility>

#include "text/buffer.h"
#include "text/line.h"

void MovePoint(Position position)
{
    Buffer* buffer = current_buffer;
    if (position.line != buffer->point_line) {
        SaveLineBuffer();
        buffer->point_line = position.line;
        buffer->point_index = position.index;
        FetchLineBuffer();
        return;
    }
    buffer->point_index = position.index;
}

void MovePointTo(Line* line, int index)
{
    MovePoint(Position{line, index});
}

void MoveToLineStart(Line* line)
{
    MovePointTo(line, 0);
}

Position GetPoint()
{
    return Position{current_buffer->point_line, current_buffer->point_index};
}

Line* LinesForward(Line* line, int32_t count)
{
    for (int32_t i = 0; i < count && line->next != nullptr; ++i)
        line = line->next;
    return line;
}

Line* LinesBackward(Line* line, int32_t count)
{
    for (int32_t i = 0; i < count && line->previous != nullptr; ++i)
        line = line->previous;
    return line;
}

int LineLength(Line* line)
{
    std::string scratch;
    return static_cast<int>(GetLineText(line, scratch).size());
}

// ---------------------------------------------------------------------
// Order

// The two lines are looked for outwards from the first, a step each
// way at a time, so the cost is the distance between them and not how
// far down the buffer they lie: a kill at a line end near the end of a
// long file would otherwise count every line above it.  Lines not on
// one list are no order (-1).
int ComparePositions(Line* line1, int index1, Line* line2, int index2, int32_t* distance)
{
    if (distance != nullptr)
        *distance = 0;
    if (line1 == line2)
        return index1 < index2 ? 1 : 0;
    Line*   ahead = line1->next;
    Line*   behind = line1->previous;
    int32_t steps = 1;
    while (ahead != nullptr || behind != nullptr) {
        if (ahead == line2 || behind == line2) {
            if (distance != nullptr)
                *distance = steps;
            return ahead == line2 ? 1 : 0;
        }
        if (ahead != nullptr)
            ahead = ahead->next;
        if (behind != nullptr)
            behind = behind->previous;
        steps++;
    }
    return -1;
}

int ComparePositions(Line* line1, int index1, Line* line2, int index2)
{
    return ComparePositions(line1, index1, line2, index2, nullptr);
}

int OrderPositions(Line*& line1, int& index1, Line*& line2, int& index2)
{
    int order = ComparePositions(line1, index1, line2, index2);
    if (order == 0) {
        std::swap(line1, line2);
        std::swap(index1, index2);
    }
    return order;
}
