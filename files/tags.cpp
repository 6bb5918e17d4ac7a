// files/tags.cpp
// The tags file and the road from a name to its definition.  The file
// comes from outside: every line is taken into an area of fixed size,
// one that does not fit is passed over whole, and a line whose file name
// or pattern does not fit its area is refused rather than cut, since a
// cut name would visit another file and a cut pattern find other text.
#include "files/tags.h"

#include <cstring>
#include <string>

#include "core/commands.h"
#include "core/definitions.h"
#include "core/prompt.h"
#include "display/message.h"
#include "edit/motion.h"
#include "platform/files.h"
#include "search/regex.h"
#include "search/search_buffer.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"

namespace {

constexpr int  tags_read_size = 4096;
constexpr char ctrl_z = 26;

// The tags file while it is read.  Its destructor closes it, so an abort
// part-way through a line leaves nothing open.
struct TagsFile {
    int  handle = -1;
    char area[tags_read_size];
    int  next = 0;
    int  left = 0;
    bool ended = false;
    bool line_end_seen = false;  // whether the first line end decided dos
    bool dos = false;            // its first line ends in CR LF: ^Z is its end

    ~TagsFile()
    {
        if (handle >= 0)
            FileClose(handle);
    }
};

// The next byte, or -1 at the end (a read that fails ends it too).
int NextByte(TagsFile& file)
{
    if (file.left == 0) {
        if (file.ended)
            return -1;
        long got = FileRead(file.handle, file.area, sizeof file.area);
        if (got <= 0) {
            file.ended = true;
            return -1;
        }
        file.next = 0;
        file.left = int(got);
    }
    file.left--;
    return static_cast<unsigned char>(file.area[file.next++]);
}

// The next line of at most max_copied_line characters into line, without
// its line end or a CR just before it, NUL bytes dropped as any text file
// drops them.  A longer line is read past.  False at the end.
bool NextTagsLine(TagsFile& file, char* line, int* length)
{
    for (;;) {
        int  stored = 0;
        int  last = -1;  // the line's last byte, stored or not
        bool too_long = false;
        int  ch = NextByte(file);
        if (ch < 0)
            return false;
        for (; ch >= 0 && ch != '\n'; ch = NextByte(file)) {
            if (ch == ctrl_z && file.dos) {
                file.ended = true;
                file.left = 0;
                break;
            }
            if (ch == '\0')
                continue;
            last = ch;
            // One more than a line holds, for the CR of a CR LF.
            if (stored == max_copied_line + 1) {
                too_long = true;
                continue;
            }
            line[stored++] = char(ch);
        }
        bool crlf = last == '\r';
        if (ch == '\n' && !file.line_end_seen) {
            file.line_end_seen = true;
            file.dos = crlf;
        }
        if (crlf && !too_long)
            stored--;
        if (too_long || stored > max_copied_line)
            continue;
        line[stored] = '\0';
        *length = stored;
        return true;
    }
}

[[noreturn]] void BadFormat()
{
    AbortCommand("Bad tag file format");
}

// Copies count characters into an area of size bytes, refusing what
// does not fit.
void CopyInto(char* area, int size, const char* text, int count)
{
    if (count > size - 1)
        BadFormat();
    std::memcpy(area, text, size_t(count));
    area[count] = '\0';
}

// The closing delimiter of today's format: the first delimiter not
// escaped by a backslash after from, when ;" and a tab or the line's
// end follow it at once.  -1 when the line is not of that format.
int ExtendedClose(const char* rest, int length, int from, char delimiter)
{
    for (int i = from; i < length; i++) {
        if (rest[i] == '\\' && i + 1 < length) {
            i++;
            continue;
        }
        if (rest[i] != delimiter)
            continue;
        bool fields = i + 2 < length && rest[i + 1] == ';' && rest[i + 2] == '"';
        if (fields && (i + 3 == length || rest[i + 3] == '\t'))
            return i;
        return -1;
    }
    return -1;
}

// Today's pattern: the text between the delimiters, its two anchors
// taken off and the escapes the format adds (\\ and the delimiter)
// undone.
void ReadExtendedPattern(const char* text, int length, char delimiter, TagEntry* entry)
{
    entry->literal = true;
    entry->at_line_start = length > 0 && text[0] == '^';
    int start = entry->at_line_start ? 1 : 0;
    // The format escapes nothing but \\ and the delimiter: a final $ is
    // always the anchor.
    entry->at_line_end = length > start && text[length - 1] == '$';
    int end = entry->at_line_end ? length - 1 : length;
    std::string literal;
    for (int i = start; i < end; i++) {
        if (text[i] == '\\' && i + 1 < end && (text[i + 1] == '\\' || text[i + 1] == delimiter))
            i++;
        literal.push_back(text[i]);
    }
    CopyInto(entry->pattern, tag_pattern_area, literal.data(), int(literal.size()));
}

// The matching line after its name and tab: the file name, then the
// address of the definition.
void ReadTagEntry(const char* fields, int length, TagEntry* entry)
{
    const char* tab = static_cast<const char*>(std::memchr(fields, '\t', size_t(length)));
    if (tab == nullptr || tab == fields)
        BadFormat();
    CopyInto(entry->file_name, tag_file_name_area, fields, int(tab - fields));

    const char* rest = tab + 1;
    int rest_length = length - int(rest - fields);
    // A line number finds a line only as long as nobody edits the file.
    if (rest_length > 0 && rest[0] >= '0' && rest[0] <= '9')
        BadFormat();
    // The address's own delimiter when it starts the field; otherwise the
    // first "/" of the rest, else its first "?".
    const char* open = nullptr;
    if (rest_length > 0 && (rest[0] == '/' || rest[0] == '?'))
        open = rest;
    if (open == nullptr)
        open = static_cast<const char*>(std::memchr(rest, '/', size_t(rest_length)));
    if (open == nullptr)
        open = static_cast<const char*>(std::memchr(rest, '?', size_t(rest_length)));
    if (open == nullptr)
        BadFormat();
    int from = int(open - rest) + 1;
    int close = ExtendedClose(rest, rest_length, from, *open);
    if (close >= 0) {
        ReadExtendedPattern(rest + from, close - from, *open, entry);
        return;
    }
    // The old format: all the rest but the line's last character, the
    // closing delimiter.
    entry->literal = false;
    entry->at_line_start = false;
    entry->at_line_end = false;
    int count = rest_length - from - 1;
    CopyInto(entry->pattern, tag_pattern_area, rest + from, count < 0 ? 0 : count);
}

}  // namespace

bool LookupTag(const char* name, TagEntry* entry)
{
    TagsFile file;
    file.handle = FileOpenRead("tags");
    if (file.handle < 0) {
        FormatMessage("Couldn't %s \"%s\"", "open", "tags");
        return false;
    }
    size_t name_length = std::strlen(name);
    char   line[max_copied_line + 2];
    int    length = 0;
    while (NextTagsLine(file, line, &length)) {
        if (size_t(length) <= name_length || line[name_length] != '\t'
            || std::memcmp(line, name, name_length) != 0)
            continue;
        int skip = int(name_length) + 1;
        ReadTagEntry(line + skip, length - skip, entry);
        return true;
    }
    return false;
}

void FindTag(const char* name)
{
    // The name may live in the prompt's answer area, which a question
    // asked while the file is read would reuse.
    std::string tag = name;
    TagEntry    entry;
    if (!LookupTag(tag.c_str(), &entry)) {
        FormatMessage("tag: %s not found", tag.c_str());
        return;
    }
    // A pattern the compiler refuses is refused before the file is
    // visited, so the refusal changes nothing.
    if (!entry.literal) {
        SetPatternSource(entry.pattern);
        CompilePattern(-1, true);
    }
    SwitchToBuffer(FindFile(current_window, entry.file_name));
    // The mark goes where the point was whatever the argument, as a yank
    // pushes it: an argument must not turn this into a pop.
    PushMarkAtPoint();
    MoveToLineStart(current_buffer->first_line);
    const Position* found = entry.literal
                              ? SearchBufferLiteral(entry.pattern, entry.at_line_start, entry.at_line_end, 1)
                              : SearchBuffer(entry.pattern, 1, true);
    if (found == nullptr) {
        FormatMessage("tag: %s not found", tag.c_str());
        return;
    }
    MovePoint(*found);
}

void FindTagCommand()
{
    FindTag(ReadPromptLine(nullptr, "%s", CommandNamePrompt()));
}
