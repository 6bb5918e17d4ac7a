// tests/unit/edit_text_rules_test.cpp
// Bracket matching, quotations, filling and string lengths, where the
// exact index, message or line matters more than what a screen shows.
#include "tests/unit/edit_fixture.h"

#include <climits>
#include <clocale>

#include "edit/brackets.h"
#include "edit/fill.h"
#include "edit/words.h"
#include "extended/variables.h"
#include "platform/memory.h"
#include "text/encoding.h"
#include "text/scope.h"

namespace {

using TextRules = EditTest;

void SetQuotes(const char* quotes)
{
    std::snprintf(quote_characters, sizeof quote_characters, "%s", quotes);
}

int CountMarks(Buffer& buffer)
{
    int count = 0;
    for (Mark* mark = buffer.marks; mark != nullptr; mark = mark->next)
        ++count;
    return count;
}

TEST(OutsideQuotes, QuotesOpenAndCloseOnTheirOwnCharacter)
{
    struct Case {
        const char* quotes;
        const char* text;
        int         n;
        bool        outside;
    };
    const Case cases[] = {
        {"", "\"(\"", 1, true},           // no quote characters: never in quotes
        {"\"", "\"(\"", 1, false},
        {"\"", "\"(\" )", 4, true},        // closed again
        {"\"", "\"\\\"(\"", 3, false},     // an escaped quote does not close
        {"\"", "\\\"(", 2, true},          // nor open
        {"\"'", "\"'(\"", 2, false},       // another quote inside counts for nothing
        {"\"'", "\"'\"'(", 4, false},      // ...and opens after the first closed
        {"\"", "\"ab", 50, false},         // the walk stops at the text's end
        {"\"", "ab\\", 3, true},           // a backslash at the end skips nothing
    };
    for (const Case& c : cases) {
        std::snprintf(quote_characters, sizeof quote_characters, "%s", c.quotes);
        EXPECT_EQ(OutsideQuotes(c.text, c.n), c.outside) << c.quotes << " | " << c.text << " | " << c.n;
    }
}

TEST_F(TextRules, FindMatchingBracketCountsDepthAcrossLines)
{
    struct Case {
        std::vector<std::string> lines;
        const char*              quotes;
        int                      line, index;  // point
        int                      ch;
        int                      limit;        // line number
        std::string              found;        // "" for none
    };
    const std::vector<Case> cases = {
        {{"a( b(c) )"}, "", 1, 1, '(', 1, "1:9"},           // just after the partner
        {{"a( b(c) )"}, "", 1, 8, ')', 1, "1:1"},           // on the partner
        {{"{", "  { }", "}"}, "", 1, 0, '{', 3, "3:1"},
        {{"{", "  { }", "}"}, "", 3, 0, '}', 1, "1:0"},
        {{"{", "x", "}"}, "", 1, 0, '{', 2, ""},            // the limit line is the last read
        {{"{", "x", "}"}, "", 3, 0, '}', 2, ""},
        {{"( [ ] )"}, "", 1, 0, '(', 1, "1:7"},             // square brackets take no part
        {{"(\")\")"}, "", 1, 0, '(', 1, "1:3"},             // no quote characters: strings count
        {{"(\")\")"}, "\"", 1, 0, '(', 1, "1:5"},
        {{"(\"\\\")\")"}, "\"", 1, 0, '(', 1, "1:7"},       // the escaped quote does not close
        {{"(\"", ")"}, "\"", 1, 0, '(', 2, "2:1"},          // a quotation ends with its line
        {{"((", ")"}, "", 1, 0, '(', 2, ""},
    };
    for (const Case& c : cases) {
        Load(c.lines);
        SetQuotes(c.quotes);
        SetPoint(c.line, c.index);
        const Position* match = FindMatchingBracket(c.ch, LineAt(c.limit));
        std::string found;
        if (match != nullptr)
            found = std::to_string(LineNumber(match->line)) + ":" + std::to_string(match->index);
        EXPECT_EQ(found, c.found) << c.lines[0] << " from " << c.line << ":" << c.index;
    }
}

// The search marks a whole line's quotations in one walk; it must agree
// with OutsideQuotes asked index by index.
TEST_F(TextRules, FindMatchingBracketAgreesWithOutsideQuotesAtEveryIndex)
{
    SetQuotes("\"'");
    const char alphabet[] = "()\"'\\a";
    unsigned seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) & 0x7fff;
    };
    for (int trial = 0; trial < 300; ++trial) {
        std::string text;
        int length = 1 + int(next() % 24);
        for (int i = 0; i < length; ++i)
            text.push_back(alphabet[next() % (sizeof alphabet - 1)]);
        Load({text});
        // Backwards from the end, as for a ')' typed there.
        std::string expected;
        int depth = 0;
        for (int j = length - 1; j >= 0 && expected.empty(); --j) {
            int outside = OutsideQuotes(text.c_str(), j) ? 1 : 0;
            depth += text[j] == '(' ? -outside : text[j] == ')' ? outside : 0;
            if (depth < 0)
                expected = "1:" + std::to_string(j);
        }
        buffer.point_index = length;
        const Position* match = FindMatchingBracket(')', LineAt(1));
        std::string found = match == nullptr ? "" : "1:" + std::to_string(match->index);
        EXPECT_EQ(found, expected) << text;
    }
}

TEST_F(TextRules, FillJoinsAndBreaksAtTheMargin)
{
    right_margin = 10;  // threshold 9
    Load({"aaa bbb", "cc", "ddddddd eeeeee ff", "", "gg"});
    SetPoint(3, 9);  // on the second e
    FillLines(LineAt(1), LineAt(4));
    EXPECT_EQ(Text(), "aaa bbb cc\nddddddd\neeeeee ff\n\ngg");
    EXPECT_EQ(Point(), "3:1");  // still on it
    EXPECT_EQ(CountMarks(buffer), 0);

    // A mark exactly where a line break goes in stays in front of it: a
    // point on the first letter of the word moved down is left at the
    // end of the line above.
    Load({"ddddddd eeeeee ff", "x"});
    SetPoint(1, 8);
    FillLines(LineAt(1), LineAt(1)->next);
    EXPECT_EQ(Text(), "ddddddd\neeeeee ff\nx");
    EXPECT_EQ(Point(), "1:7");
    EXPECT_EQ(CountMarks(buffer), 0);
}

TEST_F(TextRules, FillFillsTheBufferLastLineUnlessBlank)
{
    right_margin = 10;
    Load({"aa", "bb", "cc dd eeeee"});
    FillLines(LineAt(3), LineAt(1));  // in either order
    EXPECT_EQ(Text(), "aa bb cc\ndd eeeee");
    Load({"aa", "  "});
    FillLines(LineAt(1), LineAt(2));
    EXPECT_EQ(Text(), "aa\n  ");
}

TEST_F(TextRules, FillEndsForAnyMargin)
{
    const std::vector<std::string> text = {"aaa bbb ccc", " ddd\teee", "", "fff ggg hhh iii"};
    for (int margin : {0, 1, -1, -100, SHRT_MIN, SHRT_MAX, 3}) {
        right_margin = int16_t(margin);
        Load(text);
        SetPoint(2, 2);
        FillLines(LineAt(1), LineAt(4));
        EXPECT_EQ(CountMarks(buffer), 0) << margin;
        EXPECT_EQ(line_buffer[buffer.point_index], 'd') << margin;  // point kept its character
    }
    right_margin = SHRT_MAX;
    Load(text);
    FillLines(LineAt(1), LineAt(4));
    // A short line takes the empty line after it too: only the
    // paragraph's own lines are ever given to the fill.
    EXPECT_EQ(Text(), "aaa bbb ccc  ddd\teee fff ggg hhh iii");
    right_margin = 3;  // threshold 3
    Load(text);
    FillLines(LineAt(1), LineAt(2));
    EXPECT_EQ(Text(), "aaa\nbbb\nccc\n ddd\teee\n\nfff ggg hhh iii");
}

TEST_F(TextRules, FillMeasuresTabsByTheColumnRule)
{
    right_margin = 10;
    internal_tabstop = 8;
    Load({"a\tb c", "d"});
    FillLines(LineAt(1), LineAt(2));
    EXPECT_EQ(Text(), "a\tb\nc d");  // the tab takes the line to column 11
    internal_tabstop = 0;             // a tab then takes one column
    Load({"a\tb c", "d"});
    FillLines(LineAt(1), LineAt(2));
    EXPECT_EQ(Text(), "a\tb c d");
}

TEST_F(TextRules, FillLeavesALineThatCannotTakeTheNext)
{
    right_margin = 600;  // every line is short
    // The first join makes a line of exactly 510 characters, the space
    // included; the second would pass that and is not made.
    std::string long_line(507, 'x');
    Load({"aa", long_line, "bb"});
    FillLines(LineAt(1), LineAt(3));
    EXPECT_EQ(Text(), "aa " + long_line + "\nbb");
    EXPECT_EQ(last_code, -1);
}

TEST_F(TextRules, FillCutShortGivesItsMarkBack)
{
    right_margin = 10;
    Load({"aaa bbb ccc ddd eee", "x"});
    SetPoint(1, 5);
    // No line record left for the break: the fill ends at once.
    std::vector<Line*> taken;
    while (free_lines != nullptr)
        taken.push_back(AllocateLine());
    {
        Restore no_more(allocation_failure_countdown, 1);  // the mark, then nothing
        EXPECT_EQ(Run([] { FillLines(current_buffer->first_line, current_buffer->last_line); }), UnwindError);
    }
    EXPECT_EQ(CountMarks(buffer), 0);
    for (Line* line : taken)
        FreeLine(line);
}

TEST_F(TextRules, StringLengthCountsEscapesAsOne)
{
    struct Case {
        const char* text;
        int         index;
        const char* message;
    };
    const Case cases[] = {
        {"\"a\\nb\"", 2, "3 characters"},
        {"\"\\012\"", 1, "1 characters"},
        {"\"\\0123\"", 3, "2 characters"},   // the fourth digit counts by itself
        {"\"\\9x\"", 3, "2 characters"},
        {"x \"abc\" y", 2, "0 characters"},  // on a quote: both searches find it
        {"\"ab\\\"", 1, "3 characters"},     // counting stops at the closing quote
        {"\"abc\"", 5, "Where are the quotes?"},  // at the end of the line
        {"abc\"", 1, "Where are the quotes?"},    // none before: never read before the line
        {"\"abc", 1, "Where are the quotes?"},
        {"\"\"", 0, "0 characters"},
    };
    for (const Case& c : cases) {
        Load({c.text});
        buffer.point_index = c.index;
        Run(StringLength);
        EXPECT_STREQ(message_text, c.message) << c.text << " at " << c.index;
        EXPECT_EQ(Text(), c.text);
    }
}

TEST_F(TextRules, CaseRangeStopsAtTheEndAndLeavesThePoint)
{
    Load({"ab cd", "ef", "gH"});
    SetPoint(2, 1);
    CaseRange(LineAt(3), 99, LineAt(1), 3, true);
    EXPECT_EQ(Text(), "ab CD\nEF\nGH");
    EXPECT_EQ(Point(), "2:1");
    EXPECT_TRUE(buffer.modified != 0);
    EXPECT_TRUE(LineChanged(LineAt(1)));
}

TEST_F(TextRules, CountsBelowOneInsertNothing)
{
    Load({"x"});
    for (CommandRoutine command : {CTab, ParenFlash, BraceMagic, TextInsert}) {
        for (int32_t count : {0, -1, INT32_MIN}) {
            last_key = command == ParenFlash ? ')' : command == BraceMagic ? '{' : 'q';
            EXPECT_EQ(Run(command, count, true), -1);
            EXPECT_EQ(Text(), "x");
        }
    }
    EXPECT_EQ(buffer.modified, 0);
}

TEST_F(TextRules, FlashLooksBackAWindowFromAPointTheWindowHasNotReached)
{
    // Keys typed ahead keep the window where it was while the point runs
    // on below it; the partner is looked for only as far up as a window
    // of its height could show.
    std::vector<std::string> lines(200, "text");
    lines[0] = "(";
    lines[139] = "(";
    current_modes.show_match = 1;
    struct Case {
        int         point_line;
        const char* message;
    };
    const Case cases[] = {
        {150, ""},                           // 11 lines up: found, though not shown
        {170, "Match to ) not in window"},   // 31 lines up: out of reach
    };
    for (const Case& c : cases) {
        Load(lines);
        SetPoint(c.point_line, 4);
        last_key = ')';
        EXPECT_EQ(Run(ParenFlash), -1);
        EXPECT_STREQ(message_text, c.message) << c.point_line;
        EXPECT_EQ(Point(), std::to_string(c.point_line) + ":5");
    }
}

TEST_F(TextRules, IndentingKeysRefuseALineTooLongBeforeChangingIt)
{
    current_modes.c_mode = 1;
    const std::string deep = std::string(505, ' ') + "{";
    struct Case {
        const char*              what;
        CommandRoutine           command;
        int                      key;
        int32_t                  count;
        std::vector<std::string> lines;
        int                      index;  // point, on the last line
        bool                     refused;
    };
    const std::vector<Case> cases = {
        {"TAB: indentation and tabs fit", CTab, '\t', 6, {deep, ""}, 0, false},
        {"TAB: one tab too many", CTab, '\t', 7, {deep, ""}, 0, true},
        {"}: a blank line re-indented", ParenFlash, '}', 6, {deep, "  "}, 2, false},
        {"}: one brace too many", ParenFlash, '}', 7, {deep, "  "}, 2, true},
        {"{: the text after it, indented, takes the tab", BraceMagic, '{', 1,
         {std::string(5, ' ') + std::string(505, 'x')}, 5, false},
        {"{: no room for the brace", BraceMagic, '{', 1, {std::string(6, ' ') + std::string(505, 'x')}, 6, true},
    };
    for (const Case& c : cases) {
        Load(c.lines);
        SetPoint(int(c.lines.size()), c.index);
        std::string before = Text();
        last_key = c.key;
        int code = Run(c.command, c.count, true);
        if (c.refused) {
            EXPECT_EQ(code, UnwindError) << c.what;
            EXPECT_STREQ(message_text, "line too long") << c.what;
            EXPECT_EQ(Text(), before) << c.what;
            EXPECT_EQ(buffer.modified, 0) << c.what;
        } else {
            EXPECT_EQ(code, -1) << c.what;
            EXPECT_NE(Text(), before) << c.what;
        }
    }
}

TEST_F(TextRules, BracketKeysRefuseAnotherKey)
{
    Load({"x"});
    last_key = 'a';
    EXPECT_EQ(Run(ParenFlash), UnwindError);
    EXPECT_EQ(Run(BraceMagic), UnwindError);
    EXPECT_EQ(Text(), "x");
    EXPECT_STREQ(message_text, "");
}

}  // namespace

namespace {

// The UTF-8 profile for one test, as start-up turns it on.
struct Utf8Profile {
    bool on = std::setlocale(LC_CTYPE, "C.UTF-8") != nullptr;
    Utf8Profile() { utf8_text = on; }
    ~Utf8Profile()
    {
        utf8_text = false;
        std::setlocale(LC_CTYPE, "C");
    }
};

}  // namespace

TEST_F(TextRules, Utf8CharactersCountWholeInStringsAndQuotations)
{
    Utf8Profile profile;
    if (!profile.on)
        GTEST_SKIP() << "no C.UTF-8 locale";
    // é is c3 a9, « c2 ab, » c2 bb.
    Load({"\"caf\xc3\xa9 \\\xc3\xa9\""});
    buffer.point_index = 2;
    Run(StringLength);
    EXPECT_STREQ(message_text, "6 characters");
    // A quote character beyond ASCII opens and closes a quotation, and a
    // backslash escapes a whole character.
    SetQuotes("\xc2\xab\xc2\xbb");
    EXPECT_FALSE(OutsideQuotes("\xc2\xab(", 2));
    EXPECT_TRUE(OutsideQuotes("\xc2\xab( \xc2\xab", 6));
    EXPECT_TRUE(OutsideQuotes("\\\xc2\xab(", 3));
    // A lone lead byte is no quote character of several bytes.
    EXPECT_TRUE(OutsideQuotes("\xc2(", 1));
    SetQuotes("");
    // The point's column in a message counts characters too.
    Load({"\xc3\xa9\xe6\x97\xa5x"});
    buffer.point_index = 5;
    Run(BufferPosition);
    EXPECT_STREQ(message_text, "line 1, column 2");
}

TEST_F(TextRules, Utf8CaseChangeOfAnotherLengthKeepsMarksAndPointToTheirText)
{
    Utf8Profile profile;
    if (!profile.on)
        GTEST_SKIP() << "no C.UTF-8 locale";
    // The ohm sign (three bytes) becomes omega (two), the kelvin sign
    // (three) k (one); a turned a (two) becomes its capital (three).
    Load({"\xe2\x84\xa6\xe2\x84\xaa x", "\xc9\x90y"});
    Mark* after_kelvin = NewMark(&buffer, LineAt(1), 6);
    Mark* at_x = NewMark(&buffer, LineAt(1), 7);
    SetPoint(1, 3);  // between the two signs
    CaseRange(LineAt(1), 0, LineAt(2), 2, false);
    EXPECT_EQ(Text(), "\xcf\x89k x\n\xc9\x90y");
    EXPECT_EQ(Point(), "1:2");
    EXPECT_EQ(MarkAt(after_kelvin), "1:3");
    EXPECT_EQ(MarkAt(at_x), "1:4");
    SetPoint(2, 0);
    Run(CaseWordCapitalize);
    EXPECT_EQ(Text(), "\xcf\x89k x\n\xe2\xb1\xafy");
    EXPECT_EQ(Point(), "2:4");
    EXPECT_EQ(MarkAt(at_x), "1:4");
}
