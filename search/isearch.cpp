// search/isearch.cpp
// i-search-forward and i-search-reverse.  Each key that changes the
// search (a character added, a repeated search) makes a state holding
// where point was when it began, its direction and whether it was
// failing; DEL leaves the top state and goes back to the place of the
// one below.  The states are an explicit stack, so a long search costs
// no depth of calls.  The string is literal but for a leading ^ and a
// trailing $, which anchor it to the ends of a line.
#include "search/isearch.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "core/terminal_keys.h"
#include "display/message.h"
#include "edit/motion.h"
#include "edit/paste.h"
#include "extended/variables.h"
#include "search/regex.h"
#include "search/search_buffer.h"
#include "search/search_commands.h"
#include "text/buffer.h"
#include "text/characters.h"
#include "text/encoding.h"
#include "text/line.h"
#include "text/mark.h"
#include "text/scope.h"

char isearch_string[isearch_string_size];
int  isearch_length;

namespace {

// The ending keys of searches in a command file being run, one inside
// another, at most nested_key_limit deep.
int           keys_run_nested;
constexpr int nested_key_limit = 100;

}  // namespace

void ResetISearchState()
{
    std::memset(isearch_string, 0, sizeof isearch_string);
    isearch_length = 0;
    keys_run_nested = 0;
}

namespace {

struct ISearchState {
    Position point;  // where point was when the state began
    int      direction;
    bool     failing;
    bool     by_repeat;  // made by C-S or C-R, not by a character
    int      added;      // the bytes of the character that made it (a UTF-8 character is one)
};

bool LeadingAnchor(const char* text, int length)
{
    return length > 0 && text[0] == '^';
}

bool TrailingAnchor(const char* text, int length)
{
    return length > (LeadingAnchor(text, length) ? 1 : 0) && text[length - 1] == '$';
}

// The bytes the string takes compiled as a pattern: two for each
// character, one for each anchor and one for the end.
int CompiledSize(const char* text, int length)
{
    int anchors = (LeadingAnchor(text, length) ? 1 : 0) + (TrailingAnchor(text, length) ? 1 : 0);
    return 2 * (length - anchors) + anchors + 1;
}

// The nearest match of the whole string in direction, or null.  An
// empty string is found where point is.
const Position* Find(int direction)
{
    static Position here;
    if (isearch_length == 0) {
        here = GetPoint();
        return &here;
    }
    bool at_start = LeadingAnchor(isearch_string, isearch_length);
    bool at_end = TrailingAnchor(isearch_string, isearch_length);
    char text[isearch_string_size];
    int from = at_start ? 1 : 0;
    int count = isearch_length - from - (at_end ? 1 : 0);
    std::memcpy(text, isearch_string + from, size_t(count));
    text[count] = '\0';
    return SearchBufferLiteral(text, at_start, at_end, direction);
}

enum Ending { EndHere, EndAbort, EndWithKey };

struct ISearch {
    explicit ISearch(int direction) : start(GetPoint())
    {
        states.reserve(64);
        states.push_back({start, direction, false, false, 0});
    }

    Ending Run()
    {
        for (;;) {
            const ISearchState& state = states.back();
            FormatMessage("%s%sI-search: %s", state.failing ? "Failing " : "", state.direction < 0 ? "reverse-" : "",
                          isearch_string);
            WholeKey whole = ReadWholeKey(key_source);
            if (whole.kind == KeyPaste) {
                AddPaste();
                continue;
            }
            // A UTF-8 character is searched for with all its bytes, as
            // one character: one state, taken back whole by DEL.
            if (whole.kind == KeyCharacter) {
                Add(whole.character, int(std::strlen(whole.character)));
                continue;
            }
            // A terminal's key ends the search as a control key does,
            // and runs as the next command.
            if (whole.kind == KeySequence) {
                if (IsPasteEnd(whole.sequence))
                    continue;
                terminal_key = whole;
                ending_key = key_terminal;
                return EndWithKey;
            }
            int key = whole.byte;
            // The end of a command file ends the search as ESC does.
            if (key == -1)
                return EndHere;
            key &= key_mask;
            if (key == Ctrl('H'))
                key = key_delete;
            else if (key == Ctrl('\\'))
                key = Ctrl('S');
            switch (key) {
            case key_delete:
                if (!Leave())
                    return EndHere;
                break;
            case key_escape:
                return EndHere;
            case Ctrl('S'):
                Repeat(1);
                break;
            case Ctrl('R'):
                Repeat(-1);
                break;
            case key_abort:
                MovePoint(start);
                return EndAbort;
            case Ctrl('Q'):
            case Ctrl('^'): {
                whole = ReadWholeKey(key_source);
                // A paste is no key to quote: refused, it is added at
                // the next key read.  A terminal's key is refused whole;
                // a UTF-8 character is added as it would be unquoted.
                if (whole.kind == KeyCharacter) {
                    Add(whole.character, int(std::strlen(whole.character)));
                    break;
                }
                if (whole.kind != KeyByte) {
                    if (whole.kind == KeyPaste)
                        HoldPaste();
                    RequestBell();
                    break;
                }
                if (whole.byte == -1)
                    return EndHere;
                AddByte(whole.byte & key_mask);
                break;
            }
            default:
                if (key == key_tab || (key >= ' ' && key < key_delete)) {
                    AddByte(key);
                    break;
                }
                ending_key = key;
                return EndWithKey;
            }
        }
    }

    int ending_key = -1;
    Position                  start;
    std::vector<ISearchState> states;
    bool                      fresh = true;  // no character added yet

    // Whether c, just added, makes the string an anchor it was not: a
    // leading ^ typed first, or a trailing $.
    bool AnchorJustTyped(int c) const
    {
        return (c == '^' && isearch_length == 1) || (c == '$' && TrailingAnchor(isearch_string, isearch_length));
    }

    // Whether the match at point still holds with c, just added, so no
    // search is needed: c is the character after the match, or for an
    // anchor typed, the match is at that end of the line.
    bool GrowsInPlace(int direction, const char* added, int n) const
    {
        int c = n == 1 ? static_cast<unsigned char>(added[0]) : -1;
        int length = LineLength(current_buffer->point_line);
        int at = current_buffer->point_index;
        // The characters of the text the match covers, c included.
        int covered = isearch_length - (LeadingAnchor(isearch_string, isearch_length) ? 1 : 0);
        if (c == '^' && isearch_length == 1)
            return at == 0;
        if (AnchorJustTyped(c))
            return direction > 0 ? at == length : at + covered - 1 == length;
        int where = direction > 0 ? at : at + covered - n;
        if (where < 0 || where + n > length)
            return false;
        // A byte of no character (from a paste) is compared as a byte.
        if (n == 1 && c >= 0x80)
            return line_buffer[where] == added[0];
        // Compared whole, as case-independent-search says: a partner
        // that folds with it has as many bytes.
        bool fold = current_modes.case_independent_search != 0;
        int  have = 0;
        int  want = 0;
        return FoldKeyAt(line_buffer, size_t(length), size_t(where), fold, &have) ==
                   FoldKeyAt(added, size_t(n), 0, fold, &want) &&
               have == n && want == n;
    }

    // A paste is added to the string as typed characters would be, its
    // line breaks refused with the bell, and the search goes on.
    void AddPaste()
    {
        PasteBegins();
        OnScopeEnd rest([] {
            if (pasting)
                DiscardPaste();
        });
        // Its UTF-8 characters are added whole, as typed ones are.
        std::string pasted;
        for (int byte = ReadPastedByte(); byte >= 0; byte = ReadPastedByte())
            pasted.push_back(char(byte == '\r' ? '\n' : byte));
        for (size_t at = 0; at < pasted.size();) {
            int n = utf8_text ? WellFormedAt(pasted.data(), pasted.size(), at) : 0;
            n = n > 0 ? n : 1;
            Add(pasted.data() + at, n);
            at += size_t(n);
        }
    }

    // False when the state left was the first: the search is over.
    bool Leave()
    {
        const ISearchState& top = states.back();
        // The first state added no character to take away.
        if (!top.by_repeat && states.size() > 1 && isearch_length >= top.added) {
            isearch_length -= top.added;
            isearch_string[isearch_length] = '\0';
        }
        states.pop_back();
        if (states.empty())
            return false;
        MovePoint(states.back().point);
        return true;
    }

    bool Room()
    {
        if (int(states.size()) < isearch_state_limit)
            return true;
        RequestBell();
        return false;
    }

    void Repeat(int direction)
    {
        bool failing = states.back().failing;
        if (!Room())
            return;
        if (fresh) {
            fresh = false;
            std::memcpy(isearch_string, search_string, sizeof isearch_string);
            isearch_string[isearch_string_size - 1] = '\0';
            isearch_length = int(std::strlen(isearch_string));
            failing = false;
        }
        if (failing && direction == states.back().direction) {
            RequestBell();
            return;
        }
        const Position* found = Find(direction);
        if (found != nullptr)
            MovePoint(*found);
        // As yank does: every place a repeat reaches can be popped back to.
        PushMarkAtPoint();
        states.push_back({GetPoint(), direction, found == nullptr, true, 0});
    }

    void AddByte(int c)
    {
        char byte = char(c);
        Add(&byte, 1);
    }

    // Adds the character of n bytes at added (n is more than 1 only for
    // a UTF-8 character).
    void Add(const char* added, int n)
    {
        int length = isearch_length;
        int c = static_cast<unsigned char>(added[0]);
        // A line holds neither a line break nor a NUL, and a string too
        // long to compile as a pattern could not be searched for.
        if ((n == 1 && (c == '\n' || c == '\0')) || length < 0 || length + n > isearch_string_size - 1) {
            RequestBell();
            return;
        }
        char grown[isearch_string_size];
        std::memcpy(grown, isearch_string, size_t(length));
        std::memcpy(grown + length, added, size_t(n));
        grown[length + n] = '\0';
        if (CompiledSize(grown, length + n) > pattern_code_size) {
            RequestBell();
            return;
        }
        if (!Room())
            return;
        fresh = false;
        std::memcpy(isearch_string, grown, size_t(length + n) + 1);
        isearch_length = length + n;

        const ISearchState& state = states.back();
        bool failing = state.failing;
        if (!failing) {
            if (GrowsInPlace(state.direction, added, n)) {
                // Forwards point is after the match, so it moves over a
                // character added; backwards it stays at the start.
                if (state.direction > 0 && !(n == 1 && AnchorJustTyped(c)))
                    current_buffer->point_index += n;
            } else if (const Position* found = Find(state.direction)) {
                MovePoint(*found);
            } else {
                failing = true;
            }
        }
        states.push_back({GetPoint(), state.direction, failing, false, n});
    }
};

void RunISearch(int direction)
{
    isearch_length = 0;
    isearch_string[0] = '\0';
    // However it ends, an error included, the string is the default of
    // the next search.
    OnScopeEnd keep([] { SetSearchString(isearch_string); });
    PushMarkAtPoint();
    ISearch search(direction);
    Ending ending = search.Run();
    Message(isearch_string);
    keep.Dismiss();
    SetSearchString(isearch_string);
    if (ending != EndWithKey)
        return;
    // The key is the next command; a command file has no command loop
    // between its lines to take it from pending_key, so it runs now.
    if (sourcing != 0) {
        // The key may begin another search, which may end with a key in
        // turn: a file of them would nest without end.
        if (keys_run_nested >= nested_key_limit) {
            RequestBell();
            return;
        }
        Restore depth(keys_run_nested, keys_run_nested + 1);
        Restore count(repeat_count, 1);
        Restore given(argument_given, int16_t(0));
        DispatchMainKey(search.ending_key);
        return;
    }
    pending_key = search.ending_key;
}

}  // namespace

void ISearchForward()
{
    RunISearch(1);
}

void ISearchReverse()
{
    RunISearch(-1);
}
