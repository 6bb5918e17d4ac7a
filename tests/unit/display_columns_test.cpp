// tests/unit/display_columns_test.cpp
// The column rule, through its one home and both of its callers: the
// display, which puts the cursor at the column of the point's index, and
// next-line and previous-line, which look for the index at a column.
#include "tests/unit/edit_fixture.h"

#include "display/columns.h"
#include "display/redisplay.h"
#include "extended/variables.h"
#include "text/scope.h"
#include "utf8_profile.h"

namespace {

using Columns = EditTest;

enum Way {
    Both,     // text[index] starts at column
    Motion,   // column falls inside the character before index, or past the end
    Display,  // index is past the end: the text's whole width
};

TEST_F(Columns, OneRuleForTheCursorAndForLineMotion)
{
    struct Case {
        const char* text;
        int         tabstop;
        int         index;
        int         column;
        Way         way;
    } cases[] = {
        {"abc", 8, 2, 2, Both},
        {"\tx", 8, 1, 8, Both},             // a tab from a stop takes the whole stop
        {"\tx", 8, 1, 1, Motion},           // inside the tab: the character after it
        {"\tx", 8, 1, 7, Motion},
        {"abcdefg\tx", 8, 8, 8, Both},      // a tab one column before a stop takes one
        {"abcdefgh\tx", 8, 9, 16, Both},    // a tab at a stop takes the next whole stop
        {"ab\tc", 4, 3, 4, Both},
        {"a\t\tb", 4, 3, 8, Both},
        {"a\tb", 1, 2, 2, Both},            // stops of 1: a tab takes one column
        {"a\tb", 0, 2, 2, Both},            // a stop of 0 or below counts as 1
        {"a\tb", -3, 2, 2, Both},
        {"\001x", 8, 1, 2, Both},           // a control character: ^A in two
        {"\001x", 8, 1, 1, Motion},         // inside it: the character after it
        {"\037x", 8, 1, 2, Both},           // 31, the last control
        {" x", 8, 1, 1, Both},              // 32, the first in one column
        {"~x", 8, 1, 1, Both},              // 126, the last in one column
        {"\177x", 8, 1, 2, Both},           // DEL: ^?
        {"\200x", 8, 1, 2, Both},           // 128: ~ and the low bits
        {"\377x", 8, 1, 2, Both},           // 255
        {"\001\tx", 4, 2, 4, Both},         // a tab after ^A runs from column 2
        {"\001\tx", 4, 2, 3, Motion},
        {"\t\001x", 4, 2, 6, Both},
        {"ab", 8, 2, 2, Both},              // the end of the text
        {"ab", 8, 2, 99, Motion},           // past the end: the end
        {"a\tb", 8, 9, 9, Display},         // past the end: the whole width
        {"", 8, 0, 0, Both},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << '"' << c.text << "\" tabstop " << c.tabstop << " index " << c.index
                                        << " column " << c.column);
        Restore keep(internal_tabstop, c.tabstop);
        Load({"before", c.text});
        Line* line = LineAt(2);  // not the point's line: read from the swap file
        if (c.way != Motion) {
            EXPECT_EQ(StringColumn(c.text, c.index), c.column);
            EXPECT_EQ(ColumnOfIndex(line, c.index), c.column);
        }
        if (c.way != Display) {
            EXPECT_EQ(IndexAtColumn(c.text, c.column), c.index);
            EXPECT_EQ(IndexForColumn(line, c.column), c.index);
        }
        // The point's line is read from the working line: the same columns.
        SetPoint(2, 0);
        if (c.way != Motion) {
            EXPECT_EQ(ColumnOfIndex(line, c.index), c.column);
        }
    }
}

// The column after each character, taken alone from a column.
TEST_F(Columns, ColumnAfterOneCharacter)
{
    Restore keep(internal_tabstop, 4);
    struct Case {
        char ch;
        int  from;
        int  after;
    } cases[] = {
        {'\t', 0, 4}, {'\t', 3, 4}, {'\t', 4, 8}, {'\t', 5, 8},
        {'a', 5, 6},  {'\0', 0, 2}, {'\033', 1, 3}, {'\177', 0, 2},
        {static_cast<char>(0x80), 0, 2}, {static_cast<char>(0xa0), 0, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColumnAfter(c.from, c.ch), c.after) << int(static_cast<unsigned char>(c.ch)) << " from " << c.from;
    EXPECT_EQ(TabStop(), 4);
}

// With the UTF-8 profile the rule counts cells: a character in one, a
// wide one in two, a combining mark in none (drawn on the character
// before it), while bytes that make no character keep their two.
TEST_F(Columns, Utf8CharactersTakeTheirCells)
{
    Utf8Profile profile;
    struct Case {
        const char* text;
        int         index;
        int         column;
        Way         way;
    } cases[] = {
        {"caf\xc3\xa9x", 5, 4, Both},                 // a Latin accent: one cell
        {"\xe6\x97\xa5\xe6\x9c\xacx", 3, 2, Both},      // CJK: two cells each
        {"\xe6\x97\xa5\xe6\x9c\xacx", 6, 4, Both},
        {"\xe6\x97\xa5x", 3, 1, Motion},              // inside a wide character: the one after it
        {"\xf0\x9f\x98\x80x", 4, 2, Both},             // an emoji: four bytes, two cells
        {"e\xcc\x81x", 3, 1, Both},                    // a combining mark takes no cell
        {"e\xcc\x81x", 1, 1, Display},                 // at the mark: where its cluster ends
        {"\xe6\x97\xa5\tx", 4, 4, Both},              // a tab after a wide character: the stop in cells
        {"\xe6\x97\xa5\xe6\x97\xa5\tx", 7, 8, Both},
        {"\xffx", 1, 2, Both},                         // a malformed byte: ~?
        {"\xc2\x85x", 2, 4, Both},                     // a C1 control: its two bytes as ~B~E
        {"\xcc\x81x", 2, 4, Both},                     // a mark with nothing before it: its bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "index " << c.index << " column " << c.column);
        Restore keep(internal_tabstop, 4);
        if (c.way != Motion) {
            EXPECT_EQ(StringColumn(c.text, c.index), c.column);
        }
        if (c.way != Display) {
            EXPECT_EQ(IndexAtColumn(c.text, c.column), c.index);
        }
    }
}

}  // namespace
