// edit/words.cpp
// Commands on units larger than a character: the case of words and of
// the region, balanced brackets, paragraphs, the length of a quoted C
// string, and swapping two characters.

#include "edit/words.h"

#include <cctype>
#include <algorithm>
#include <cstring>

#include "core/commands.h"
#include "core/definitions.h"
#include "display/message.h"
#include "edit/brackets.h"
#include "edit/fill.h"
#include "edit/insert.h"
#include "edit/kill.h"
#include "edit/motion.h"
#include "search/search_buffer.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/change.h"
#include "text/encoding.h"
#include "text/mark.h"
#include "text/swap_file.h"
#include "display/window.h"
#include "text/characters.h"

namespace {

void CaseWord(bool capitals)
{
    int32_t count = repeat_count;
    if (count <= 0)
        return;
    Position start = GetPoint();
    ForwardWord();  // takes the count, leaves it at 1
    Position end = GetPoint();
    CaseRange(start.line, start.index, end.line, end.index, capitals);
}

void CaseRegion(bool capitals)
{
    Mark* mark = CurrentMark();
    Buffer* buffer = current_buffer;
    CaseRange(buffer->point_line, buffer->point_index, mark->line, mark->index, capitals);
}

}  // namespace

namespace {

// A letter whose other case has another number of bytes moves the text
// after it on its line: the marks, the point and the other windows'
// points there keep to the text they were at.  at is where the letter
// now starts.
void ShiftAfter(Line* line, int at, int old_bytes, int new_bytes)
{
    int delta = new_bytes - old_bytes;
    if (delta == 0)
        return;
    auto shift = [&](int& index) {
        if (index > at)
            index = index >= at + old_bytes ? index + delta : at;
    };
    Buffer* buffer = current_buffer;
    for (Mark* mark = buffer->marks; mark != nullptr; mark = mark->next)
        if (mark->line == line)
            shift(mark->index);
    if (buffer->point_line == line)
        shift(buffer->point_index);
    for (Window* window : AllWindows())
        if (window != current_window && window->buffer == buffer && window->point_line == line)
            shift(window->point_index);
}

// text[from, to) converted to capitals or small letters, appended to out.
void ConvertSpan(Line* line, const char* text, int length, int from, int to, bool capitals, std::string& out)
{
    for (int i = from; i < to;) {
        int at = int(out.size());
        int bytes = CaseConvertedAt(text, size_t(length), size_t(i), capitals, out);
        ShiftAfter(line, at, bytes, int(out.size()) - at);
        i += bytes;
    }
}

}  // namespace

void CaseRange(Line* line1, int index1, Line* line2, int index2, bool capitals)
{
    SetModified(current_buffer);
    if (OrderPositions(line1, index1, line2, index2) < 0)
        return;
    SaveLineBuffer();
    // A line whose letters already have the case asked for is left as it
    // is stored: a region over a long file would otherwise copy every
    // line into the swap file, which only grows.
    std::string stored;
    std::string converted;
    for (Line* line = line1; line != nullptr; line = line->next) {
        const char* text = CopyLineText(line, stored);
        int length = int(stored.size());
        int from = line == line1 ? index1 : 0;
        int to = line == line2 && index2 < length ? index2 : length;
        converted.assign(text, size_t(from));
        ConvertSpan(line, text, length, from, to, capitals, converted);
        converted.append(text + to, size_t(length - to));
        if (converted != stored)
            SetLineTextOf(current_buffer, line, converted.data(), converted.size());
        if (line == line2)
            break;
    }
    FetchLineBuffer();
}

void CaseWordCapitalize()
{
    int32_t count = repeat_count;
    repeat_count = 1;
    Buffer* buffer = current_buffer;
    for (int32_t i = 0; i < count; ++i) {
        SkipToWord(1);
        int index = buffer->point_index;
        if (buffer->point_line->next == nullptr && size_t(index) >= line_buffer_length)
            break;
        SetModified(buffer);
        SetLineChanged(buffer->point_line);
        // The word's end, then the line again with the word converted:
        // its first character to a capital, the rest to small letters.
        int first = size_t(index) >= line_buffer_length ? 0 : CharacterBytes(line_buffer, size_t(index));
        int end = index + first;
        while (IsWordAt(line_buffer, size_t(end)))
            end += CharacterBytes(line_buffer, size_t(end));
        int length = int(line_buffer_length);
        Line* line = buffer->point_line;
        std::string converted(line_buffer, size_t(index));
        ConvertSpan(line, line_buffer, length, index, index + first, true, converted);
        ConvertSpan(line, line_buffer, length, index + first, end, false, converted);
        int word_end = int(converted.size());
        converted.append(line_buffer + end, size_t(length - end));
        SetWorkingLine(converted);
        buffer->point_index = word_end;
    }
}

void CaseWordUpper()
{
    CaseWord(true);
}

void CaseWordLower()
{
    CaseWord(false);
}

void CaseRegionUpper()
{
    CaseRegion(true);
}

void CaseRegionLower()
{
    CaseRegion(false);
}

// ---------------------------------------------------------------------
// Brackets and paragraphs

namespace {

// The next bracket in that direction, then its partner anywhere in the
// buffer.  A bracket inside a quotation has no partner to look for; the
// point stays on the bracket found when the partner is not there.
void MoveOverBrackets(int direction)
{
    const Position* found = SearchBuffer(direction > 0 ? "[{(]" : "[})]", direction, true);
    if (found == nullptr)
        AbortCommand(nullptr);
    Position bracket = *found;
    if (direction > 0)
        --bracket.index;  // the search ends just after the bracket
    MovePoint(bracket);
    Buffer* buffer = current_buffer;
    char ch = line_buffer[buffer->point_index];
    if (ch == '\0' || std::strchr("){}(", ch) == nullptr)
        AbortCommand(nullptr);
    if (!OutsideQuotes(WorkingLine(), buffer->point_index))
        AbortCommand("In quotes");
    const Position* partner =
        FindMatchingBracket(ch, direction > 0 ? buffer->last_line : buffer->first_line);
    if (partner == nullptr)
        AbortCommand("No match");
    MovePoint(*partner);
}

}  // namespace

void ForwardParen()
{
    MoveOverBrackets(1);
}

void BackwardParen()
{
    MoveOverBrackets(-1);
}

// A paragraph runs between lines that are empty or start with a full
// stop (a formatter's command line), which stay as they are.
void JustifyParagraph()
{
    static const char separator[] = "^\\.\\|^$";
    Buffer* buffer = current_buffer;
    const Position* before = SearchBuffer(separator, -1, true);
    Line* first = buffer->first_line;
    if (before != nullptr) {
        // A separator on the last line has no paragraph after it.
        if (before->line->next == nullptr)
            return;
        first = before->line->next;
    }
    const Position* after = SearchBuffer(separator, 1, true);
    if (after != nullptr)
        FillParagraph(first, after->line);
    else
        FillLines(first, buffer->last_line);
}

// ---------------------------------------------------------------------
// Strings and characters

void StringLength()
{
    Buffer* buffer = current_buffer;
    int index = buffer->point_index;
    // Both searches take in the character at point; the backward one
    // finds nothing from the end of the line, and never reads before it.
    int open = -1;
    std::string_view line = WorkingLine();
    if (size_t(index) < line.size())
        for (int i = index; i >= 0 && open < 0; --i)
            if (line[size_t(i)] == '"')
                open = i;
    size_t close_at = size_t(index) < line.size() ? line.find('"', size_t(index)) : std::string_view::npos;
    if (open < 0 || close_at == std::string_view::npos)
        AbortCommand("Where are the quotes?");
    int close = int(close_at);

    // An escape counts as the one character it stands for: a backslash
    // with the character after it, or with up to three digits.  Nothing
    // from the closing quote on is counted, escaped or not.  A UTF-8
    // character counts as one.
    int count = 0;
    int i = open + 1;
    while (i < close) {
        ++count;
        if (line_buffer[i] != '\\') {
            i += CharacterBytes(line_buffer, size_t(i));
            continue;
        }
        ++i;
        if (i >= close)
            break;
        if (std::isdigit(static_cast<unsigned char>(line_buffer[i]))) {
            for (int digits = 0; digits < 3 && i < close &&
                                 std::isdigit(static_cast<unsigned char>(line_buffer[i]));
                 ++digits)
                ++i;
        } else {
            i += CharacterBytes(line_buffer, size_t(i));
        }
    }
    FormatMessage("%d characters", count);
}

void TransposeChars()
{
    Buffer* buffer = current_buffer;
    int index = buffer->point_index;
    if (index == 0)
        AbortCommand(nullptr);
    // With one character on the line the swap would carry it across the
    // line break to the end of the line above: refused instead, as at the
    // start of a line.
    if (index == 1 && line_buffer_length == 1)
        AbortCommand(nullptr);
    // The character before the point, whole: a UTF-8 character is moved
    // with all its bytes.
    size_t start = CharacterStartBefore(line_buffer, size_t(index));
    std::string before(line_buffer + start, size_t(index) - start);
    if (start == 0 && size_t(index) >= line_buffer_length)
        AbortCommand(nullptr);
    repeat_count = 1;
    DeletePreviousChar();
    if (size_t(buffer->point_index) < line_buffer_length) {
        ForwardChar();
        InsertString(before);
        BackwardChar();
    } else {
        BackwardChar();
        InsertString(before);
        ForwardChar();
    }
}
