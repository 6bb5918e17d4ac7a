// search/replace.cpp
// replace-search and query-replace-search: every match from point to the
// end of the buffer, each one offered first by the query form, which can
// also leave the user in a recursive edit and pick up where the match
// was.  Point ends where the command began.
#include "search/replace.h"

#include <cstring>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/keys.h"
#include "core/prompt.h"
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
#include "text/encoding.h"
#include "text/line.h"
#include "text/mark.h"
#include "text/scope.h"
#include "text/settings.h"

ReplacementTemplate replacement_template;

void ResetReplaceState()
{
    replacement_template = ReplacementTemplate{};
}

void ReadReplacement(const char* reply)
{
    ReplacementTemplate& t = replacement_template;
    int length = 0;
    for (const char* p = reply; *p != '\0' && length < replacement_template_size - 1; ++p) {
        // A backslash at the very end has nothing to mark: it stands for
        // itself.
        bool marked = *p == '\\' && p[1] != '\0';
        if (marked)
            ++p;
        t.text[length] = static_cast<unsigned char>(*p);
        t.marked[length] = marked;
        length++;
    }
    t.text[length] = '\0';
    t.marked[length] = false;
    t.length = length;
}

namespace {

// The result is built apart and copied into line_buffer only once it is
// known to fit, so a refusal leaves the working line as it was.
struct Builder {
    std::string text;
    int  length = 0;

    bool Fits(int count) const
    {
        return count <= (LinesUnlimited() ? unlimited_line - 1 : max_replaced_line) - length;
    }

    void Append(const char* from, int count)
    {
        if (count <= 0)
            return;
        if (!Fits(count))
            RefuseTooLong();
        text.append(from, size_t(count));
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
        text.push_back(c);
        length++;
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
    const ReplacementTemplate& t = replacement_template;
    for (int i = 0; i < t.length; ++i) {
        int c = t.text[i];
        if (!t.marked[i] && c == '&')
            out.Append(match_text + match_start, match_end - match_start);
        else if (t.marked[i] && c >= '1' && c < '1' + group_count && c - '1' < max_groups)
            AppendGroup(out, c - '1');
        else
            out.AppendTemplateChar(char(c));
    }
    int new_end = out.length;
    out.Append(match_text + match_end, match_length - match_end);
    SetWorkingLine(out.text);
    // Never below 1, and never inside the UTF-8 character that starts the
    // line: past all of it.
    return new_end > 0 ? new_end : CharacterBytes(line_buffer, 0);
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

// What the loop reads.  Commands run in a recursive edit compile patterns
// and read replacements of their own, and leave their pattern as the
// default; the loop's are saved around one and put back.
struct SavedQuery {
    CompiledPattern     pattern = compiled_pattern;
    int                 groups = group_count;
    int                 direction = search_direction;
    ReplacementTemplate replacement = replacement_template;
    char                searched_for[search_string_size];

    SavedQuery() { std::memcpy(searched_for, search_string, sizeof searched_for); }

    void PutBack() const
    {
        compiled_pattern = pattern;
        group_count = groups;
        search_direction = direction;
        replacement_template = replacement;
        std::memcpy(search_string, searched_for, sizeof search_string);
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
// Returns where the replacement text ends.
int ReplaceAtPoint(int start, int end)
{
    Buffer* buffer = current_buffer;
    Line* line = buffer->point_line;
    int point_end = BuildReplacement();
    int length = int(line_buffer_length);
    // The builder's end is never below 1; what followed the match tells
    // where the replacement truly ends, and so how far later marks move.
    int replaced_end = length - (match_length - end);
    if (end > start)
        AdjustMarksForDeletion(line, start, line, end);
    if (replaced_end > start)
        AdjustMarksForInsertion(line, start, line, replaced_end);
    SetModified(buffer);
    SetLineChanged(line);
    buffer->point_index = point_end < length ? point_end : length;
    return replaced_end;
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
    // Where a match was replaced by nothing: an empty match found there
    // next would be the same place offered again.
    Line* emptied_line = nullptr;
    int emptied_at = -1;
    // The loop goes on at index next of line, or on the next line when
    // next is at or past its end; false when the buffer has ended.
    auto go_on = [&](int next) {
        if (next >= LineLength(line)) {
            if (line->next == nullptr)
                return false;
            line = line->next;
            next = 0;
            if (++lines_walked % lines_between_checks == 0 && !query)
                StopOnTypedAbort();
        }
        index = next;
        return true;
    };
    for (;;) {
        if (!MatchLine(index, line, 1)) {
            if (!go_on(LineLength(line)))
                break;
            continue;
        }
        int start = match_start;
        int end = match_end;
        bool again = line == emptied_line && start == end && start == emptied_at;
        emptied_line = nullptr;
        if (again) {
            // Passed by one character, as an empty match always is.
            if (!go_on(start + CharacterBytes(match_text, size_t(start))))
                break;
            continue;
        }
        MovePointTo(line, end);
        QueryAnswer answer = query ? Ask() : AnswerReplace;
        if (answer == AnswerStop)
            break;
        if (answer == AnswerEdit) {
            HeldMark back(line, start);
            Message("Recursive edit ...");
            {
                SavedQuery saved;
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
        if (end == start) {
            next += CharacterBytes(line_buffer, size_t(next));
        } else if (answer != AnswerSkip && next == start) {
            emptied_line = line;
            emptied_at = start;
        }
        if (answer == AnswerAll)
            query = false;
        if (answer == AnswerReplaceAndStop)
            break;
        if (!go_on(next))
            break;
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
