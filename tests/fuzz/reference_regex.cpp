// tests/fuzz/reference_regex.cpp
// The pattern language's algorithms, written out one for one: compile,
// match here, match a line, search the buffer; and the replace loop with
// its template.  Speed is no aim: every start position, every
// alternative and every length of a starred run is tried in full.
#include "tests/fuzz/reference_regex.h"

#include <cstring>

namespace {

// Compiled bytes, closing 12 included. A plain character takes two, so 63 of them fit (126 bytes
// and the 12), while 64 fill the room and are refused.
constexpr int code_room = 128;
// Counts the first alternative too, so a tenth `\|` is refused.
constexpr int most_alternatives = 10;
constexpr int most_groups = 5;
constexpr long most_steps = 4000000;  // past this the verdict is left open
constexpr int longest_line = 511;

// Ends the work with an error text. The compiler, the matcher and the replace loop all throw it;
// the two entry points catch it and hand the message to the caller.
struct Refused {
    std::string message;
};
// Thrown by the matcher when its step budget is spent. The entry points turn it into gave_up,
// which is neither a match nor a miss.
struct GaveUp {};

struct Code {
    // Opcodes, each followed by its operands. For the items that One matches, the low bit marks a
    // star: `a` is 2,'a' and `a*` is 3,'a'.
    std::vector<unsigned char> bytes;
    // Offsets into bytes, the first always 0. Each alternative ends in its own 12, so the matcher
    // can run one without knowing about the others.
    std::vector<int> alternatives;  // starts
    int groups = 0;
};

// Algorithm 1.
struct Compiler {
    const std::string& source;
    size_t at = 0;
    // One character of pushback. Empty is -2 because -1, the end of the pattern, can be pushed
    // back as well.
    int pushed = -2;
    bool magic;
    Code code;

    int Next()
    {
        if (pushed != -2) {
            int c = pushed;
            pushed = -2;
            return c;
        }
        return at < source.size() ? static_cast<unsigned char>(source[at++]) : -1;
    }
    void Back(int c) { pushed = c; }
    [[noreturn]] void Refuse(const char* what) { throw Refused{std::string("RE error: ") + what}; }
    // Lets the code reach exactly 128 bytes, but the loops in Compile and Class refuse at that
    // size, which keeps a byte free for the closing 12.
    void Put(std::initializer_list<int> bytes)
    {
        if (code.bytes.size() + bytes.size() > size_t(code_room))
            Refuse("too long");
        for (int b : bytes)
            code.bytes.push_back(static_cast<unsigned char>(b));
    }

    Code Compile()
    {
        code.alternatives = {0};
        // Numbers of the groups still open, innermost last. `\)` closes the last one, and anything
        // left at the end of the pattern is refused.
        std::vector<int> open;
        // Where the latest item's opcode stands, so that a following star can set its low bit. A
        // star does not move it, so `a**` sets the same bit twice and means `a*`.
        int previous = -1;
        for (;;) {
            if (code.bytes.size() >= size_t(code_room))
                Refuse("too long");
            int c = Next();
            if (c == -1) {
                if (!open.empty())
                    Refuse("unmatched parens?");
                Put({12});
                return code;
            }
            if (c != '*')
                previous = int(code.bytes.size());
            // Without magic these three are plain characters, and so is anything after a
            // backslash, but `^` and `$` still go on to the anchor rules below.
            if (!magic && (c == '*' || c == '[' || c == '.')) {
                Put({2, c});
                continue;
            }
            if (c == '.') {
                Put({4});
            } else if (c == '\n') {
                Refuse("syntax?");
            } else if (c == '*') {
                // A star with nothing before it, or right after `\(` or `\)`, stands for itself: a
                // group cannot be repeated.
                if (previous < 0 || code.bytes[size_t(previous)] == 1 || code.bytes[size_t(previous)] == 14)
                    Put({2, c});
                else
                    code.bytes[size_t(previous)] |= 1;
            } else if (c == '^') {
                // An anchor only as the first thing in an alternative, so it is one in `a\|^b` and
                // a plain character in `a^b`.
                if (int(code.bytes.size()) == code.alternatives.back())
                    Put({18});
                else
                    Put({2, c});
            } else if (c == '$') {
                // Looks one character ahead: `$` is an anchor at the end of the pattern or before
                // any backslash, as in `a$\|b`, and a plain character elsewhere.
                int d = Next();
                Back(d);
                if (d == -1 || d == '\\')
                    Put({10});
                else
                    Put({2, c});
            } else if (c == '[') {
                Class();
            } else if (c == '\\') {
                int d = Next();
                if (d == -1) {
                    Put({2, '\\'});
                    continue;
                }
                if (d == '\n')
                    Refuse("syntax?");
                if (!magic || std::strchr("()12345|wWbB", d) == nullptr) {
                    Put({2, d});
                    continue;
                }
                switch (d) {
                case '(':
                    if (code.groups >= most_groups)
                        Refuse("unmatched parens?");
                    // Groups are numbered from 0 in the order they open, so in `\(a\(b\)\)` the
                    // inner one is 1 and `\2` refers to it.
                    Put({1, code.groups});
                    open.push_back(code.groups++);
                    break;
                case ')':
                    if (open.empty())
                        Refuse("unmatched parens?");
                    Put({14, open.back()});
                    open.pop_back();
                    break;
                case '|':
                    if (int(code.alternatives.size()) >= most_alternatives)
                        Refuse("Too many alternates");
                    Put({12});
                    code.alternatives.push_back(int(code.bytes.size()));
                    break;
                case 'w': Put({20}); break;
                case 'W': Put({22}); break;
                case 'b': Put({24}); break;
                case 'B': Put({25}); break;
                default: Put({16, d - '1'}); break;
                }
            } else {
                Put({2, c});
            }
        }
    }

    void Class()
    {
        // The second byte is a count that includes itself, filled in once the members are known.
        // `[a-c]` becomes 6,4,'a','-','c'.
        Put({6, 1});
        size_t opcode = code.bytes.size() - 2;
        int c = Next();
        if (c == '^')
            code.bytes[opcode] = 8;
        else
            Back(c);
        int members = 0;
        for (;;) {
            c = Next();
            bool escaped = false;
            if (c == '\\') {
                c = Next();
                escaped = true;
            }
            if (c == '\n')
                Refuse("syntax?");
            if (c == -1)
                Refuse("Missing ']'");
            // A `]` that comes first, also after `^`, is a member, so `[]a]` holds two characters.
            // One after a backslash is a member anywhere.
            if (members > 0 && c == ']' && !escaped)
                break;
            Put({c});
            members++;
            if (code.bytes.size() >= size_t(code_room))
                Refuse("too long");
        }
        code.bytes[opcode + 1] = static_cast<unsigned char>(members + 1);
    }
};

// ASCII letters and digits only; the underscore and bytes above 127 are not word characters.
bool IsWord(int c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

int Fold(int c, bool fold)
{
    return fold && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

// Algorithms 2 and 3 over one line.
struct Matcher {
    const Code& code;
    bool fold;
    std::string text;
    // Positions in text, -1 while unset. They are cleared once per line, not per start or
    // alternative, and backtracking does not undo them.
    int group_start[most_groups];
    int group_end[most_groups];
    int match_start = 0;
    int match_end = 0;
    long steps = 0;

    // Gives 0 past the end, which a real zero byte gives too, so callers must test the length
    // themselves.
    int At(int s) const { return s < int(text.size()) ? static_cast<unsigned char>(text[size_t(s)]) : 0; }
    int Length() const { return int(text.size()); }
    [[noreturn]] static void Advance() { throw Refused{"RE error: advance"}; }

    bool InClass(int pc, int c) const
    {
        int n = code.bytes[size_t(pc) + 1] - 1;
        const unsigned char* m = &code.bytes[size_t(pc) + 2];
        for (int i = 0; i < n; i++) {
            // A hyphen between two members makes a range and is not itself matched; first or last
            // it is an ordinary member. The two ends are also compared on their own, so `[z-a]`
            // still takes z and a.
            if (m[i] == '-' && i > 0 && i < n - 1) {
                // Compared as signed, so bytes from 128 up count as negative: a range from 'a'
                // (97) to 0xE9 (-23) is empty, apart from its two ends.
                signed char low = static_cast<signed char>(m[i - 1]), high = static_cast<signed char>(m[i + 1]);
                signed char x = static_cast<signed char>(c);
                if (low <= x && x <= high)
                    return true;
            } else if (m[i] == c) {
                return true;
            }
        }
        return false;
    }

    // The length of one repetition of the item at pc from s, or -1.
    int One(int op, int pc, int s)
    {
        int c = At(s);
        bool end = s >= Length();
        switch (op) {
        case 2: return !end && Fold(c, fold) == Fold(code.bytes[size_t(pc) + 1], fold) ? 1 : -1;
        case 4: return end ? -1 : 1;
        // Classes get the character as it is: fold_case has no effect on them.
        case 6: return !end && InClass(pc, c) ? 1 : -1;
        case 8: return !end && !InClass(pc, c) ? 1 : -1;
        case 20: return !end && IsWord(c) ? 1 : -1;
        case 22: return !end && !IsWord(c) ? 1 : -1;
        // The text of an earlier group, compared exactly even when case is folded. For `\(ab\)\1`
        // on "abab" the group is 0 to 2, so two characters are compared at 2. A group that has not
        // been closed is refused.
        case 16: {
            int k = code.bytes[size_t(pc) + 1];
            if (k < 0 || k >= most_groups || group_end[k] < 0)
                Advance();
            // The end can be set without the start, since in `\(a\|b\)` the second alternative
            // holds only the closing code. The group then counts as empty.
            int from = group_start[k] < 0 ? group_end[k] : group_start[k];
            int length = group_end[k] - from;
            if (length <= 0)
                return 0;
            if (s + length > Length() || text.compare(size_t(s), size_t(length), text, size_t(from), size_t(length)) != 0)
                return -1;
            return length;
        }
        }
        return -1;
    }

    // Bytes an item takes in the code, starred or not. For a class that is the opcode plus its
    // count byte's value: 1 + 4 for `[a-c]`.
    static int Size(int op, const Code& code, int pc)
    {
        switch (op & ~1) {
        case 2: case 16: return 2;
        case 6: case 8: return 1 + code.bytes[size_t(pc) + 1];
        default: return 1;
        }
    }

    // Runs the code from pc against the text from s and leaves the end in match_end on success.
    // Plain items advance in the loop; only a star recurses, once for each length it tries.
    bool Here(int s, int pc)
    {
        for (;;) {
            // The count is never reset, so the budget covers all lines, starts and alternatives of
            // one search or replace call.
            if (++steps > most_steps)
                throw GaveUp{};
            if (pc >= int(code.bytes.size()))
                Advance();
            int op = code.bytes[size_t(pc)];
            switch (op) {
            case 2: case 4: case 6: case 8: case 20: case 22: case 16: {
                int n = One(op, pc, s);
                if (n < 0)
                    return false;
                s += n;
                pc += Size(op, code, pc);
                continue;
            }
            case 10:
                if (s != Length())
                    return false;
                pc++;
                continue;
            case 18:
                if (s != 0)
                    return false;
                pc++;
                continue;
            case 24: {
                // Both ends of the line count as boundaries, even next to a character that is not
                // a word character. Code 25 is the exact opposite, so one of the two holds at
                // every position.
                bool ok = s >= Length() || s == 0 || IsWord(At(s - 1)) != IsWord(At(s));
                if (!ok)
                    return false;
                pc++;
                continue;
            }
            case 25: {
                bool ok = s < Length() && s > 0 && IsWord(At(s - 1)) == IsWord(At(s));
                if (!ok)
                    return false;
                pc++;
                continue;
            }
            case 1:
                group_start[code.bytes[size_t(pc) + 1]] = s;
                pc += 2;
                continue;
            case 14:
                group_end[code.bytes[size_t(pc) + 1]] = s;
                pc += 2;
                continue;
            case 12:
                match_end = s;
                return true;
            case 3: case 5: case 7: case 9: case 17: case 21: case 23: {
                int base = op & ~1;
                // Every place the run could stop, beginning with no repetition at all.
                std::vector<int> ends = {s};
                int at = s;
                for (;;) {
                    int n = One(base, pc, at);
                    // Zero must stop the run too: an empty back-reference would otherwise repeat
                    // for ever without moving.
                    if (n <= 0)
                        break;
                    at += n;
                    ends.push_back(at);
                }
                int rest = pc + Size(op, code, pc);
                // Longest first. For `a*ab` on "aab" the ends are 0, 1 and 2; from 2 the rest
                // fails, from 1 it matches and ends at 3.
                for (size_t i = ends.size(); i-- > 0;)
                    if (Here(ends[i], rest))
                        return true;
                return false;
            }
            // Also reached by a starred `^` or `$`, whose codes 19 and 11 have no case; the
            // refusal comes only when matching gets there.
            default:
                Advance();
            }
        }
    }

    bool Line(const std::string& line, int start, int direction)
    {
        text = line;
        for (int g = 0; g < most_groups; g++)
            group_start[g] = group_end[g] = -1;
        int first = -1;
        // Skips starts that cannot match and changes only the number of steps. A starred first
        // character has opcode 3 and is left out, because it may match nothing.
        if (code.alternatives.size() == 1 && !code.bytes.empty() && code.bytes[0] == 2)
            first = code.bytes[1];
        // Going forward, the position after the last character is tried too, so that `$` and other
        // empty matches are found there.
        for (int s = start; direction > 0 ? s <= Length() : s >= 0; s += direction > 0 ? 1 : -1) {
            if (first >= 0 && (s >= Length() || Fold(At(s), fold) != Fold(first, fold)))
                continue;
            // The first alternative that matches wins, not the longest: `a\|ab` on "ab" ends at 1.
            for (int a : code.alternatives) {
                if (Here(s, a)) {
                    match_start = s;
                    return true;
                }
            }
        }
        return false;
    }
};

}  // namespace

// Searches from the given position to the end or the start of the buffer, without wrapping round.
// The forward case reads lines[line] at once, so `line` must be a valid index.
ReferenceResult ReferenceSearch(const std::vector<std::string>& lines, int line, int index, int direction,
                                const std::string& pattern, bool magic, bool fold_case)
{
    ReferenceResult r;
    try {
        Compiler compiler{pattern, 0, -2, magic, {}};
        Code code = compiler.Compile();
        Matcher m{code, fold_case, "", {}, {}, 0, 0, 0};
        int n = int(lines.size());
        // Algorithm 4: where the search starts.
        if (direction > 0) {
            // A start at or past the end of the line moves to the next line, so an empty match at
            // the end of this one is not offered.
            if (index >= int(lines[size_t(line)].size())) {
                line++;
                index = 0;
            }
            for (; line < n; line++, index = 0)
                if (m.Line(lines[size_t(line)], index, 1)) {
                    r.found = true;
                    r.line = line;
                    // Forward gives the position just after the match, backward its first
                    // character.
                    r.index = m.match_end;
                    return r;
                }
        } else {
            // Backward starts one before the given position: from index 3 the starts are 2, 1 and
            // 0. From index 0 it goes to the end of the line above.
            index--;
            if (index < 0) {
                line--;
                if (line >= 0)
                    index = int(lines[size_t(line)].size());
            }
            for (; line >= 0; line--) {
                if (m.Line(lines[size_t(line)], index, -1)) {
                    r.found = true;
                    r.line = line;
                    r.index = m.match_start;
                    return r;
                }
                if (line > 0)
                    index = int(lines[size_t(line) - 1].size());
            }
        }
    } catch (const Refused& refused) {
        r.error = refused.message;
    } catch (const GaveUp&) {
        r.gave_up = true;
    }
    return r;
}

// Replaces from the given position to the end of the buffer, line by line. A refusal on the way
// keeps the replacements already made in r.lines and r.count; the line being rebuilt stays as it
// was.
ReferenceReplace ReferenceReplaceAll(const std::vector<std::string>& lines, int line, int index,
                                     const std::string& pattern, const std::string& reply, bool magic,
                                     bool fold_case, bool at_least_one)
{
    ReferenceReplace r;
    r.lines = lines;
    // The template: a backslash marks the character after it (a last
    // backslash stands for itself).
    std::vector<std::pair<int, bool>> templ;
    for (size_t i = 0; i < reply.size(); i++) {
        if (reply[i] == '\\' && i + 1 < reply.size())
            templ.push_back({static_cast<unsigned char>(reply[++i]), true});
        else
            templ.push_back({static_cast<unsigned char>(reply[i]), false});
    }
    try {
        Compiler compiler{pattern, 0, -2, magic, {}};
        Code code = compiler.Compile();
        Matcher m{code, fold_case, "", {}, {}, 0, 0, 0};
        int n = int(r.lines.size());
        // Where a match was replaced by nothing: an empty match found
        // there next would be the same place offered again.
        int emptied_at = -1;
        // On at index next of the line, or at the next line when next is
        // at or past the end; false at the end of the buffer.
        auto go_on = [&](int next) {
            // Tested against the line as it is now, after any replacement. The line moved to is
            // not tested, so an empty line is still searched once, as `^$` needs.
            if (next >= int(r.lines[size_t(line)].size())) {
                if (line + 1 >= n)
                    return false;
                line++;
                next = 0;
                emptied_at = -1;
            }
            index = next;
            return true;
        };
        for (;;) {
            std::string& text = r.lines[size_t(line)];
            if (!m.Line(text, index, 1)) {
                if (!go_on(int(text.size())))
                    break;
                continue;
            }
            int start = m.match_start, end = m.match_end;
            // With `a*` replaced by nothing, "ab" becomes "b" and the search goes on at 0, where
            // the pattern matches empty. That match is passed over, so the count stays 1.
            bool again = start == end && start == emptied_at;
            emptied_at = -1;
            if (again) {
                if (!go_on(start + 1))
                    break;
                continue;
            }
            if (start == end)
                r.empty_match = true;
            // Algorithm 4: the line rebuilt around the template.
            std::string built = text.substr(0, size_t(start));
            // Checks before adding, so a line of exactly 511 passes. The refusal differs: copied
            // text gives one message, a single template character the other.
            auto append = [&](const std::string& piece, const char* refusal) {
                if (built.size() + piece.size() > size_t(longest_line))
                    throw Refused{refusal};
                built += piece;
            };
            for (auto [c, marked] : templ) {
                if (!marked && c == '&') {
                    append(m.text.substr(size_t(start), size_t(end - start)), "line too long");
                } else if (marked && c >= '1' && c <= '0' + code.groups) {
                    // Only groups the pattern has are looked up: with two groups, `\3` gives a
                    // plain 3. A group that is unset or empty adds nothing.
                    int k = c - '1';
                    int from = m.group_start[k], to = m.group_end[k];
                    if (from >= 0 && to > from)
                        append(m.text.substr(size_t(from), size_t(to - from)), "line too long");
                } else {
                    append(std::string(1, char(c)), "RE error: too long");
                }
            }
            // Taken before the tail is added, so inserted text is not searched again: `a` replaced
            // by "aa" in "ab" goes on at 2, at the b.
            int next = int(built.size());
            append(text.substr(size_t(end)), "line too long");
            text = built;
            r.count++;
            // Goes on at index 1 or later. Deleting `a` in "aab" then leaves "ab", since the
            // second a has moved to index 0; without the flag it is deleted too.
            if (at_least_one && next < 1)
                next = 1;
            // An empty match is passed by one character, or it would be
            // found again where the loop goes on.
            if (end == start)
                next++;
            else if (next == start)
                emptied_at = start;
            if (!go_on(next))
                break;
        }
        if (r.count == 0)
            r.message = "None found";
        else
            r.message = std::to_string(r.count) + " substitution" + (r.count == 1 ? "" : "s");
    } catch (const Refused& refused) {
        r.message = refused.message;
    } catch (const GaveUp&) {
        r.gave_up = true;
    }
    return r;
}
