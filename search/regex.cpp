// search/regex.cpp
// The pattern compiler and the matcher.  A pattern comes from the user, a
// tags file or a command file, so no pattern may write outside the code
// area and no line may take unbounded time: failed attempts are
// remembered when the pattern has no back-reference (so no attempt is
// made twice), and with one the work per line is bounded.
#include "search/regex.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <cwctype>
#include <limits>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/definitions.h"
#include "extended/variables.h"
#include "text/abort.h"
#include "text/characters.h"
#include "text/encoding.h"

// Offsets into the line last matched, with match_end one past the last character. Both are set
// only when a match succeeds, so after a failed MatchText they still hold the values of an earlier
// match, while the group records have been cleared to -1.
int             match_start;
int             match_end;
int             group_start[max_groups];
int             group_end[max_groups];
int             group_count;
CompiledPattern compiled_pattern;
// Running total of matching steps over all lines. MatchText sets it to zero while it works on a
// line, so that the work limit applies to that line alone, and then adds the earlier total back.
long            match_work;

namespace {

// Items that can repeat have even opcodes, because a following '*' is compiled by setting the low
// bit: "a" is the bytes 2 'a', and "a*" is 3 'a'. A new repeatable item needs an even number whose
// successor is free. Characters, groups and back-references carry one operand byte; a class
// carries a count and then its members.
enum Opcode : unsigned char {
    op_group_start = 1,
    op_char = 2,
    op_any = 4,
    op_class = 6,
    op_not_class = 8,
    op_line_end = 10,
    op_alternative_end = 12,
    op_group_end = 14,
    op_back_reference = 16,
    op_line_start = 18,
    op_word = 20,
    op_not_word = 22,
    op_boundary = 24,
    op_not_boundary = 25,
};

// A back-reference defeats the memo; this much work on one line is where
// such a pattern is refused rather than left to run on.
constexpr long back_reference_work_limit = 2000000;

// The memo has a slot for each (code index, text position) pair.  Each
// holds what a failed attempt from there leaves in the group records, so
// that skipping the attempt leaves the records as making it would have.
constexpr int memo_positions = 513;
// Lines of up to 512 characters fit, since a position may also be the end of the line, giving 0 to
// 512.
constexpr int memo_slots = pattern_code_size * memo_positions;
// Slots below max_groups stand for group starts and the rest for group ends, so one index, or one
// bit of a mask, can name either kind.
constexpr int group_slots = 2 * max_groups;

struct FailedAttempt {
    // One bit for each slot, so group_slots may not exceed 16 without a wider type here and in the
    // cast in Continue.
    uint16_t mask;  // the group slots it writes
    int16_t  value[group_slots];
};

// Lines longer than the fixed memo covers get one of their own: a bit
// for each (code index, text position) pair whose attempt failed, and
// the group records only of the few failed attempts that wrote any.
// Without it a pattern such as "a.*b" costs the square of the line's
// length and is refused as too complex on a long line.  A line whose
// memo would pass the bound goes without, as a back-reference does.
constexpr size_t long_memo_bit_limit = size_t(1) << 28;

struct LongFailedAttempt {
    uint16_t mask;
    int      value[group_slots];
};

// A long line's memo keeps the work of most patterns linear in the
// line, but a repeat still scans its run from every start: a pattern
// whose work grows faster than the line is refused once it has done this
// much per character and code byte, rather than left to run on with no
// way to stop it.
constexpr long long_line_work_per_position = 16;

long                                          match_work_limit;
bool                                          long_memo;
size_t                                        long_memo_stride;
std::vector<bool>                             long_memo_failed;
std::unordered_map<size_t, LongFailedAttempt> long_memo_attempts;

const char* pattern_source;
int         pushed_back_char;
bool        has_pushed_back;

const char* subject;
int         subject_length;
bool        fold_case;
bool        use_memo;
// A memo slot counts only if its stamp equals this number. Raising the number for each new line
// voids the whole memo without clearing the large array.
uint32_t    memo_generation;
uint32_t    memo_stamp[memo_slots];
FailedAttempt memo_attempt[memo_slots];
// Goes up by one at each group write. Continue notes it before an attempt and afterwards finds the
// slots written during it by their later times.
uint32_t    write_clock;
uint32_t    write_time[group_slots];

// Compiler state.
int group_stack[max_groups];
int open_groups;

int Fold(int c)
{
    return fold_case && c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c;
}

bool IsWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

int* GroupSlot(int slot)
{
    return slot < max_groups ? &group_start[slot] : &group_end[slot - max_groups];
}

// Every write to a group record during matching goes through here. A direct write would leave
// write_time behind, and the memo would then miss it when it replays a failed attempt.
void RecordGroup(int slot, int s)
{
    *GroupSlot(slot) = s;
    write_time[slot] = ++write_clock;
}

[[noreturn]] void Refuse(const char* message)
{
    // A refused pattern leaves code that never matches, not half a pattern.
    compiled_pattern.length = 0;
    compiled_pattern.alternative_count = 0;
    compiled_pattern.alternatives[0] = -1;
    compiled_pattern.literal = false;
    compiled_pattern.required_length = 0;
    group_count = 0;
    RegexError(message);
}

// Emit does no checking of its own, so a caller asks here first for all the bytes of its item.
// Asking once for the whole item also means an item is not left half written.
void Room(int bytes)
{
    if (compiled_pattern.length + bytes > pattern_code_size)
        Refuse("too long");
}

void Emit(int byte)
{
    compiled_pattern.code[compiled_pattern.length++] = static_cast<unsigned char>(byte);
}

void EmitOrdinary(int c)
{
    Room(2);
    Emit(op_char);
    Emit(c);
}

void CompileClass(int delimiter)
{
    Room(2);
    int opcode_at = compiled_pattern.length;
    Emit(op_class);
    int count_at = compiled_pattern.length;
    Emit(1);
    int c = NextPatternChar();
    if (c == '^')
        compiled_pattern.code[opcode_at] = op_not_class;
    else
        PushBackPatternChar(c);
    int members = 0;
    for (;;) {
        c = NextPatternChar();
        // A backslash makes the next character a member, ] included.
        bool escaped = c == '\\';
        if (escaped)
            c = NextPatternChar();
        if (c == '\n')
            Refuse("syntax?");
        if (c == delimiter || c == -1)
            Refuse("Missing ']'");
        if (members > 0 && c == ']' && !escaped)
            break;
        Room(1);
        Emit(c);
        members++;
        if (compiled_pattern.length >= pattern_code_size)
            Refuse("too long");
    }
    compiled_pattern.code[count_at] = static_cast<unsigned char>(members + 1);
}

// With UTF-8 text a '*' after a character of several bytes repeats the
// whole character, not its last byte: the ordinary items that spell it
// become one repeated class of that character (and, with
// case-independent search, of its partner of the other case).  Returns
// where the item the star now repeats begins.
int StarWholeCharacter(int last)
{
    CompiledPattern& p = compiled_pattern;
    if (!utf8_text || (p.code[last + 1] & 0xc0) != 0x80)
        return last;
    int start = last;
    while (start >= 2 && start > last - 6 && p.code[start - 2] == op_char && (p.code[start + 1] & 0xc0) == 0x80)
        start -= 2;
    int  n = (last - start) / 2 + 1;
    char bytes[4];
    for (int k = 0; k < n; k++)
        bytes[k] = static_cast<char>(p.code[start + 2 * k + 1]);
    if (p.code[start] != op_char || SequenceBytes(static_cast<unsigned char>(bytes[0])) != n ||
        WellFormedAt(bytes, size_t(n), 0) != n)
        return last;
    std::string members(bytes, size_t(n));
    if (current_modes.case_independent_search != 0) {
        std::string other;
        CaseConvertedAt(bytes, size_t(n), 0, true, other);
        if (other == members) {
            other.clear();
            CaseConvertedAt(bytes, size_t(n), 0, false, other);
        }
        int have = 0;
        int want = 0;
        if (other != members &&
            FoldKeyAt(other.data(), other.size(), 0, true, &have) == FoldKeyAt(bytes, size_t(n), 0, true, &want) &&
            have == want)
            members += other;
    }
    p.length = start;
    Room(2 + int(members.size()));
    Emit(op_class | 1);
    Emit(1 + int(members.size()));
    for (char member : members)
        Emit(static_cast<unsigned char>(member));
    return start;
}

// In one alternative every ordinary character not starred is in every
// match, and a run of them with nothing between but the marks of groups
// is in it whole: the longest such run is what a search may look for
// first.
int ItemLength(const unsigned char* item);

void NoteRequiredText()
{
    CompiledPattern& p = compiled_pattern;
    std::string      run;
    std::string      longest;
    for (int i = 0; i < p.length && p.code[i] != op_alternative_end; i += ItemLength(p.code + i)) {
        unsigned char op = p.code[i];
        if (op == op_char) {
            run += static_cast<char>(p.code[i + 1]);
            continue;
        }
        if (op == op_group_start || op == op_group_end)
            continue;
        if (run.size() > longest.size())
            longest = run;
        run.clear();
    }
    if (run.size() > longest.size())
        longest = run;
    std::memcpy(p.required_text, longest.data(), longest.size());
    p.required_length = int(longest.size());
}

// The plain scan takes over when the code is ordinary characters only,
// perhaps after ^ and before $, in a single alternative.
void NoteLiteral()
{
    CompiledPattern& p = compiled_pattern;
    p.literal = false;
    p.required_length = 0;
    if (p.alternative_count != 1)
        return;
    NoteRequiredText();
    int i = 0;
    p.literal_at_start = p.code[0] == op_line_start;
    if (p.literal_at_start)
        i++;
    int n = 0;
    while (p.code[i] == op_char) {
        p.literal_text[n++] = static_cast<char>(p.code[i + 1]);
        i += 2;
    }
    p.literal_at_end = p.code[i] == op_line_end;
    if (p.literal_at_end)
        i++;
    if (p.code[i] != op_alternative_end || i + 1 != p.length)
        return;
    p.literal_text[n] = '\0';
    p.literal_length = n;
    p.literal = true;
}

// One member of a class, or the subject's character, for the class
// test.  With UTF-8 text a well-formed sequence is one character,
// compared by its code; every other byte is a byte, compared as a signed
// character as it always was.  A character and a byte are never equal,
// and a range holds only its own kind.
struct ClassUnit {
    bool character;
    long value;
    int  bytes;
};

ClassUnit UnitAt(const char* text, int length, int at)
{
    unsigned char byte = static_cast<unsigned char>(text[at]);
    if (utf8_text) {
        if (byte < 0x80)
            return {true, long(byte), 1};
        int bytes = WellFormedAt(text, size_t(length), size_t(at));
        if (bytes > 0)
            return {true, SequenceCode(text, size_t(at + bytes), size_t(at)), bytes};
    }
    return {false, long(static_cast<signed char>(text[at])), 1};
}

bool SameUnit(const ClassUnit& a, const ClassUnit& b)
{
    return a.character == b.character && a.value == b.value;
}

// The bytes of the subject's character at s when it is in the class, or 0.
int ClassContains(const unsigned char* item, int s)
{
    int         members = item[1] - 1;
    const char* member = reinterpret_cast<const char*>(item + 2);
    if (!utf8_text) {
        char c = subject[s];
        for (int i = 0; i < members; i++) {
            // A '-' first or last has nothing on one side: it is a member.
            if (member[i] == '-' && i > 0 && i < members - 1) {
                if (static_cast<signed char>(member[i - 1]) <= static_cast<signed char>(c) &&
                    static_cast<signed char>(c) <= static_cast<signed char>(member[i + 1]))
                    return 1;
                continue;
            }
            if (member[i] == c)
                return 1;
        }
        return 0;
    }
    // With UTF-8 text the members are walked as characters.
    ClassUnit   c = UnitAt(subject, subject_length, s);
    ClassUnit   units[pattern_code_size];
    int         count = 0;
    for (int i = 0; i < members; i += units[count++].bytes)
        units[count] = UnitAt(member, members, i);
    for (int k = 0; k < count; k++) {
        // A '-' first or last has nothing on one side: it is a member.
        if (units[k].value == '-' && units[k].bytes == 1 && k > 0 && k < count - 1) {
            const ClassUnit& low = units[k - 1];
            const ClassUnit& high = units[k + 1];
            if (low.character == c.character && high.character == c.character && low.value <= c.value &&
                c.value <= high.value)
                return c.bytes;
            continue;
        }
        if (SameUnit(units[k], c))
            return c.bytes;
    }
    return 0;
}

int ItemLength(const unsigned char* item)
{
    // A group's marks carry the group's number.
    if (*item == op_group_start || *item == op_group_end)
        return 2;
    switch (*item & ~1) {
    case op_char:
    case op_back_reference:
        return 2;
    case op_class:
    case op_not_class:
        return 1 + item[1];
    default:
        return 1;
    }
}

// The bytes of the subject's character at s: with UTF-8 text a
// well-formed sequence is one character for ".", a class, \w, \W and
// their repetitions.
int CharacterAt(int s)
{
    if (!utf8_text || static_cast<unsigned char>(subject[s]) < 0x80)
        return 1;
    int bytes = WellFormedAt(subject, size_t(subject_length), size_t(s));
    return bytes > 0 ? bytes : 1;
}

// Whether the subject's character at s is a word's: with UTF-8 text a
// character beyond ASCII is when the C library calls it alphanumeric,
// as the word commands have it.
bool WordAt(int s)
{
    unsigned char byte = static_cast<unsigned char>(subject[s]);
    if (!utf8_text || byte < 0x80)
        return IsWordChar(char(byte));
    int bytes = WellFormedAt(subject, size_t(subject_length), size_t(s));
    if (bytes == 0)
        return false;
    long code = SequenceCode(subject, size_t(s + bytes), size_t(s));
    return code >= 0 && std::iswalnum(wint_t(code)) != 0;
}

// The same for the character that ends just before s.
bool WordBefore(int s)
{
    if (!utf8_text)
        return IsWordChar(subject[s - 1]);
    int start = s - 1;
    for (int back = 2; back <= 4 && back <= s; back++)
        if (WellFormedAt(subject, size_t(s), size_t(s - back)) == back)
            start = s - back;
    return WordAt(start);
}

// Whether an item takes a whole character rather than a byte.
bool TakesCharacters(const unsigned char* item)
{
    int op = *item & ~1;
    return utf8_text && (op == op_any || op == op_class || op == op_not_class || op == op_word || op == op_not_word);
}

// With case-independent search and UTF-8 text, the character whose
// bytes the ordinary items at pc spell, when they spell a well-formed
// one beyond ASCII: its bytes, or 0.  A repeated item is not part of it.
int PatternCharacterAt(int pc, char* bytes)
{
    const unsigned char* code = compiled_pattern.code;
    int n = SequenceBytes(code[pc + 1]);
    if (n == 0)
        return 0;
    for (int k = 0; k < n; k++) {
        if (pc + 2 * k + 1 >= compiled_pattern.length || code[pc + 2 * k] != op_char)
            return 0;
        bytes[k] = static_cast<char>(code[pc + 2 * k + 1]);
    }
    return WellFormedAt(bytes, size_t(n), 0) == n ? n : 0;
}

// The bytes one repetition of a starred item matches at s, or 0.
int MatchesOnce(const unsigned char* item, int s)
{
    if (s >= subject_length)
        return 0;
    char c = subject[s];
    switch (*item) {
    case op_char | 1:
        return Fold(static_cast<unsigned char>(c)) == Fold(item[1]) ? 1 : 0;
    case op_any | 1:
        return CharacterAt(s);
    case op_class | 1:
        return ClassContains(item, s);
    case op_not_class | 1:
        return ClassContains(item, s) == 0 ? CharacterAt(s) : 0;
    case op_word | 1:
        return WordAt(s) ? CharacterAt(s) : 0;
    default:
        return !WordAt(s) ? CharacterAt(s) : 0;
    }
}

bool MatchItems(int s, int pc);

void CountWork(long amount)
{
    match_work += amount;
    if (match_work > match_work_limit)
        RegexError("too complex");
}

bool ContinueLong(int s, int pc)
{
    size_t slot = size_t(pc) * long_memo_stride + size_t(s);
    if (long_memo_failed[slot]) {
        auto found = long_memo_attempts.find(slot);
        if (found != long_memo_attempts.end())
            for (int g = 0; g < group_slots; g++)
                if (found->second.mask & (1u << g))
                    RecordGroup(g, found->second.value[g]);
        return false;
    }
    uint32_t since = write_clock;
    if (MatchItems(s, pc))
        return true;
    long_memo_failed[slot] = true;
    LongFailedAttempt attempt{};
    for (int g = 0; g < group_slots; g++)
        if (write_time[g] > since) {
            attempt.mask = static_cast<uint16_t>(attempt.mask | (1u << g));
            attempt.value[g] = *GroupSlot(g);
        }
    if (attempt.mask != 0)
        long_memo_attempts[slot] = attempt;
    return false;
}

bool Continue(int s, int pc)
{
    if (!use_memo)
        return MatchItems(s, pc);
    if (long_memo)
        return ContinueLong(s, pc);
    int slot = pc * memo_positions + s;
    FailedAttempt& attempt = memo_attempt[slot];
    if (memo_stamp[slot] == memo_generation) {
        for (int g = 0; g < group_slots; g++)
            if (attempt.mask & (1u << g))
                RecordGroup(g, attempt.value[g]);
        return false;
    }
    uint32_t since = write_clock;
    if (MatchItems(s, pc))
        return true;
    memo_stamp[slot] = memo_generation;
    attempt.mask = 0;
    for (int g = 0; g < group_slots; g++)
        if (write_time[g] > since) {
            attempt.mask = static_cast<uint16_t>(attempt.mask | (1u << g));
            attempt.value[g] = static_cast<int16_t>(*GroupSlot(g));
        }
    return false;
}

bool MatchItems(int s, int pc)
{
    const unsigned char* code = compiled_pattern.code;
    for (;;) {
        CountWork(1);
        if (pc >= compiled_pattern.length)
            RegexError("advance");
        const unsigned char* item = code + pc;
        switch (*item) {
        case op_char: {
            char want[4];
            int  bytes = fold_case && utf8_text ? PatternCharacterAt(pc, want) : 0;
            if (bytes > 0) {
                // A letter beyond ASCII folds whole, with a partner of as
                // many bytes (FoldKeyAt).
                int got = 0;
                int have = 0;
                if (s >= subject_length ||
                    FoldKeyAt(subject, size_t(subject_length), size_t(s), true, &got) !=
                        FoldKeyAt(want, size_t(bytes), 0, true, &have) ||
                    got != have)
                    return false;
                s += bytes;
                pc += 2 * bytes;
                break;
            }
            if (s >= subject_length || Fold(static_cast<unsigned char>(subject[s])) != Fold(item[1]))
                return false;
            s++;
            pc += 2;
            break;
        }
        case op_any:
            if (s >= subject_length)
                return false;
            s += CharacterAt(s);
            pc++;
            break;
        case op_class:
        case op_not_class:
            if (s >= subject_length || (ClassContains(item, s) > 0) != (*item == op_class))
                return false;
            s += CharacterAt(s);
            pc += 1 + item[1];
            break;
        case op_line_end:
            if (s < subject_length)
                return false;
            pc++;
            break;
        case op_line_start:
            if (s != 0)
                return false;
            pc++;
            break;
        case op_word:
        case op_not_word:
            if (s >= subject_length || WordAt(s) != (*item == op_word))
                return false;
            s += CharacterAt(s);
            pc++;
            break;
        case op_boundary:
            if (s < subject_length && s > 0 && WordBefore(s) == WordAt(s))
                return false;
            pc++;
            break;
        case op_not_boundary:
            if (s >= subject_length || s == 0 || WordBefore(s) != WordAt(s))
                return false;
            pc++;
            break;
        case op_group_start:
            RecordGroup(item[1], s);
            pc += 2;
            break;
        case op_group_end:
            RecordGroup(max_groups + item[1], s);
            pc += 2;
            break;
        case op_back_reference: {
            int start;
            int length;
            if (!GroupSpan(item[1], &start, &length))
                RegexError("advance");
            if (s + length > subject_length || std::memcmp(subject + s, subject + start, size_t(length)) != 0)
                return false;
            s += length;
            pc += 2;
            break;
        }
        case op_alternative_end:
            match_end = s;
            return true;
        case op_back_reference | 1: {
            int start;
            int length;
            if (!GroupSpan(item[1], &start, &length))
                RegexError("advance");
            // An empty group repeats without end: its first repetition is the last.
            if (length == 0)
                return Continue(s, pc + 2);
            int from = s;
            while (s + length <= subject_length && std::memcmp(subject + s, subject + start, size_t(length)) == 0)
                s += length;
            CountWork((s - from) / length);
            for (; s >= from; s -= length)
                if (Continue(s, pc + 2))
                    return true;
            return false;
        }
        case op_char | 1:
        case op_any | 1:
        case op_class | 1:
        case op_not_class | 1:
        case op_word | 1:
        case op_not_word | 1: {
            int from = s;
            int next = pc + ItemLength(item);
            if (TakesCharacters(item)) {
                // Repetitions of whole characters: tried back from the
                // longest, a character at a time.
                std::vector<int> ends{s};
                for (int bytes = MatchesOnce(item, s); bytes > 0; bytes = MatchesOnce(item, s)) {
                    s += bytes;
                    ends.push_back(s);
                }
                CountWork(s - from);
                for (size_t k = ends.size(); k-- > 0;)
                    if (Continue(ends[k], next))
                        return true;
                return false;
            }
            while (MatchesOnce(item, s) > 0)
                s++;
            CountWork(s - from);
            for (; s >= from; s--)
                if (Continue(s, next))
                    return true;
            return false;
        }
        default:
            RegexError("advance");
        }
    }
}

}  // namespace

void ResetRegexState()
{
    match_start = -1;
    match_end = -1;
    for (int k = 0; k < max_groups; k++)
        group_start[k] = group_end[k] = -1;
    group_count = 0;
    compiled_pattern = CompiledPattern{};
    compiled_pattern.alternatives[0] = -1;
    match_work = 0;
    pattern_source = nullptr;
    has_pushed_back = false;
    pushed_back_char = -1;
    subject = nullptr;
    subject_length = 0;
    fold_case = false;
    use_memo = false;
    long_memo = false;
    long_memo_failed = std::vector<bool>();
    long_memo_attempts.clear();
    // No stamp is set while the generation is 0, so the table (a quarter
    // of a megabyte) is left untouched at start-up, when it is still the
    // zeros the program was loaded with, and cleared only after a match.
    if (memo_generation != 0)
        std::memset(memo_stamp, 0, sizeof memo_stamp);
    memo_generation = 0;
    write_clock = 0;
    std::memset(write_time, 0, sizeof write_time);
    open_groups = 0;
}

// Keeps the pointer and not a copy, so the text must stay in place until the pattern has been
// read.
void SetPatternSource(const char* pattern)
{
    pattern_source = pattern;
    has_pushed_back = false;
}

// Returns a byte as 0 to 255, so that no character can be confused with the -1 that marks the end.
// The end can be read repeatedly, and a -1 can be pushed back like a character.
int NextPatternChar()
{
    if (has_pushed_back) {
        has_pushed_back = false;
        return pushed_back_char;
    }
    if (pattern_source == nullptr || *pattern_source == '\0')
        return -1;
    return static_cast<unsigned char>(*pattern_source++);
}

void PushBackPatternChar(int c)
{
    pushed_back_char = c;
    has_pushed_back = true;
}

// Must not return: Refuse is declared so and ends with this call, and the matcher goes on as if
// its errors end the attempt.
void RegexError(const char* message)
{
    AbortCommand("RE error: %s", message);
}

void CompilePattern(int delimiter, bool magic)
{
    CompiledPattern& p = compiled_pattern;
    p.length = 0;
    p.alternatives[0] = 0;
    p.alternative_count = 1;
    p.back_reference = false;
    p.literal = false;
    p.required_length = 0;
    group_count = 0;
    open_groups = 0;
    int previous = -1;  // where the item a '*' would star begins
    for (;;) {
        if (p.length >= pattern_code_size)
            Refuse("too long");
        int c = NextPatternChar();
        if (c == delimiter || c == -1) {
            if (open_groups > 0)
                Refuse("unmatched parens?");
            Room(1);
            Emit(op_alternative_end);
            p.alternatives[p.alternative_count] = -1;
            NoteLiteral();
            return;
        }
        if (c != '*')
            previous = p.length;
        if (!magic && (c == '*' || c == '[' || c == '.')) {
            EmitOrdinary(c);
            continue;
        }
        switch (c) {
        case '.':
            Room(1);
            Emit(op_any);
            break;
        case '\n':
            Refuse("syntax?");
        case '*':
            if (previous < 0 || p.code[previous] == op_group_start || p.code[previous] == op_group_end)
                EmitOrdinary(c);
            else
                p.code[previous] = static_cast<unsigned char>(p.code[previous] | 1);
            if (previous >= 0 && (p.code[previous] & ~1) == op_char)
                previous = StarWholeCharacter(previous);
            break;
        case '^':
            if (p.length == p.alternatives[p.alternative_count - 1]) {
                Room(1);
                Emit(op_line_start);
            } else {
                EmitOrdinary(c);
            }
            break;
        case '$': {
            int next = NextPatternChar();
            PushBackPatternChar(next);
            if (next == delimiter || next == -1 || next == '\\') {
                Room(1);
                Emit(op_line_end);
            } else {
                EmitOrdinary(c);
            }
            break;
        }
        case '[':
            CompileClass(delimiter);
            break;
        case '\\': {
            int d = NextPatternChar();
            if (d == -1) {
                // A backslash ending the pattern stands for itself.
                PushBackPatternChar(d);
                EmitOrdinary(c);
                break;
            }
            if (d == '\n')
                Refuse("syntax?");
            if (!magic || std::strchr("()12345|wWbB", d) == nullptr) {
                EmitOrdinary(d);
                break;
            }
            switch (d) {
            case '(':
                if (group_count >= max_groups)
                    Refuse("unmatched parens?");
                Room(2);
                group_stack[open_groups++] = group_count;
                Emit(op_group_start);
                Emit(group_count);
                group_count++;
                break;
            case ')':
                if (open_groups == 0)
                    Refuse("unmatched parens?");
                Room(2);
                Emit(op_group_end);
                Emit(group_stack[--open_groups]);
                break;
            case '|':
                if (p.alternative_count >= max_alternatives)
                    Refuse("Too many alternates");
                Room(1);
                Emit(op_alternative_end);
                p.alternatives[p.alternative_count++] = p.length;
                break;
            case 'w':
            case 'W':
            case 'b':
            case 'B':
                Room(1);
                Emit(d == 'w' ? op_word : d == 'W' ? op_not_word : d == 'b' ? op_boundary : op_not_boundary);
                break;
            default:
                Room(2);
                Emit(op_back_reference);
                Emit(d - '1');
                p.back_reference = true;
                break;
            }
            break;
        }
        default:
            EmitOrdinary(c);
            break;
        }
    }
}

// False means that the group has not ended. A start later than the end can remain when a later
// attempt opened the group again without closing it; the group then counts as empty.
bool GroupSpan(int k, int* start, int* length)
{
    *start = 0;
    *length = 0;
    if (k < 0 || k >= max_groups || group_end[k] < 0)
        return false;
    if (group_start[k] >= 0 && group_start[k] <= group_end[k]) {
        *start = group_start[k];
        *length = group_end[k] - group_start[k];
    }
    return true;
}

int FindLiteral(const char* line, int length, const char* text, int n, int start, int direction,
                bool at_start, bool at_end)
{
    int lowest = at_end ? length - n : 0;
    // Anchored at the start, the text must still fit in the line: a
    // line shorter than it has no place for it, and the scan below
    // would read past the line's end.
    int highest = at_start ? std::min(0, length - n) : length - n;
    if (at_start && at_end && length != n)
        return -1;
    if (direction > 0) {
        if (start > lowest)
            lowest = start;
    } else if (start < highest) {
        highest = start;
    }
    if (lowest < 0)
        lowest = 0;
    if (lowest > highest)
        return -1;
    bool fold = current_modes.case_independent_search != 0;
    if (n == 0) {
        // The empty text too is found only between characters.
        int p = direction > 0 ? lowest : highest;
        while (p >= lowest && p <= highest && InsideCharacter(line, size_t(length), size_t(p)))
            p += direction > 0 ? 1 : -1;
        return p >= lowest && p <= highest ? p : -1;
    }
    // With UTF-8 text no match begins inside a character, and with
    // case-independent search a letter beyond ASCII folds whole
    // (FoldKeyAt); its partner has as many bytes, so a match is as long
    // as the text.
    bool inside_possible = utf8_text && (static_cast<unsigned char>(text[0]) & 0xc0) == 0x80;
    bool fold_characters = false;
    if (fold && utf8_text)
        for (int i = 0; i < n && !fold_characters; i++)
            fold_characters = static_cast<unsigned char>(text[i]) >= 0x80;
    auto fold_char = [fold](char c) {
        return fold && c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c;
    };
    char first = fold_char(text[0]);
    char other = first >= 'A' && first <= 'Z' && fold ? char(first - 'A' + 'a') : first;
    auto matches_at = [&](int p) {
        if (inside_possible && InsideCharacter(line, size_t(length), size_t(p)))
            return false;
        if (fold_characters) {
            for (int i = 0; i < n;) {
                int want = 0;
                int got = 0;
                if (FoldKeyAt(line, size_t(length), size_t(p + i), true, &got) !=
                        FoldKeyAt(text, size_t(n), size_t(i), true, &want) ||
                    got != want)
                    return false;
                i += want;
            }
            return true;
        }
        for (int i = 1; i < n; i++)
            if (fold_char(line[p + i]) != fold_char(text[i]))
                return false;
        return true;
    };
    if (fold_characters) {
        for (int p = direction > 0 ? lowest : highest; p >= lowest && p <= highest; p += direction > 0 ? 1 : -1)
            if (matches_at(p))
                return p;
        return -1;
    }
    if (direction > 0) {
        if (!fold) {
            for (int from = lowest; from <= highest;) {
                const void* found = memmem(line + from, size_t(highest - from + n), text, size_t(n));
                if (found == nullptr)
                    return -1;
                int p = int(static_cast<const char*>(found) - line);
                if (!inside_possible || matches_at(p))
                    return p;
                from = p + 1;
            }
            return -1;
        }
        for (int p = lowest; p <= highest; p++)
            if ((line[p] == first || line[p] == other) && matches_at(p))
                return p;
        return -1;
    }
    for (int p = highest; p >= lowest; p--)
        if ((line[p] == first || line[p] == other) && matches_at(p))
            return p;
    return -1;
}

bool MatchText(const char* text, int length, int start, int direction)
{
    for (int k = 0; k < max_groups; k++)
        group_start[k] = group_end[k] = -1;
    const CompiledPattern& p = compiled_pattern;
    if (p.alternative_count == 0)
        return false;
    subject = text;
    subject_length = length;
    fold_case = current_modes.case_independent_search != 0;
    if (p.literal) {
        int found = FindLiteral(text, length, p.literal_text, p.literal_length, start, direction,
                                p.literal_at_start, p.literal_at_end);
        if (found < 0)
            return false;
        match_start = found;
        match_end = found + p.literal_length;
        return true;
    }
    long_memo_stride = size_t(length) + 1;
    long_memo = !p.back_reference && length >= memo_positions &&
                size_t(p.length) * long_memo_stride <= long_memo_bit_limit;
    use_memo = !p.back_reference && (length < memo_positions || long_memo);
    match_work_limit = !use_memo ? back_reference_work_limit
                       : long_memo ? std::max(back_reference_work_limit,
                                              long_line_work_per_position * long(long_memo_stride) * long(p.length))
                                   : std::numeric_limits<long>::max();
    if (long_memo) {
        long_memo_failed.assign(size_t(p.length) * long_memo_stride, false);
        long_memo_attempts.clear();
    }
    if (use_memo && !long_memo && ++memo_generation == 0) {
        std::memset(memo_stamp, 0, sizeof memo_stamp);
        memo_generation = 1;
    }
    write_clock = 0;
    std::memset(write_time, 0, sizeof write_time);
    long work_before = match_work;
    match_work = 0;
    // Only a plain character first, alone in the pattern, lets the start
    // positions be chosen by that character.
    // A letter beyond ASCII may fold to one with another first byte.
    bool first_char = p.alternative_count == 1 && p.code[0] == op_char && !(fold_case && utf8_text && p.code[1] >= 0x80);
    int  first = first_char ? Fold(p.code[1]) : 0;
    int  step = direction > 0 ? 1 : -1;
    int  s = start;
    if (direction > 0 && s < 0)
        s = 0;
    if (direction <= 0 && s > length)
        s = length;
    bool found = false;
    for (; s >= 0 && s <= length; s += step) {
        if (first_char) {
            if (s >= length)
                continue;  // the end of the line holds no character
            if (step > 0 && !fold_case) {
                const void* hit = std::memchr(text + s, first, size_t(length - s));
                if (hit == nullptr)
                    break;
                s = int(static_cast<const char*>(hit) - text);
            } else if (Fold(static_cast<unsigned char>(text[s])) != first) {
                continue;
            }
        }
        // No match begins inside a UTF-8 character.
        if (InsideCharacter(text, size_t(length), size_t(s)))
            continue;
        for (int a = 0; a < p.alternative_count && !found; a++)
            found = Continue(s, p.alternatives[a]);
        if (found) {
            match_start = s;
            break;
        }
    }
    match_work += work_before;
    // A memo of more than a megabyte is not kept between lines: the
    // editor holds only the working line and the screen's text.
    if (long_memo && long_memo_failed.size() > (size_t(1) << 23)) {
        long_memo_failed = std::vector<bool>();
        long_memo_attempts = std::unordered_map<size_t, LongFailedAttempt>();
    }
    return found;
}

// Uses the line, the case setting and the memo that the last MatchText left, so the pattern and
// the text must be unchanged since. A success sets match_end but not match_start.
bool MatchHere(int s, int code_index)
{
    return MatchItems(s, code_index);
}
