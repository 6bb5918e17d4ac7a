// search/search_buffer.cpp
// Walks the current buffer's lines from point for the compiled pattern or
// for a plain text.  A search over a large file must stay stoppable, so it
// looks for a C-G or a termination request every so many lines, and every
// so much matcher work on lines that are slow to match.
#include "search/search_buffer.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "search/regex.h"
#include "text/buffer.h"
#include "text/settings.h"
#include "text/swap_file.h"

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

// A search over many lines reads their stored texts a large piece at a
// time and looks there for a text every match must hold (the literal, or
// the longest run of ordinary characters in a pattern), rather than
// copying each line out: unedited lines lie one after another in the
// swap file, so most of a file is a few long pieces.  A line is only ever taken as matching by
// the matcher itself, run on the line the piece's hit lies in: a hit
// across two texts, or in bytes no line owns any more, is passed over.
constexpr size_t scan_piece = 256 * 1024;
constexpr long long scan_run_span = 4 * 1024 * 1024;

const char* scan_text;  // what every match holds; null when a search cannot be scanned this way
int         scan_length;
std::vector<char> scan_bytes;

// A scan looks for the text exactly as stored, so a search that folds
// case takes the lines one at a time; so does a text too long for the
// pieces to overlap by.
void ScanFor(const char* text, int length)
{
    bool usable = text != nullptr && length >= 3 && length <= 4096 && current_modes.case_independent_search == 0;
    scan_text = usable ? text : nullptr;
    scan_length = usable ? length : 0;
    if (!usable)
        std::vector<char>().swap(scan_bytes);
}

long long StoredAt(Line* line)
{
    return StoredBytePosition(line->text_address);
}

// The lines from first on (in the search's direction) whose texts lie one
// after another, ascending in the file the way the lines go down the
// buffer; gives the line that ends the run, whose own text's end is not
// known and is matched alone.  The point's line may hold typing the file
// does not have, so a run never takes it in.
Line* RunEnd(Line* first, int direction, Line* point_line)
{
    if (first->text_address < 2)
        return first;
    Line*     line = first;
    long long start = StoredAt(first);
    for (;;) {
        Line* following = direction > 0 ? line->next : line->previous;
        if (following == nullptr || following == point_line || following->text_address < 2)
            break;
        long long at = StoredAt(following);
        if (direction > 0 ? at <= StoredAt(line) || at - start > scan_run_span
                          : at >= StoredAt(line) || start - at > scan_run_span)
            break;
        line = following;
    }
    return line;
}

// Looks through the bytes of the lines from first up to (not including)
// stop; gives the first line there the matcher takes, or null.
template <typename Matcher>
Line* ScanForward(Line* first, Line* stop, Matcher match)
{
    long long at = StoredAt(first);
    long long to = StoredAt(stop);
    size_t    overlap = size_t(scan_length - 1);
    Line*     line = first;  // the line whose text holds at
    scan_bytes.resize(scan_piece + overlap);
    while (at < to) {
        size_t count = size_t(std::min<long long>(to - at, static_cast<long long>(scan_piece + overlap)));
        CopyStoredBytes(at, count, scan_bytes.data());
        StopOnTypedAbort();
        size_t offset = 0;  // where in the piece the lines not yet ruled out begin
        for (;;) {
            const void* found = memmem(scan_bytes.data() + offset, count - offset, scan_text, size_t(scan_length));
            if (found == nullptr)
                break;
            long long hit = at + (static_cast<const char*>(found) - scan_bytes.data());
            while (line->next != stop && StoredAt(line->next) <= hit)
                line = line->next;
            if (match(0, line, 1))
                return line;
            if (line->next == stop)
                return nullptr;
            line = line->next;
            long long next_start = StoredAt(line);
            if (next_start + scan_length > at + static_cast<long long>(count)) {
                offset = count;  // the rest of the piece cannot hold a hit in a line still to look at
                at = next_start;
                break;
            }
            offset = size_t(next_start - at);
        }
        if (offset == count)
            continue;
        if (at + static_cast<long long>(count) >= to)
            break;
        at += static_cast<long long>(count - overlap);
    }
    return nullptr;
}

// The same downwards for the lines below high down to low, whose texts
// lie between low's start and high's: the last hit of each piece first,
// the pieces taken from the top down.
template <typename Matcher>
Line* ScanBackward(Line* low, Line* high, Matcher match)
{
    long long from = StoredAt(low);
    long long end = StoredAt(high);
    size_t    overlap = size_t(scan_length - 1);
    Line*     line = high->previous;  // the highest line whose text may hold a hit below end
    scan_bytes.resize(scan_piece + overlap);
    while (end > from) {
        size_t    count = size_t(std::min<long long>(end - from, static_cast<long long>(scan_piece + overlap)));
        long long at = end - static_cast<long long>(count);
        CopyStoredBytes(at, count, scan_bytes.data());
        StopOnTypedAbort();
        const char* bytes = scan_bytes.data();
        size_t      limit = count;  // where in the piece the lines not yet ruled out end
        bool        done_here = false;
        for (;;) {
            const char* last = nullptr;
            for (size_t offset = 0; offset + size_t(scan_length) <= limit;) {
                const void* found = memmem(bytes + offset, limit - offset, scan_text, size_t(scan_length));
                if (found == nullptr)
                    break;
                last = static_cast<const char*>(found);
                offset = size_t(last - bytes) + 1;
            }
            if (last == nullptr)
                break;
            long long hit = at + (last - bytes);
            while (line != low && StoredAt(line) > hit)
                line = line->previous;
            if (match(unlimited_line, line, -1))
                return line;
            if (line == low)
                return nullptr;
            long long line_start = StoredAt(line);
            line = line->previous;
            if (line_start <= at) {
                end = line_start;
                done_here = true;
                break;
            }
            limit = size_t(line_start - at);
        }
        if (done_here)
            continue;
        if (at <= from)
            break;
        end = at + static_cast<long long>(overlap);
    }
    return nullptr;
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
    auto found_on = [direction](Line* found) {
        search_direction = direction;
        search_result.line = found;
        search_result.index = direction > 0 ? match_end : match_start;
        return &search_result;
    };
    match_work = 0;
    int lines = 0;
    while (line != nullptr) {
        if (scan_text != nullptr && line != buffer->point_line &&
            index == (direction > 0 ? 0 : unlimited_line)) {
            Line* end = RunEnd(line, direction, buffer->point_line);
            if (end != line) {
                Line* found = nullptr;
                if (direction > 0) {
                    found = ScanForward(line, end, match);
                } else if (match(index, line, direction)) {
                    found = line;
                } else {
                    found = ScanBackward(end, line, match);
                }
                if (found != nullptr)
                    return found_on(found);
                line = direction > 0 ? end : end->previous;
                continue;
            }
        }
        if (++lines >= lines_between_checks || match_work >= work_between_checks) {
            lines = 0;
            match_work = 0;
            StopOnTypedAbort();
        }
        if (match(index, line, direction))
            return found_on(line);
        index = direction > 0 ? 0 : unlimited_line;
        line = direction > 0 ? line->next : line->previous;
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
    // A back-reference to a group not yet matched is an error where the
    // matcher meets it: the lines a scan passes over must be matched
    // too, or a search would end as not found instead.
    if (compiled_pattern.back_reference)
        ScanFor(nullptr, 0);
    else
        ScanFor(compiled_pattern.required_text, compiled_pattern.required_length);
    const Position* found = Walk(direction, MatchLine);
    ScanFor(nullptr, 0);
    return found;
}

const Position* SearchBufferLiteral(const char* text, bool at_line_start, bool at_line_end, int direction)
{
    literal_text = text;
    literal_length = static_cast<int>(std::strlen(text));
    literal_at_start = at_line_start;
    literal_at_end = at_line_end;
    ScanFor(text, literal_length);
    const Position* found = Walk(direction, MatchLiteralLine);
    ScanFor(nullptr, 0);
    return found;
}
