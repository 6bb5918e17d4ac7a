// tests/unit/regex_test.cpp
// The pattern compiler and matcher over one line, and the buffer search
// over a real buffer.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "display/message.h"
#include "edit_fixture.h"
#include "extended/variables.h"
#include "search/regex.h"
#include "search/search_buffer.h"

namespace {

// Compiles and matches forwards from 0 (or from start in direction):
// "start-end" with each recorded group as " start,end", "none", or the
// error's text.
std::string Match(const std::string& pattern, const std::string& line, bool magic = true,
                  bool fold = false, int start = 0, int direction = 1)
{
    current_modes.case_independent_search = fold ? 1 : 0;
    message_text[0] = '\0';
    try {
        SetPatternSource(pattern.c_str());
        CompilePattern(-1, magic);
        if (!MatchText(line.c_str(), static_cast<int>(line.size()), start, direction))
            return "none";
    } catch (const CommandUnwind&) {
        return message_text;
    }
    std::string result = std::to_string(match_start) + "-" + std::to_string(match_end);
    for (int k = 0; k < group_count; k++)
        result += " " + std::to_string(group_start[k]) + "," + std::to_string(group_end[k]);
    return result;
}

struct Case {
    const char* pattern;
    const char* line;
    bool        magic;
    bool        fold;
    const char* expected;
};

const Case cases[] = {
    // Magic on and off.
    {"a.c", "abc", true, false, "0-3"},
    {"a.c", "abc", false, false, "none"},
    {"a.c", "xa.c", false, false, "1-4"},
    {"\\(x\\)", "(x)", false, false, "0-3"},
    {"a*[b]", "a*[b]", false, false, "0-5"},
    {"\\w\\|", "w|", false, false, "0-2"},
    {"^a$", "a", false, false, "0-1"},
    // Stars: greedy, empty at the first start, ordinary where nothing precedes.
    {"x*", "abc", true, false, "0-0"},
    {"ab*c", "xabbbc", true, false, "1-6"},
    {"a.*c", "abcabc", true, false, "0-6"},
    {"*a", "*a", true, false, "0-2"},
    {"a**", "aaa", true, false, "0-3"},
    {"\\(*a\\)", "*a", true, false, "0-2 0,2"},
    {"\\(a\\)*", "a*", true, false, "0-2 0,1"},
    {"^*", "x", true, false, "RE error: advance"},
    {"a\\|*b", "b", true, false, "0-1"},
    {"a\\|*b", "a", true, false, "RE error: advance"},
    {"a\\b*", "a a", true, false, "none"},
    {"a\\b*a", "aa", true, false, "0-2"},
    // Alternatives: the first that matches at the leftmost start wins.
    {"ab\\|a", "ab", true, false, "0-2"},
    {"a\\|ab", "ab", true, false, "0-1"},
    {"x\\|b", "abx", true, false, "1-2"},
    {"\\(a\\|b\\)", "b", true, false, "0-1 0,1"},
    {"x\\(a\\|b\\)", "b", true, false, "0-1 -1,1"},
    // Anchors.
    {"^a", "aa", true, false, "0-1"},
    {"a^", "a^", true, false, "0-2"},
    {"x\\|^a", "ba", true, false, "none"},
    {"a$", "aa", true, false, "1-2"},
    {"a$b", "a$b", true, false, "0-3"},
    {"a$\\|b", "ab", true, false, "1-2"},
    {"$", "abc", true, false, "3-3"},
    // Classes.
    {"[a-cx]", "b", true, false, "0-1"},
    {"[a-cx]", "x", true, false, "0-1"},
    {"[a-cx]", "d", true, false, "none"},
    {"[]]", "a]", true, false, "1-2"},
    {"[^]]", "]]a", true, false, "2-3"},
    {"[^a]", "a", true, false, "none"},
    {"a[^b]", "a", true, false, "none"},
    {"[\\]x]", "]", true, false, "0-1"},
    // An escaped ] is a member wherever it stands; only a plain ] ends the class.
    {"[q\\]]y", "x]y", true, false, "1-3"},
    {"[q\\]]y", "xqy", true, false, "1-3"},
    {"[^q\\]]", "]qa", true, false, "2-3"},
    {"[a\\]", "x]", true, false, "RE error: Missing ']'"},
    {"[a\\\\]", "x\\", true, false, "1-2"},
    {"[a-]", "-", true, false, "0-1"},
    {"[-a]", "-", true, false, "0-1"},
    {"[a-c]", "-", true, false, "none"},
    {"[a-c-e]", "d", true, false, "0-1"},
    {"[\x80-\xff]", "a\xc3", true, false, "1-2"},
    {"[\x01-\x7f]", "\xc3", true, false, "none"},
    {"[ab]*c", "babac", true, false, "0-5"},
    {"[^ ]*", "ab cd", true, false, "0-2"},
    // Case folding: ordinary characters only.
    {"abc", "xABC", true, true, "1-4"},
    {"ABC", "abc", true, true, "0-3"},
    {"abc", "ABC", true, false, "none"},
    {"[a]", "A", true, true, "none"},
    {"a*b", "AAB", true, true, "0-3"},
    {"\\(a\\)\\1", "aA", true, true, "none"},
    // Groups and back-references.
    {"\\(ab\\)\\1", "abab", true, false, "0-4 0,2"},
    {"\\(a*\\)b\\1", "b", true, false, "0-1 0,0"},
    {"\\(x*\\)\\1*", "b", true, false, "0-0 0,0"},
    {"\\(a\\)x\\|z\\1", "ayzq", true, false, "2-3 2,1"},
    {"\\(ab\\)\\1*c", "abababc", true, false, "0-7 0,2"},
    {"\\(a\\)\\(b\\)\\2\\1", "xabba", true, false, "1-5 1,2 2,3"},
    {"\\1", "a", true, false, "RE error: advance"},
    // An attempt skipped as already failed leaves the records it would have made.
    {"a*\\(b\\)c\\|b", "aab", true, false, "2-3 2,3"},
    {"\\(a\\)\\2", "aa", true, false, "RE error: advance"},
    {"\\0\\6\\9", "069", true, false, "0-3"},
    // Word classes and boundaries.
    {"\\w*", "ab1_c", true, false, "0-3"},
    {"\\W\\w", "a b", true, false, "1-3"},
    {"\\bfoo\\b", "foo", true, false, "0-3"},
    {"\\bfoo\\b", "a foo b", true, false, "2-5"},
    {"\\bfoo\\b", "foobar", true, false, "none"},
    {"\\Boo", "foo", true, false, "1-3"},
    {"\\B", "", true, false, "none"},
    {"\\b", "", true, false, "0-0"},
    {"o\\B", "o", true, false, "none"},
    // Other backslash pairs stand for their second character.
    {"\\.\\*\\[", ".*[", true, false, "0-3"},
    {"a\\", "a\\", true, false, "0-2"},
    // Errors.
    {"\\(a", "a", true, false, "RE error: unmatched parens?"},
    {"a\\)", "a", true, false, "RE error: unmatched parens?"},
    {"\\(\\)\\(\\)\\(\\)\\(\\)\\(\\)\\(", "", true, false, "RE error: unmatched parens?"},
    {"a\\|b\\|c\\|d\\|e\\|f\\|g\\|h\\|i\\|j\\|k", "", true, false, "RE error: Too many alternates"},
    {"a\\|b\\|c\\|d\\|e\\|f\\|g\\|h\\|i\\|j", "j", true, false, "0-1"},
    {"[ab", "a", true, false, "RE error: Missing ']'"},
    {"[]", "a", true, false, "RE error: Missing ']'"},
    {"a\nb", "a", true, false, "RE error: syntax?"},
    {"[a\n]", "a", true, false, "RE error: syntax?"},
};

TEST(Regex, TableOfPatterns)
{
    for (const Case& c : cases)
        EXPECT_EQ(Match(c.pattern, c.line, c.magic, c.fold), c.expected)
            << "pattern \"" << c.pattern << "\" on \"" << c.line << "\" magic " << c.magic << " fold " << c.fold;
}

TEST(Regex, StartPositionsBothWays)
{
    // Forwards the end of the line is a start position; backwards the
    // rightmost start at or before the one given wins.
    EXPECT_EQ(Match("x*", "abc", true, false, 3, 1), "3-3");
    EXPECT_EQ(Match("x*", "abc", true, false, 4, 1), "none");
    EXPECT_EQ(Match("a", "abab", true, false, 3, -1), "2-3");
    EXPECT_EQ(Match("a", "abab", true, false, 1, -1), "0-1");
    EXPECT_EQ(Match("b", "abab", true, false, 0, -1), "none");
    EXPECT_EQ(Match("ab*", "abbab", true, false, 2, -1), "0-3");
    EXPECT_EQ(Match("x*", "abc", true, false, 9, -1), "3-3");
    EXPECT_EQ(Match("a\\|b", "abab", true, false, 9, -1), "3-4");
}

TEST(Regex, GroupsAreClearedPerLineNotPerStart)
{
    // Each failed try records the group where it began; the match at 2
    // takes the other alternative and keeps the last records, start 2
    // after end 1.
    EXPECT_EQ(Match("\\(a\\)x\\|b", "ayb", true, false), "2-3 2,1");
    EXPECT_EQ(Match("\\(a\\)x\\|b", "b", true, false), "0-1 0,-1");
    EXPECT_EQ(Match("x\\(a\\)\\|b", "b", true, false), "0-1 -1,-1");
}

TEST(Regex, GroupSpanIsNeverNegative)
{
    EXPECT_EQ(Match("\\(a\\)x\\|z\\1", "ayzq"), "2-3 2,1");
    int start = -5;
    int length = -5;
    EXPECT_TRUE(GroupSpan(0, &start, &length));
    EXPECT_EQ(length, 0);
    EXPECT_EQ(Match("x\\(a\\|b\\)", "b"), "0-1 -1,1");
    EXPECT_TRUE(GroupSpan(0, &start, &length));
    EXPECT_EQ(length, 0);
    EXPECT_FALSE(GroupSpan(1, &start, &length));
}

TEST(Regex, CodeAreaBoundary)
{
    // 63 characters and a '.' take 127 bytes; the end byte makes 128.
    std::string fits(63, 'a');
    EXPECT_EQ(Match(fits + ".", fits + "b"), "0-64");
    EXPECT_EQ(Match(fits + "a", fits + "a"), "RE error: too long");
    EXPECT_EQ(Match(std::string(64, 'a'), std::string(64, 'a')), "RE error: too long");
    EXPECT_EQ(Match(std::string(127, '.'), std::string(127, 'x')), "0-127");
    EXPECT_EQ(Match(std::string(128, '.'), std::string(128, 'x')), "RE error: too long");
    // A class is checked after each member.
    EXPECT_EQ(Match("[" + std::string(126, 'a') + "]", "a"), "RE error: too long");
    EXPECT_EQ(Match("[" + std::string(125, 'a') + "]", "a"), "0-1");
    EXPECT_EQ(Match(std::string(63, '.') + "\\(a\\)" + std::string(60, '.'), "x"), "RE error: too long");
    EXPECT_EQ(Match(std::string(125, '.') + "\\(", "x"), "RE error: unmatched parens?");
    EXPECT_EQ(Match(std::string(126, '.') + "\\(", "x"), "RE error: too long");
    // Whatever the failure, the code never matches afterwards.
    EXPECT_FALSE(MatchText("x", 1, 0, 1));
}

// A plain text anchored at the start is looked for only where it fits:
// a shorter line is no match, and nothing past its end is read (the
// text stands alone here, so a read past it is seen by the sanitizer).
TEST(Regex, AnchoredTextLongerThanTheLineIsNoMatch)
{
    for (bool magic : {false, true}) {
        SetPatternSource("^name-keyboard-macro");
        CompilePattern(-1, magic);
        std::vector<char> line{'^'};
        EXPECT_FALSE(MatchText(line.data(), 1, 0, 1)) << magic;
        EXPECT_FALSE(MatchText(line.data(), 1, 1, -1)) << magic;
        EXPECT_FALSE(MatchText(line.data(), 0, 0, 1)) << magic;
    }
    EXPECT_EQ(Match("^ab", "ab"), "0-2");
    EXPECT_EQ(Match("^abc", "ab"), "none");
}

TEST(Regex, PathologicalPatternAnswersAtOnce)
{
    std::string line(511, 'a');
    auto        begin = std::chrono::steady_clock::now();
    EXPECT_EQ(Match("a*a*a*a*a*a*a*a*b", line), "none");
    EXPECT_EQ(Match("a*a*a*a*a*a*a*a*b", line, true, false, 511, -1), "none");
    EXPECT_EQ(Match("\\(a*a*a*a*a*a*a*a*\\)b", line), "none");
    EXPECT_EQ(Match("a*a*a*a*a*a*a*a*$", line), "0-511");
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    EXPECT_LT(seconds, 5.0);
}

TEST(Regex, BackReferenceWorkIsBounded)
{
    std::string line(511, 'a');
    EXPECT_EQ(Match("\\(a\\)a*a*a*a*a*a*a*b\\1", line), "RE error: too complex");
    // The work is counted per line: a simple back-reference is never refused.
    EXPECT_EQ(Match("\\(a\\)\\1*b", line + "b"), "0-512 0,1");
}

TEST(Regex, PatternSourcePushBack)
{
    SetPatternSource("ab");
    EXPECT_EQ(NextPatternChar(), 'a');
    PushBackPatternChar('a');
    EXPECT_EQ(NextPatternChar(), 'a');
    EXPECT_EQ(NextPatternChar(), 'b');
    EXPECT_EQ(NextPatternChar(), -1);
    EXPECT_EQ(NextPatternChar(), -1);
    // A delimiter ends the pattern and the rest stays to be read.
    SetPatternSource("a.c/rest");
    CompilePattern('/', true);
    EXPECT_EQ(NextPatternChar(), 'r');
    EXPECT_TRUE(MatchText("abc", 3, 0, 1));
}

class SearchBufferTest : public EditTest {
protected:
    std::string Search(const char* pattern, int direction, bool magic = true)
    {
        message_text[0] = '\0';
        try {
            const Position* found = SearchBuffer(pattern, direction, magic);
            if (found == nullptr)
                return "none";
            return std::to_string(LineNumber(found->line)) + ":" + std::to_string(found->index);
        } catch (const CommandUnwind&) {
            return message_text;
        }
    }
};

TEST_F(SearchBufferTest, StartRulesAndResult)
{
    Load({"one two", "two one", "", "three"});
    SetPoint(1, 3);
    std::string point = Point();
    EXPECT_EQ(Search("two", 1), "1:7");
    EXPECT_EQ(Search("one", 1), "2:7");
    EXPECT_EQ(Search("x*", 1), "1:3");  // the empty match at point
    EXPECT_EQ(Search("one", -1), "1:0");
    EXPECT_EQ(Search("e", -1), "1:2");
    EXPECT_EQ(Point(), point);
    // At the end of a line a forward search starts on the next line.
    SetPoint(1, 7);
    EXPECT_EQ(Search("$", 1), "2:7");
    EXPECT_EQ(Search("o$", 1), "none");
    // At the start of a line a backward search starts at the end of the previous one.
    SetPoint(2, 0);
    EXPECT_EQ(Search("$", -1), "1:7");
    EXPECT_EQ(Search("o$", -1), "1:6");
    EXPECT_EQ(Search("two$", -1), "1:4");
    SetPoint(4, 0);
    EXPECT_EQ(Search("^$", -1), "3:0");
    EXPECT_EQ(Search("[", 1), "RE error: Missing ']'");
    SetPoint(1, 0);
    EXPECT_EQ(Search("one", -1), "none");
    SetPoint(4, 5);
    EXPECT_EQ(Search("e", 1), "none");
}

TEST_F(SearchBufferTest, PointLineComesFromTheWorkingLine)
{
    Load({"abc", "xyz"});
    SetPoint(1, 0);
    SetWorkingLine("qqq found");
    line_buffer_changed = 1;
    EXPECT_EQ(Search("found", 1), "1:9");
    EXPECT_EQ(Search("abc", 1), "none");
}

// The same pattern for the matcher with magic on: the characters inside a
// group, the anchors outside it.
std::string Grouped(std::string pattern)
{
    std::string front;
    std::string back;
    if (!pattern.empty() && pattern.front() == '^') {
        front = "^";
        pattern.erase(0, 1);
    }
    if (!pattern.empty() && pattern.back() == '$') {
        back = "$";
        pattern.pop_back();
    }
    std::string inside;
    for (char c : pattern) {
        if (c == '.' || c == '*' || c == '[')
            inside += '\\';
        inside += c;
    }
    return front + "\\(" + inside + "\\)" + back;
}

TEST_F(SearchBufferTest, LiteralScanAgreesWithTheMatcher)
{
    // Wrapping a pattern in a group keeps its matches but takes it off
    // the plain scan, so the two can be compared.
    Load({"The cat sat", "on THE mat", "cat", "", "a.b a*b", "x catcat cat"});
    const char* patterns[] = {"cat", "the", "at", "a.b", "a*b", "^cat", "cat$", "^$", "", "t s", "CAT"};
    for (int fold = 0; fold <= 1; fold++) {
        current_modes.case_independent_search = static_cast<int16_t>(fold);
        for (const char* pattern : patterns)
            for (int line = 1; line <= 6; line++)
                for (int index = 0; index <= 12; index++)
                    for (int direction : {1, -1}) {
                        Line* at = LineAt(line);
                        std::string  scratch;
                        if (index > static_cast<int>(GetLineText(at, scratch).size()))
                            continue;
                        SetPoint(line, index);
                        std::string plain = Search(pattern, direction, false);
                        ASSERT_TRUE(compiled_pattern.literal) << pattern;
                        std::string matched = Search(Grouped(pattern).c_str(), direction, true);
                        ASSERT_FALSE(compiled_pattern.literal);
                        EXPECT_EQ(plain, matched) << pattern << " from " << line << ":" << index << " direction "
                                                  << direction << " fold " << fold;
                    }
    }
}

// A search over many lines looks through their stored bytes a large
// piece at a time; what it finds must be what the line-by-line matcher
// finds (a grouped pattern always goes line by line), across pieces,
// with lines given new texts (stored out of order, their old texts still
// in the file) and the point's line holding typing.
TEST_F(SearchBufferTest, ScannedSearchAgreesWithLineByLine)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 12000; i++) {
        std::string text = "line " + std::to_string(i) + " of filler words";
        if (i % 2777 == 5 || i == 11999)
            text += " needle";
        if (i % 4001 == 7)
            text = "needle at the start";
        lines.push_back(text);
    }
    Load(lines);
    // New texts: the needle gone from one line, brought to others.
    SetLineText(LineAt(2783), "no longer here");
    SetLineText(LineAt(9000), "a needle stored last");
    SetLineText(LineAt(3), "an early needle, stored later");
    // Each beside itself as two alternatives, which go line by line.
    const char* patterns[] = {"needle",     "nee*dle",       "^needle",           "needle$",        "le of",
                              "words needle", "needl[a-e]", "[mn]ee*dle of", "l.ne 6\\(00\\)0 of",
                              // A back-reference to no group is an error where the matcher
                              // meets it, on a line that holds nothing of the rest.
                              "at t\\3abcdef"};
    for (int point : {1, 4, 2783, 6000, 9000, 11999, 12000})
        for (int direction : {1, -1})
            for (const std::string pattern : patterns) {
                SetPoint(point, 0);
                std::string scanned = Search(pattern.c_str(), direction);
                std::string by_line = Search((pattern + "\\|" + pattern).c_str(), direction);
                EXPECT_EQ(scanned, by_line) << pattern << " from " << point << " direction " << direction;
            }
    SetPoint(6000, 0);
    SetWorkingLine("typed needle");
    line_buffer_changed = 1;
    SetPoint(5999, 0);
    EXPECT_EQ(Search("needle", 1), Search("needle\\|needle", 1));
}

TEST_F(SearchBufferTest, LiteralSearchHonoursAnchorsAndFolding)
{
    Load({"a\\b.c", "xA\\B.C", "a\\b"});
    SetPoint(1, 0);
    auto find = [&](const char* text, bool at_start, bool at_end, int direction) {
        const Position* found = SearchBufferLiteral(text, at_start, at_end, direction);
        if (found == nullptr)
            return std::string("none");
        return std::to_string(LineNumber(found->line)) + ":" + std::to_string(found->index) + " " +
               std::to_string(match_start) + "-" + std::to_string(match_end);
    };
    EXPECT_EQ(find("\\b.", false, false, 1), "1:4 1-4");
    EXPECT_EQ(find("a\\b", false, true, 1), "3:3 0-3");
    EXPECT_EQ(find("A\\B", false, false, 1), "2:4 1-4");
    EXPECT_EQ(find("A\\B", true, false, 1), "none");
    current_modes.case_independent_search = 1;
    EXPECT_EQ(find("A\\B", true, false, 1), "1:3 0-3");
    SetPoint(1, 1);
    EXPECT_EQ(find("A\\B", true, false, 1), "3:3 0-3");
    SetPoint(3, 3);
    EXPECT_EQ(find("a\\b", true, false, -1), "3:0 0-3");
    EXPECT_EQ(find(".c", false, true, -1), "2:4 4-6");
    EXPECT_EQ(find(std::string(600, 'a').c_str(), false, false, -1), "none");
}

}  // namespace

namespace {

TEST_F(SearchBufferTest, LongSearchStopsForTypedAbort)
{
    std::vector<std::string> lines(25000, "nothing here");
    Load(lines);
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    int saved_input = dup(STDIN_FILENO);
    ASSERT_GE(saved_input, 0);
    ASSERT_EQ(dup2(pipe_ends[0], STDIN_FILENO), STDIN_FILENO);
    // Nothing typed: the search runs to the end.
    EXPECT_EQ(Search("absent", 1), "none");
    ASSERT_EQ(write(pipe_ends[1], "\x07", 1), 1);
    EXPECT_EQ(Search("absent", 1), "Aborted");
    EXPECT_EQ(Point(), "1:0");
    dup2(saved_input, STDIN_FILENO);
    close(saved_input);
    close(pipe_ends[0]);
    close(pipe_ends[1]);
}

}  // namespace

namespace {

// A random pattern of the given items, groups balanced.
std::string RandomPattern(unsigned& seed)
{
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % n;
    };
    const char* atoms[] = {"a", "b", ".", "[ab]", "[^a]", "\\w", "\\W", "\\b", "\\B", " "};
    std::string pattern;
    int         open = 0;
    int         groups = 0;
    int         items = 1 + static_cast<int>(next(7));
    if (next(4) == 0)
        pattern += "^";
    for (int i = 0; i < items; i++) {
        unsigned kind = next(10);
        if (kind == 0 && groups < 4) {
            pattern += "\\(";
            open++;
            groups++;
        } else if (kind == 1 && open > 0) {
            pattern += "\\)";
            open--;
        } else if (kind == 2 && open == 0 && i > 0) {
            pattern += "\\|";
        } else {
            pattern += atoms[next(10)];
            if (next(2) == 0)
                pattern += "*";
        }
    }
    while (open-- > 0)
        pattern += "\\)";
    if (next(4) == 0)
        pattern += "$";
    return pattern;
}

// The memo of failed attempts changes nothing: an empty group and a
// back-reference to it, which match the empty text, turn the memo off,
// and the match and every group of the pattern must come out the same.
// Random patterns matched with the memo and, through a back-reference
// that defeats it, without: both give the same match and groups.  Lines
// are min_length to min_length + spread - 1 characters long.
void CompareMemoWithPlain(unsigned seed, int rounds, int min_length, int spread)
{
    int compared = 0;
    for (int round = 0; round < rounds; round++) {
        std::string pattern = RandomPattern(seed);
        std::string line;
        int         length = min_length + static_cast<int>((seed >> 8) % unsigned(spread));
        for (int i = 0; i < length; i++) {
            seed = seed * 1103515245u + 12345u;
            line += "ab  "[(seed >> 16) % 4];
        }
        int         start = static_cast<int>((seed >> 4) % (line.size() + 1));
        int         direction = (seed & 256) != 0 ? 1 : -1;
        std::string memo = Match(pattern, line, true, false, start, direction);
        int         groups = group_count;
        std::string plain =
            Match(pattern + "\\(\\)\\" + std::to_string(groups + 1), line, true, false, start, direction);
        // A long line may be too much work without the memo: nothing to compare.
        if (plain.rfind("RE error", 0) == 0 && min_length > 0)
            continue;
        // Drop the extra group's record from the plain result.
        if (plain != "none" && plain.rfind("RE error", 0) != 0) {
            plain.erase(plain.rfind(' '));
            ASSERT_EQ(group_count, groups + 1);
        }
        EXPECT_EQ(memo, plain) << "pattern \"" << pattern << "\" on \"" << line << "\" from " << start
                               << " direction " << direction;
        compared++;
    }
    EXPECT_GT(compared, 0);
}

TEST(Regex, MemoAgreesWithPlainBacktracking)
{
    CompareMemoWithPlain(12, 3000, 0, 14);
}

// Lines past the fixed memo's 512 positions get a memo of their own.
TEST(Regex, LongLineMemoAgreesWithPlainBacktracking)
{
    CompareMemoWithPlain(7, 300, 513, 40);
}

// On a long line a repeat matches, groups are recorded as on a short
// one, and a pattern whose work grows faster than the line is refused
// in good time.
TEST(Regex, LongLinesMatchWhole)
{
    std::string line(100000, 'a');
    EXPECT_EQ(Match("a*a*a*a*a*a*a*a*b", line), "RE error: too complex");
    EXPECT_EQ(Match("a.*b", line + "b"), "0-100001");
    EXPECT_EQ(Match("\\(a*\\)\\(b\\)", line + "b"), "0-100001 0,100000 100000,100001");
    EXPECT_EQ(Match("x.*$", line + "xyz" + line), "100000-200003");
}

}  // namespace

namespace {

// Any bytes at all make a pattern that is refused with one of the known
// texts or that matches within the line, never writing past the code.
TEST(Regex, AnyBytesCompileSafely)
{
    const std::string known[] = {"RE error: too long",  "RE error: unmatched parens?", "RE error: Too many alternates",
                                 "RE error: Missing ']'", "RE error: syntax?",          "RE error: advance",
                                 "RE error: too complex"};
    const char pieces[] = "ab.*[]^$\\()|123456wWbB-\n\xff";
    unsigned   seed = 7;
    for (int round = 0; round < 4000; round++) {
        std::string pattern;
        int         length = static_cast<int>((seed >> 5) % 160);
        for (int i = 0; i < length; i++) {
            seed = seed * 1103515245u + 12345u;
            pattern += pieces[(seed >> 16) % (sizeof pieces - 1)];
        }
        std::string line(static_cast<size_t>((seed >> 9) % 40), 'a');
        for (char& c : line) {
            seed = seed * 1103515245u + 12345u;
            c = "ab (]-\xff"[(seed >> 16) % 7];
        }
        bool        magic = (seed & 1) != 0;
        int         direction = (seed & 2) != 0 ? 1 : -1;
        std::string result = Match(pattern, line, magic, (seed & 4) != 0, direction > 0 ? 0 : 99, direction);
        ASSERT_LE(compiled_pattern.length, pattern_code_size);
        if (result == "none" || result.rfind("RE error", 0) != 0) {
            if (result != "none") {
                ASSERT_GE(match_start, 0);
                ASSERT_LE(match_start, match_end);
                ASSERT_LE(match_end, static_cast<int>(line.size()));
            }
            continue;
        }
        bool listed = false;
        for (const std::string& text : known)
            listed = listed || result == text;
        EXPECT_TRUE(listed) << result << " for \"" << pattern << "\"";
    }
}

}  // namespace
