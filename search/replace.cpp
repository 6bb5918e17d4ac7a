// search/replace.cpp
// replace-search and query-replace-search: every match from point to the
// end of the buffer, each one offered first by the query form, which can
// also leave the user in a recursive edit and pick up where the match
// was.  Point ends where the command began.
#include "search/replace.h"

#include <cstring>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/keys.h"
#include "core/prompt.h"
#include "core/scope.h"
#include "core/terminal_keys.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/window.h"
#include "edit/insert.h"
#include "edit/motion.h"
#include "edit/paste.h"
#include "extended/variables.h"
#include "search/regex.h"
#include "search/search_buffer.h"
#include "search/search_commands.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/mark.h"

unsigned char replacement_template[replacement_template_size];

void ResetReplaceState()
{
    std::memset(replacement_template, 0, sizeof replacement_template);
}

void ReadReplacement(const char* reply)
{
    int length = 0;
    for (const char* p = reply; *p != '\0' && length < replacement_template_size - 1; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        // A backslash at the very end has nothing to mark: it stands for
        // itself.
        if (c == '\\' && p[1] != '\0')
            c = static_cast<unsigned char>(*++p) | template_marked;
        replacement_template[length++] = c;
    }
    replacement_template[length] = '\0';
}

namespace {

// The result is built apart and copied into line_buffer only once it is
// known to fit, so a refusal leaves the working line as it was.
struct Builder {
    char text[line_buffer_size];
    int  length = 0;

    bool Fits(int count) const { return count <= max_replaced_line - length; }

    void Append(const char* from, int count)
    {
        if (count <= 0)
            return;
        if (!Fits(count))
            RefuseTooLong();
        std::memcpy(text + length, from, size_t(count));
        length += count;
    }

    void AppendTemplateChar(char c)
    {
        if (!Fits(1)) {
            // The reload that follows must not lose what earlier
            // replacements did to this line.
            SaveLineBuffer();
            AbortWithReload("RE error: %s", "too long");
        }
        text[length++] = c;
    }
};

// A group never recorded, or one whose start came after its end, is
// empty: never a negative length (GroupSpan says so).
void AppendGroup(Builder& out, int group)
{
    int start = 0;
    int length = 0;
    if (GroupSpan(group, &start, &length))
        out.Append(match_text + start, length);
}

}  // namespace

int BuildReplacement()
{
    Builder out;
    out.Append(match_text, match_start);
    for (const unsigned char* t = replacement_template; *t != '\0'; ++t) {
        int c = *t;
        if (c == '&') {
            out.Append(match_text + match_start, match_end - match_start);
        } else if ((c & template_marked) != 0) {
            int plain = c & ~template_marked;
            if (plain >= '1' && plain < '1' + group_count && plain - '1' < max_groups)
                AppendGroup(out, plain - '1');
            else
                out.AppendTemplateChar(char(plain));
        } else {
            out.AppendTemplateChar(char(c));
        }
    }
    int new_end = out.length > 0 ? out.length : 1;
    out.Append(match_text + match_end, match_length - match_end);
    std::memcpy(line_buffer, out.text, size_t(out.length));
    line_buffer[out.length] = '\0';
    return new_end;
}

namespace {

// How many lines a replace may walk between two looks at the keyboard for
// a C-G (and at a request to end the editor).  Only while it does not
// ask: keys typed ahead of a question are its answers.
constexpr long lines_between_checks = 10000;

// How deep recursive edits may nest.
constexpr int recursive_edit_limit = 100;

const char* const query_prompt = "Replace (Type '?' for help)? ";
const char* const query_help =
    "<SP> => yes, <DEL> => no, <CR> => stop, 'r' => recursive edit, 'p' => proceed";

// A temporary mark, released however the command ends.  The buffer may
// let go of it first (killed, or all its marks released inside a
// recursive edit); then there is nothing left to release or go back to.
struct HeldMark {
    Buffer* buffer;
    Mark*   mark;

    HeldMark(Line* line, int index) : buffer(current_buffer), mark(NewMark(current_buffer, line, index)) {}
    ~HeldMark()
    {
        if (Held())
            DeleteMark(buffer, mark);
    }

    bool Held() const
    {
        if (buffer->first_line == nullptr)
            return false;
        // No ring slot ever holds a temporary mark: a record found there
        // is another one made in the same place since.
        for (Mark* slot : buffer->mark_ring) {
            if (slot == mark)
                return false;
        }
        for (Mark* m = buffer->marks; m != nullptr; m = m->next) {
            if (m == mark)
                return true;
        }
        return false;
    }

    HeldMark(const HeldMark&) = delete;
    HeldMark& operator=(const HeldMark&) = delete;
};

// What the loop matches with.  Commands run in a recursive edit compile
// patterns of their own; the loop's is saved around one and put back.
struct SavedPattern {
    CompiledPattern pattern = compiled_pattern;
    int             groups = group_count;
    int             direction = search_direction;

    void PutBack() const
    {
        compiled_pattern = pattern;
        group_count = groups;
        search_direction = direction;
    }
};

enum QueryAnswer { AnswerReplace, AnswerReplaceAndStop, AnswerSkip, AnswerEdit, AnswerAll, AnswerStop };

QueryAnswer Ask()
{
    Message(query_prompt);
    for (;;) {
        WholeKey whole = ReadWholeKey(key_source);
        // A paste is no answer: it ends the query as RETURN does, and
        // then goes into the text as a paste.
        if (whole.kind == KeyPaste) {
            HoldPaste();
            return AnswerStop;
        }
        // A terminal's key is refused whole, as any key that is no answer.
        if (whole.kind == KeySequence) {
            RequestBell();
            Message(query_help);
            continue;
        }
        int key = whole.byte;
        // The end of a command file finishes, as RETURN would.
        if (key == -1)
            return AnswerStop;
        key &= key_mask;
        if (key >= 'a' && key <= 'z')
            key -= 'a' - 'A';
        switch (key) {
        case ' ':
            return AnswerReplace;
        case '.':
            return AnswerReplaceAndStop;
        case key_delete:
            return AnswerSkip;
        case 'R':
            // A command file's keys would run in the nested loop, and an
            // error there would close the file under the command reading
            // it: only a person at the keyboard gets a recursive edit.
            // Each one nested in another costs stack, so a macro that
            // goes on entering them meets a bound.
            if (sourcing != 0 || recursive_edit_depth >= recursive_edit_limit) {
                RequestBell();
                break;
            }
            return AnswerEdit;
        case 'P':
            return AnswerAll;
        case key_return:
        case key_line_feed:
            return AnswerStop;
        case '?':
            break;
        default:
            RequestBell();
            break;
        }
        Message(query_help);
    }
}

// The point's line gets the replacement; marks on it keep to their text.
int ReplaceAtPoint(int start, int end)
{
    Buffer* buffer = current_buffer;
    Line* line = buffer->point_line;
    int new_end = BuildReplacement();
    int inserted = new_end - start;
    if (end > start)
        AdjustMarksForDeletion(line, start, line, end);
    if (inserted > 0)
        AdjustMarksForInsertion(line, start, line, start + inserted);
    SetModified(buffer);
    SetLineChanged(line);
    // The end is at least 1 even on a line left empty.
    int length = int(std::strlen(line_buffer));
    buffer->point_index = new_end < length ? new_end : length;
    return buffer->point_index;
}

// After a recursive edit the command goes on in the buffer it began in,
// and shows it.
void BackToBuffer(Buffer* buffer)
{
    SwitchToBuffer(buffer);
    if (current_window->buffer != buffer)
        ShowBufferInWindow(current_window, buffer);
}

int ReplaceLoop(bool query)
{
    Buffer* buffer = current_buffer;
    Line* line = buffer->point_line;
    int index = buffer->point_index;
    int count = 0;
    long lines_walked = 0;
    for (;;) {
        if (!MatchLine(index, line, 1)) {
            if (line->next == nullptr)
                break;
            line = line->next;
            index = 0;
            if (++lines_walked % lines_between_checks == 0 && !query)
                StopOnTypedAbort();
            continue;
        }
        int start = match_start;
        int end = match_end;
        MovePointTo(line, end);
        QueryAnswer answer = query ? Ask() : AnswerReplace;
        if (answer == AnswerStop)
            break;
        if (answer == AnswerEdit) {
            HeldMark back(line, start);
            Message("Recursive edit ...");
            {
                SavedPattern saved;
                OnScopeEnd put_back([&saved] { saved.PutBack(); });
                EnterRecursiveEdit();
            }
            if (!back.Held())
                break;  // its buffer went: the count so far stands
            BackToBuffer(back.buffer);
            GoToMark(back.mark);
            line = buffer->point_line;
            index = buffer->point_index;
            continue;
        }
        int next;
        if (answer == AnswerSkip) {
            next = end;
        } else {
            next = ReplaceAtPoint(start, end);
            count++;
            if (query) {
                Message(message_text);
                Redisplay();
            }
        }
        // An empty match is passed by one character, or it would be
        // found again where the loop goes on.
        if (end == start)
            next++;
        if (answer == AnswerAll)
            query = false;
        if (answer == AnswerReplaceAndStop)
            break;
        if (next >= LineLength(line)) {
            if (line->next == nullptr)
                break;
            line = line->next;
            next = 0;
            if (++lines_walked % lines_between_checks == 0 && !query)
                StopOnTypedAbort();
        }
        index = next;
    }
    if (count == 0)
        AbortCommand("None found");
    FormatMessage("%d substitution%s", count, count == 1 ? "" : "s");
    return count;
}

void Replace(bool query)
{
    Buffer* buffer = current_buffer;
    HeldMark started(buffer->point_line, buffer->point_index);
    const char* pattern = ReadSearchPattern(": %sreplace-search ", query ? "query-" : "");
    SetPatternSource(pattern);
    CompilePattern(-1, current_modes.magic != 0);
    // An empty reply is an empty replacement, not a missing one.
    const char* reply = ReadPromptLine("", "Replace \"%s\" with: ", pattern);
    ReadReplacement(reply);
    ReplaceLoop(query);
    if (started.Held()) {
        BackToBuffer(buffer);
        GoToMark(started.mark);
    }
}

}  // namespace

void ReplaceSearch()
{
    Replace(false);
}

void QueryReplaceSearch()
{
    Replace(true);
}
