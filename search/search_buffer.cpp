// search/search_buffer.cpp
// Walks the current buffer's lines from point for the compiled pattern or
// for a plain text.  A search over a large file must stay stoppable, so it
// looks for a C-G or a termination request every so many lines, and every
// so much matcher work on lines that are slow to match.
#include "search/search_buffer.h"

#include <cstring>
#include <string>

#include "core/command_loop.h"
#include "search/regex.h"
#include "text/buffer.h"

const char* match_text;
int      match_length;
Line*    match_line;
int      search_direction;
Position search_result;

namespace {

std::string match_copy;  // match_text's characters

constexpr int  lines_between_checks = 10000;
constexpr long work_between_checks = 5000000;

const char* literal_text;
int         literal_length;
bool        literal_at_start;
bool        literal_at_end;

int CopyLine(Line* line)
{
    match_text = CopyLineText(line, match_copy);
    match_length = static_cast<int>(match_copy.size());
    match_line = line;
    return match_length;
}

bool MatchLiteralLine(int start_index, Line* line, int direction)
{
    for (int k = 0; k < max_groups; k++)
        group_start[k] = group_end[k] = -1;
    int length = CopyLine(line);
    int found = FindLiteral(match_text, length, literal_text, literal_length, start_index, direction,
                            literal_at_start, literal_at_end);
    if (found < 0)
        return false;
    match_start = found;
    match_end = found + literal_length;
    return true;
}

// The start rules and the walk shared by both kinds of search.
template <typename Matcher>
const Position* Walk(int direction, Matcher match)
{
    Buffer* buffer = current_buffer;
    if (buffer == nullptr || buffer->point_line == nullptr)
        return nullptr;
    Line* line = buffer->point_line;
    int   index = buffer->point_index;
    if (direction > 0) {
        if (index >= static_cast<int>(line_buffer_length)) {
            line = line->next;
            index = 0;
        }
    } else if (--index < 0) {
        line = line->previous;
        index = unlimited_line;  // its end
    }
    match_work = 0;
    int lines = 0;
    for (; line != nullptr; line = direction > 0 ? line->next : line->previous) {
        if (++lines >= lines_between_checks || match_work >= work_between_checks) {
            lines = 0;
            match_work = 0;
            StopOnTypedAbort();
        }
        if (match(index, line, direction)) {
            search_direction = direction;
            search_result.line = line;
            search_result.index = direction > 0 ? match_end : match_start;
            return &search_result;
        }
        index = direction > 0 ? 0 : unlimited_line;
    }
    return nullptr;
}

}  // namespace

void ResetSearchBufferState()
{
    match_copy.clear();
    match_text = match_copy.c_str();
    match_length = 0;
    match_line = nullptr;
    search_direction = 0;
    search_result = Position{nullptr, 0};
    literal_text = nullptr;
    literal_length = 0;
    literal_at_start = false;
    literal_at_end = false;
}

bool MatchLine(int start_index, Line* line, int direction)
{
    int length = CopyLine(line);
    if (direction <= 0 && start_index > length)
        start_index = length;
    return MatchText(match_text, length, start_index, direction);
}

const Position* SearchBuffer(const char* pattern, int direction, bool magic)
{
    SetPatternSource(pattern);
    CompilePattern(-1, magic);
    return SearchCompiledPattern(direction);
}

const Position* SearchCompiledPattern(int direction)
{
    return Walk(direction, MatchLine);
}

const Position* SearchBufferLiteral(const char* text, bool at_line_start, bool at_line_end, int direction)
{
    literal_text = text;
    literal_length = static_cast<int>(std::strlen(text));
    literal_at_start = at_line_start;
    literal_at_end = at_line_end;
    return Walk(direction, MatchLiteralLine);
}
