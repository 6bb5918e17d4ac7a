// tests/runner/runner_model_test.cpp
// The runner's terminal model and key-script reader: if they are wrong,
// every screen case is wrong with them.  The byte strings are the ones
// the editor's H19 driver sends.
#include <gtest/gtest.h>

#include "tests/runner/ansi_model.h"
#include "tests/runner/h19_model.h"
#include "tests/runner/key_script.h"

namespace {

const std::string initialization = "\x1bx1\x1bx4\x1by5\x1by8\x1by9\x1bx4\x1b" "E" "\x1b" "E";

std::string At(int row, int column)
{
    return std::string("\x1bY") + char(32 + row) + char(32 + column);
}

H19Screen Started()
{
    H19Screen s;
    H19Reset(s, 25, 80);
    H19Feed(s, initialization);
    return s;
}

std::string Trimmed(const std::string& row)
{
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST(H19Model, InitializationClearsAndEnablesTheMessageLine)
{
    H19Screen s;
    H19Reset(s, 25, 80);
    H19Feed(s, "junk" + At(24, 0));
    EXPECT_EQ(s.row, 0) << "the 25th line is off until ESC x 1";
    H19Feed(s, initialization);
    EXPECT_TRUE(s.line25_enabled);
    EXPECT_EQ(Trimmed(s.text[0]), "");
    EXPECT_EQ(s.row, 0);
    EXPECT_EQ(s.column, 0);
    EXPECT_TRUE(s.oddities.empty());
}

TEST(H19Model, CursorMotions)
{
    struct {
        int from_row, from_column;
        std::string bytes;
        int row, column;
    } cases[] = {
        {5, 10, "\b", 5, 9},
        {5, 10, "\x1b" "C", 5, 11},
        {5, 10, "\x1b" "A", 4, 10},
        {5, 10, "\x1b" "B", 6, 10},
        {5, 10, "\x1b" "D", 5, 9},
        {5, 10, "\x1bY\x25\x3e", 5, 30},
        {3, 4, "\x1bH", 0, 0},
        {0, 4, "\x1bY\x20\x20", 0, 0},
        {10, 0, "\x1bY\x38\x20", 24, 0},
        {23, 0, "\x1b" "B", 24, 0},
        {0, 0, "\b", 0, 0},
        {0, 79, "\x1b" "C", 0, 79},
        {0, 0, "\x1b" "A", 0, 0},
        {24, 5, "\x1b" "B", 24, 5},
        {24, 5, "\x1b" "A", 23, 5},  // ESC B enters the 25th line from row 23, so ESC A leaves it
        {4, 4, "\r", 4, 0},
        {4, 4, "\n", 5, 4},
        {4, 4, "\t", 4, 8},
        {2, 2, "\x1bY\x7f\x7f", 2, 79},  // a row off the screen is ignored
    };
    for (const auto& c : cases) {
        H19Screen s = Started();
        H19Feed(s, At(c.from_row, c.from_column));
        H19Feed(s, c.bytes);
        EXPECT_EQ(s.row, c.row) << "from " << c.from_row << "," << c.from_column;
        EXPECT_EQ(s.column, c.column) << "from " << c.from_row << "," << c.from_column;
    }
}

TEST(H19Model, ReverseVideoMarksCells)
{
    H19Screen s = Started();
    H19Feed(s, At(23, 0) + "\x1bp" + "Main" + At(23, 10) + "\x1bq" + "x");
    EXPECT_EQ(Trimmed(s.text[23]), "Main      x");
    EXPECT_EQ(s.reverse[23].substr(0, 12), "####        ");
}

TEST(H19Model, CharacterInsertionAndDeletion)
{
    H19Screen s = Started();
    H19Feed(s, "abcdef" + At(0, 1) + "\x1b@XY\x1bO" + "Z");
    EXPECT_EQ(Trimmed(s.text[0]), "aXYZcdef") << "after ESC O characters replace again";
    H19Feed(s, At(0, 0) + "\x1bN\x1bN");
    EXPECT_EQ(Trimmed(s.text[0]), "YZcdef");
    H19Feed(s, At(0, 79) + "!" + At(0, 0) + "\x1bN");
    EXPECT_EQ(s.text[0][78], '!');
    EXPECT_EQ(s.text[0][79], ' ');
}

TEST(H19Model, LineInsertionAndDeletionLeaveTheMessageLine)
{
    H19Screen s = Started();
    for (int r = 0; r < 25; r++)
        H19Feed(s, At(r, 0) + char('A' + r));
    H19Feed(s, At(2, 5) + "\x1bM");
    EXPECT_EQ(s.column, 0);
    EXPECT_EQ(Trimmed(s.text[2]), "D");
    EXPECT_EQ(Trimmed(s.text[22]), "X");
    EXPECT_EQ(Trimmed(s.text[23]), "");
    EXPECT_EQ(Trimmed(s.text[24]), "Y");
    H19Feed(s, At(1, 0) + "\x1bL");
    EXPECT_EQ(Trimmed(s.text[1]), "");
    EXPECT_EQ(Trimmed(s.text[2]), "B");
    EXPECT_EQ(Trimmed(s.text[23]), "X");
    EXPECT_EQ(Trimmed(s.text[24]), "Y");
}

TEST(H19Model, ClearToEndOfLineKeepsTheCursor)
{
    H19Screen s = Started();
    H19Feed(s, "\x1bphello\x1bq" + At(0, 2) + "\x1bK");
    EXPECT_EQ(Trimmed(s.text[0]), "he");
    EXPECT_EQ(s.reverse[0].substr(0, 5), "##   ");
    EXPECT_EQ(s.column, 2);
}

TEST(H19Model, TheLastCellOfThe24thLineScrollsButThe25thDoesNot)
{
    H19Screen s = Started();
    H19Feed(s, At(0, 0) + "top" + At(23, 79) + "x");
    EXPECT_EQ(Trimmed(s.text[0]), "") << "writing the last cell of row 23 scrolled the screen";
    EXPECT_EQ(s.text[22][79], 'x');
    EXPECT_EQ(s.row, 23);

    H19Screen t = Started();
    H19Feed(t, At(0, 0) + "top" + At(24, 78) + "xyz");
    EXPECT_EQ(Trimmed(t.text[0]), "top");
    EXPECT_EQ(t.text[24].substr(78), "xz");
    EXPECT_EQ(t.row, 24);
    EXPECT_EQ(t.column, 79);

    H19Screen u = Started();
    H19Feed(u, At(3, 79) + "ab");
    EXPECT_EQ(u.text[3][79], 'a');
    EXPECT_EQ(u.text[4][0], 'b') << "other rows wrap";
}

TEST(H19Model, PaddingBellsAndStrangers)
{
    H19Screen s = Started();
    H19Feed(s, std::string("a\0\0b\a\a", 6) + "\x1bzq\x01");
    EXPECT_EQ(Trimmed(s.text[0]), "abq");
    EXPECT_EQ(s.bells, 2);
    ASSERT_EQ(s.oddities.size(), 2u);
    EXPECT_EQ(s.oddities[0], "ESC z");
    EXPECT_EQ(s.oddities[1], "01");
}

TEST(H19Model, AnAddressByteOfDelOrAboveIsNoAddress)
{
    H19Screen s = Started();
    H19Feed(s, At(3, 94));
    EXPECT_TRUE(s.oddities.empty()) << "column 94 is past the edge, but its byte is an address";
    H19Feed(s, std::string("\x1bY\x25\x7f") + "\x1bY\x80\x20");
    ASSERT_EQ(s.oddities.size(), 2u);
    EXPECT_EQ(s.oddities[0], "ESC Y % 7F");
    EXPECT_EQ(s.oddities[1], "ESC Y 80 20");
}

TEST(H19Model, SequencesSplitAcrossReads)
{
    H19Screen s = Started();
    std::string bytes = At(7, 9) + "\x1bpR\x1bq";
    for (char c : bytes)
        H19Feed(s, std::string(1, c));
    EXPECT_EQ(s.text[7][9], 'R');
    EXPECT_EQ(s.reverse[7][9], '#');
}

// The runner reads the pty in pieces of any size, so the ANSI model
// must draw the same whether a sequence comes whole or a byte at a time.
TEST(AnsiModel, SequencesSplitAcrossReads)
{
    const std::string bytes = "\x1b[?1049h\x1b[m\x1b[1;9r\x1b[H\x1b[2J" "ab\x1b[3;5H\x1b[7mR\x1b[m" "\x1b[2Lq";
    AnsiScreen whole, split;
    AnsiReset(whole, 10, 40);
    AnsiReset(split, 10, 40);
    AnsiFeed(whole, bytes);
    for (char c : bytes)
        AnsiFeed(split, std::string(1, c));
    EXPECT_EQ(AnsiPicture(whole), AnsiPicture(split));
    EXPECT_EQ(whole.fault, "");
    EXPECT_EQ(Trimmed(whole.text[0]), "ab");
    EXPECT_EQ(Trimmed(whole.text[4]), "    R") << "two rows opened above row 2 pushed it down";
    EXPECT_EQ(whole.reverse[4][4], '#');
    EXPECT_EQ(whole.text[2][0], 'q');
}

TEST(AnsiModel, WhatARealTerminalWouldGetWrongIsAFault)
{
    struct {
        std::string bytes;
        std::string fault;
    } cases[] = {
        {"\n", "line feed at (0,0)"},
        {"\x1b[1;40Hxy", "write past the last column at (0,40)"},
        {"\x1b[4h", "insert mode at (0,0)"},
        {"\x1bZ", "ESC without [ at (0,0)"},
        {"\x01", "control byte 1 at (0,0)"},
        {"\x1b[5z", "unknown CSI z at (0,0)"},
    };
    for (const auto& c : cases) {
        AnsiScreen s;
        AnsiReset(s, 10, 40);
        AnsiFeed(s, c.bytes);
        EXPECT_EQ(s.fault, c.fault) << c.bytes;
    }
}

TEST(H19Picture, RoundTripAndDifferences)
{
    H19Screen s = Started();
    H19Feed(s, "one" + At(23, 0) + "\x1bp" + "mode" + At(24, 0) + "\x1bq" + "msg");
    std::string picture = H19Picture(s);
    ScreenPicture parsed;
    ASSERT_EQ(ParsePicture(picture, 25, 80, parsed), "");
    EXPECT_TRUE(parsed.has_reverse);
    EXPECT_EQ(parsed.cursor_row, 24);
    EXPECT_EQ(parsed.cursor_column, 3);
    EXPECT_EQ(ComparePicture(parsed, s), "");

    H19Screen changed = s;
    H19Feed(changed, At(0, 1) + "x");
    std::string report = ComparePicture(parsed, changed);
    EXPECT_NE(report.find("row 0 text"), std::string::npos);
    EXPECT_NE(report.find("cursor: expected 24 3, seen 0 2"), std::string::npos);

    // Without the second block only the text and the cursor count.
    std::string text_only = picture.substr(0, 25 * 83) + "cursor 24 3\nbells 0\n";
    ASSERT_EQ(ParsePicture(text_only, 25, 80, parsed), "");
    EXPECT_FALSE(parsed.has_reverse);
    H19Screen plain = s;
    plain.reverse.assign(25, std::string(80, ' '));
    EXPECT_EQ(ComparePicture(parsed, plain), "");
}

TEST(H19Picture, MalformedFiles)
{
    ScreenPicture p;
    std::string row = "|" + std::string(80, ' ') + "|\n";
    std::string rows;
    for (int i = 0; i < 25; i++)
        rows += row;
    EXPECT_NE(ParsePicture(rows, 25, 80, p), "") << "no cursor line";
    EXPECT_NE(ParsePicture(rows + row + "cursor 0 0\n", 25, 80, p), "") << "26 rows";
    EXPECT_NE(ParsePicture("|short|\n" + rows.substr(83) + "cursor 0 0\n", 25, 80, p), "");
    EXPECT_NE(ParsePicture(rows + "cursr 0 0\n", 25, 80, p), "");
    std::string marks = rows;
    marks[1] = 'x';
    EXPECT_NE(ParsePicture(rows + marks + "cursor 0 0\n", 25, 80, p), "");
    EXPECT_EQ(ParsePicture(rows + "\n" + rows + "cursor 0 0\n", 25, 80, p), "");
}

TEST(KeyScript, TokensBecomeBytes)
{
    struct {
        const char* script;
        std::string bytes;
    } cases[] = {
        {"C-K C-k C-@ C-SPC C-[ C-\\ C-] C-^ C-_ C-?", std::string("\x0b\x0b\0\0\x1b\x1c\x1d\x1e\x1f\x7f", 10)},
        {"ESC RET TAB DEL SPC LFD", "\x1b\r\t\x7f \n"},
        {"\"a b\" \"q\\\"\\\\\"  # a comment \"not typed\"\nC-X", "a bq\"\\\x18"},
        {"\"#not a comment\"", "#not a comment"},
        {"ESC\"x\"", "\x1bx"},
        {"", ""},
    };
    for (const auto& c : cases) {
        std::vector<KeyStep> steps;
        ASSERT_EQ(ParseKeyScript(c.script, steps), "") << c.script;
        std::string all;
        for (const KeyStep& s : steps) {
            EXPECT_EQ(s.kind, StepType);
            all += s.bytes;
        }
        EXPECT_EQ(all, c.bytes) << c.script;
    }
}

TEST(KeyScript, ControlStepsSplitTheBursts)
{
    std::vector<KeyStep> steps;
    ASSERT_EQ(ParseKeyScript("\"ab\" C-F WAIT\nSECOND \"c\" CLOSE SCREEN", steps), "");
    ASSERT_EQ(steps.size(), 6u);
    EXPECT_EQ(steps[0].kind, StepType);
    EXPECT_EQ(steps[0].bytes, "ab\x06");
    EXPECT_EQ(steps[1].kind, StepWait);
    EXPECT_EQ(steps[2].kind, StepSecond);
    EXPECT_EQ(steps[3].bytes, "c");
    EXPECT_EQ(steps[4].kind, StepClose);
    EXPECT_EQ(steps[5].kind, StepScreen);
}

TEST(KeyScript, MistakesAreErrorsWithTheirLine)
{
    const char* bad[] = {"C-K\nC-KK", "ret", "\"open", "\"bad \\n escape\"", "M-x", "C-1", "\"two\nlines\""};
    for (const char* script : bad) {
        std::vector<KeyStep> steps;
        EXPECT_NE(ParseKeyScript(script, steps), "") << script;
    }
    std::vector<KeyStep> steps;
    EXPECT_EQ(ParseKeyScript("C-K\nC-KK", steps).substr(0, 7), "line 2:");
}

TEST(Words, BlanksSeparateAndQuotesJoin)
{
    std::vector<std::string> words;
    ASSERT_EQ(ParseWords("  +3 t.txt\n-t \"a name\"x\n", words), "");
    std::vector<std::string> expected = {"+3", "t.txt", "-t", "a namex"};
    EXPECT_EQ(words, expected);
}

}  // namespace
