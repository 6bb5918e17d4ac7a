// edit/motion.cpp
// Moving the point: by characters, lines, words, to the ends of lines,
// of the buffer and of the window, and to a numbered line.  The point
// changes lines only through MovePoint (text/position.h).

#include "edit/motion.h"

#include <cstdint>
#include <cstring>

#include "core/commands.h"
#include "core/definitions.h"
#include "display/columns.h"
#include "display/message.h"
#include "display/window.h"
#include "search/search_buffer.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/encoding.h"
#include "text/line.h"

int goal_column;

void ResetMotionState()
{
    goal_column = 0;
}

// ---------------------------------------------------------------------
// Position routines

int IndexForColumn(Line* line, int column)
{
    std::string scratch;
    return IndexAtColumn(GetLineText(line, scratch), column);
}

static int PointLength()
{
    return static_cast<int>(line_buffer_length);
}

static bool AtBufferEnd()
{
    return current_buffer->point_line->next == nullptr &&
           current_buffer->point_index >= PointLength();
}

static bool AtBufferStart()
{
    return current_buffer->point_line->previous == nullptr && current_buffer->point_index == 0;
}

void SkipToWord(int direction)
{
    Buffer* buffer = current_buffer;
    if (direction > 0) {
        for (;;) {
            int length = PointLength();
            int index = buffer->point_index;
            while (index < length && !IsWordAt(line_buffer, size_t(index)))
                ++index;
            if (index < length || buffer->point_line->next == nullptr) {
                buffer->point_index = index;
                return;
            }
            MoveToLineStart(buffer->point_line->next);
        }
    }
    for (;;) {
        int index = buffer->point_index;
        while (index > 0 && !IsWordAt(line_buffer, size_t(index - 1)))
            --index;
        if (index > 0 || buffer->point_line->previous == nullptr) {
            buffer->point_index = index;
            return;
        }
        Line* previous = buffer->point_line->previous;
        MovePointTo(previous, LineLength(previous));
    }
}

// ---------------------------------------------------------------------
// Characters

// A count of zero or below moves nothing: counting down from a negative
// value would never reach zero, and delete-next-char, which counts with
// these, would then eat the rest of the buffer.
void ForwardChar()
{
    int32_t count = repeat_count;
    repeat_count = 1;
    Buffer* buffer = current_buffer;
    for (int32_t i = 0; i < count; ++i) {
        if (size_t(buffer->point_index) < line_buffer_length)
            buffer->point_index += CharacterBytes(line_buffer, size_t(buffer->point_index));
        else if (buffer->point_line->next != nullptr)
            MoveToLineStart(buffer->point_line->next);
        else
            break;
    }
}

void BackwardChar()
{
    int32_t count = repeat_count;
    repeat_count = 1;
    Buffer* buffer = current_buffer;
    for (int32_t i = 0; i < count; ++i) {
        if (buffer->point_index > 0) {
            buffer->point_index = int(CharacterStartBefore(line_buffer, size_t(buffer->point_index)));
        } else if (buffer->point_line->previous != nullptr) {
            Line* previous = buffer->point_line->previous;
            MovePointTo(previous, LineLength(previous));
        } else {
            break;
        }
    }
}

// ---------------------------------------------------------------------
// Lines

static void MoveVertically(Line* target)
{
    // A run of C-N and C-P keeps one column, so passing through a short
    // line does not pull the cursor left for good.
    if (last_command_kind != KindLineMotion)
        goal_column = StringColumn(WorkingLine(), current_buffer->point_index);
    command_kind = KindLineMotion;
    MoveToLineStart(target);
    current_buffer->point_index = IndexForColumn(target, goal_column);
}

void NextLine()
{
    Line* line = current_buffer->point_line;
    if (line->next == nullptr)
        AbortCommand("");  // at the last line the bell says enough
    MoveVertically(LinesForward(line, repeat_count));
}

void PreviousLine()
{
    Line* line = current_buffer->point_line;
    if (line->previous == nullptr)
        AbortCommand("");
    MoveVertically(LinesBackward(line, repeat_count));
}

void BeginningOfLine()
{
    current_buffer->point_index = 0;
}

void EndOfLine()
{
    current_buffer->point_index = PointLength();
}

void FirstNonBlank()
{
    int index = 0;
    while (line_buffer[index] == ' ' || line_buffer[index] == '\t')
        ++index;
    current_buffer->point_index = index;
}

void GotoLine()
{
    if (!argument_given)
        return;
    // Line n counts from 1; an argument of 0 or below is the first line.
    int64_t skip = static_cast<int64_t>(repeat_count) - 1;
    MoveToLineStart(LinesForward(current_buffer->first_line, skip < 0 ? 0 : static_cast<int32_t>(skip)));
}

// ---------------------------------------------------------------------
// Buffer and window

void BeginningOfFile()
{
    SetMarkCommand();
    MoveToLineStart(current_buffer->first_line);
}

void EndOfFile()
{
    SetMarkCommand();
    Line* last = current_buffer->last_line;
    MovePointTo(last, LineLength(last));
}

// How many lines below the window's top the count reaches, 0 .. h - 2.
// A count of zero or below counts as 1, so neither command leaves the
// lines the window shows.
static int32_t WindowOffset()
{
    int32_t last = current_window->height - 2;
    if (last < 0)
        last = 0;
    int32_t offset = repeat_count > 1 ? repeat_count - 1 : 0;
    return offset < last ? offset : last;
}

void BeginningOfWindow()
{
    MoveToLineStart(LinesForward(current_window->top_line, WindowOffset()));
}

void EndOfWindow()
{
    int32_t last = current_window->height - 2;
    if (last < 0)
        last = 0;
    Line* line = LinesForward(current_window->top_line, last - WindowOffset());
    MovePointTo(line, argument_given ? 0 : LineLength(line));
}

// ---------------------------------------------------------------------
// Words and sentences

void ForwardWord()
{
    int32_t count = repeat_count;
    repeat_count = 1;
    Buffer* buffer = current_buffer;
    for (int32_t i = 0; i < count; ++i) {
        SkipToWord(1);
        while (IsWordAt(line_buffer, size_t(buffer->point_index)))
            ++buffer->point_index;
        if (AtBufferEnd())
            break;
    }
}

void BackwardWord()
{
    int32_t count = repeat_count;
    repeat_count = 1;
    Buffer* buffer = current_buffer;
    for (int32_t i = 0; i < count; ++i) {
        SkipToWord(-1);
        while (buffer->point_index > 0 && IsWordAt(line_buffer, size_t(buffer->point_index - 1)))
            --buffer->point_index;
        if (AtBufferStart())
            break;
    }
}

// A sentence ends at ? . or ! followed by a closing quote and a space,
// by spaces, or by closing quotes and the end of the line.
const char* const sentence_end_pattern = "[?.!]\"  *\\|[.?!]  *\\|[.?!][\"]*$";

// The places a sentence search gives up at.  The mark is pushed as yank
// pushes it, even after a count, which set-mark would take for a pop.
static void SentenceFallback(int direction)
{
    PushMarkAtPoint();
    if (direction < 0) {
        MoveToLineStart(current_buffer->first_line);
    } else {
        Line* last = current_buffer->last_line;
        MovePointTo(last, LineLength(last));
    }
}

static bool SamePosition(Position a, Position b)
{
    return a.line == b.line && a.index == b.index;
}

void BeginningOfSentence()
{
    int32_t count = repeat_count;
    repeat_count = 1;
    for (int32_t i = 0; i < count; ++i) {
        for (;;) {
            const Position* found = SearchBuffer(sentence_end_pattern, -1, true);
            if (found == nullptr) {
                SentenceFallback(-1);
                return;
            }
            Position end = *found;
            Position before = GetPoint();
            MovePoint(end);
            SkipToWord(1);
            // Point stood at the start of this sentence already: the one
            // before it is wanted.
            if (!SamePosition(GetPoint(), before))
                break;
            MovePoint(end);
        }
    }
}

void EndOfSentence()
{
    int32_t count = repeat_count;
    repeat_count = 1;
    if (count <= 0)
        return;
    for (int32_t i = 0; i < count; ++i) {
        const Position* found = SearchBuffer(sentence_end_pattern, 1, true);
        if (found == nullptr) {
            SentenceFallback(1);
            return;
        }
        MovePoint(*found);
    }
    SkipToWord(1);
}
