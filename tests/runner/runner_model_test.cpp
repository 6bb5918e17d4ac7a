// tests/runner/runner_model_test.cpp
// The runner's terminal model and key-script reader: if they are wrong,
// every screen case is wrong with them.  The byte strings are the ones
// the editor's H19 driver sends.
#include <gtest/gtest.h>

#include "tests/runner/key_script.h"
#include "tests/runner/terminal_model.h"

namespace {

// Feeds literal byte strings to fresh terminal screens and checks the cells, marks, cursor and
// complaints they leave, then gives the picture, key-script and word parsers texts to accept or
// refuse. Most H19 cases begin at Started(), which resets a screen and sends this string, so the
// 25th line is on and the cursor is home. ANSI cases call TerminalReset themselves and send any
// setup they need. Tables run one screen per entry, because modes, scrolling region and the first
// fault outlive a feed. The literals here are split before E because a hex escape would swallow
// that letter as another digit.
const std::string initialization = "\x1bx1\x1bx4\x1by5\x1by8\x1by9\x1bx4\x1b" "E" "\x1b" "E";

std::string At(int row, int column)
{
    // Both address bytes are biased by 32, so At(24, 0) ends in the bytes 0x38 0x20. Column 94
    // gives 126, the highest byte the model takes as an address; column 95 would give DEL and be
    // logged as an oddity.
    return std::string("\x1bY") + char(32 + row) + char(32 + column);
}

TerminalScreen Started()
{
    TerminalScreen s;
    TerminalReset(s, Dialect::H19, 25, 80);
    TerminalFeed(s, initialization);
    return s;
}

std::string Trimmed(const std::string& row)
{
    // For a row of blanks find_last_not_of returns npos, and npos + 1 wraps to 0, so the result is
    // the empty string.
    return row.substr(0, row.find_last_not_of(' ') + 1);
}

TEST(H19Model, InitializationClearsAndEnablesTheMessageLine)
{
    TerminalScreen s;
    TerminalReset(s, Dialect::H19, 25, 80);
    // The refused row leaves the cursor on row 0, but the column half of the address still takes
    // effect. The junk stays on row 0 until the ESC E in the initialization blanks it, which is
    // what the empty-row check below relies on.
    TerminalFeed(s, "junk" + At(24, 0));
    EXPECT_EQ(s.row, 0) << "the 25th line is off until ESC x 1";
    TerminalFeed(s, initialization);
    EXPECT_TRUE(s.line25_enabled);
    EXPECT_EQ(Trimmed(s.text[0]), "");
    EXPECT_EQ(s.row, 0);
    EXPECT_EQ(s.column, 0);
    EXPECT_TRUE(s.oddities.empty());
}

TEST(H19Model, CursorMotions)
{
    // Each entry is a starting cell, the bytes sent and the cell expected afterwards. The edge
    // entries show that motions stop at the screen's border instead of wrapping: a backspace at
    // column 0 and ESC C at column 79 leave the cursor where it was.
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
        TerminalScreen s = Started();
        // The start is reached through ESC Y, so a broken address decoder fails the entries for
        // the other motions too.
        TerminalFeed(s, At(c.from_row, c.from_column));
        TerminalFeed(s, c.bytes);
        EXPECT_EQ(s.row, c.row) << "from " << c.from_row << "," << c.from_column;
        EXPECT_EQ(s.column, c.column) << "from " << c.from_row << "," << c.from_column;
    }
}

TEST(H19Model, ReverseVideoMarksCells)
{
    TerminalScreen s = Started();
    // The second address skips from column 4 to column 10 with reverse video still on. Moving
    // draws nothing, so only the four cells of "Main" carry a mark; the x comes after ESC q and is
    // plain.
    TerminalFeed(s, At(23, 0) + "\x1bp" + "Main" + At(23, 10) + "\x1bq" + "x");
    EXPECT_EQ(Trimmed(s.text[23]), "Main      x");
    EXPECT_EQ(s.reverse[23].substr(0, 12), "####        ");
}

TEST(H19Model, CharacterInsertionAndDeletion)
{
    TerminalScreen s = Started();
    // X and Y are inserted at column 1, giving aXYbcdef with the cursor on the b. ESC O then ends
    // insertion, so Z replaces the b rather than pushing it right.
    TerminalFeed(s, "abcdef" + At(0, 1) + "\x1b@XY\x1bO" + "Z");
    EXPECT_EQ(Trimmed(s.text[0]), "aXYZcdef") << "after ESC O characters replace again";
    TerminalFeed(s, At(0, 0) + "\x1bN\x1bN");
    EXPECT_EQ(Trimmed(s.text[0]), "YZcdef");
    // Writing at column 79 wraps the cursor to row 1, so the cursor must be sent home before the
    // deletion. The deletion pulls the '!' left to column 78 and brings a blank in at the right
    // edge.
    TerminalFeed(s, At(0, 79) + "!" + At(0, 0) + "\x1bN");
    EXPECT_EQ(s.text[0][78], '!');
    EXPECT_EQ(s.text[0][79], ' ');
}

TEST(H19Model, LineInsertionAndDeletionLeaveTheMessageLine)
{
    TerminalScreen s = Started();
    // Row r gets the letter 'A' + r, from A on row 0 to Y on row 24, so a moved row can be
    // recognised by its letter.
    for (int r = 0; r < 25; r++)
        TerminalFeed(s, At(r, 0) + char('A' + r));
    // Deleting row 2 removes C and lifts D to X by one, leaving row 23 blank while Y stays on row
    // 24. The start at column 5 lets the next check see that the deletion also returns the cursor
    // to column 0.
    TerminalFeed(s, At(2, 5) + "\x1bM");
    EXPECT_EQ(s.column, 0);
    EXPECT_EQ(Trimmed(s.text[2]), "D");
    EXPECT_EQ(Trimmed(s.text[22]), "X");
    EXPECT_EQ(Trimmed(s.text[23]), "");
    EXPECT_EQ(Trimmed(s.text[24]), "Y");
    // This works on the rows the deletion left: B moves from row 1 to row 2, X returns to row 23,
    // and the blank that was there is pushed out.
    TerminalFeed(s, At(1, 0) + "\x1bL");
    EXPECT_EQ(Trimmed(s.text[1]), "");
    EXPECT_EQ(Trimmed(s.text[2]), "B");
    EXPECT_EQ(Trimmed(s.text[23]), "X");
    EXPECT_EQ(Trimmed(s.text[24]), "Y");
}

TEST(H19Model, ClearToEndOfLineKeepsTheCursor)
{
    TerminalScreen s = Started();
    TerminalFeed(s, "\x1bphello\x1bq" + At(0, 2) + "\x1bK");
    EXPECT_EQ(Trimmed(s.text[0]), "he");
    // Clearing resets the marks as well as the text, so the three erased cells lose their reverse
    // video and only "he" keeps it.
    EXPECT_EQ(s.reverse[0].substr(0, 5), "##   ");
    EXPECT_EQ(s.column, 2);
}

TEST(H19Model, TheLastCellOfThe24thLineScrollsButThe25thDoesNot)
{
    TerminalScreen s = Started();
    // The wrap from row 23 becomes a line feed that moves rows 0 to 23 up by one. That is why
    // "top" is gone and the x is looked for on row 22.
    TerminalFeed(s, At(0, 0) + "top" + At(23, 79) + "x");
    EXPECT_EQ(Trimmed(s.text[0]), "") << "writing the last cell of row 23 scrolled the screen";
    EXPECT_EQ(s.text[22][79], 'x');
    EXPECT_EQ(s.row, 23);

    TerminalScreen t = Started();
    // The x lands in column 78 and the y in column 79, where the cursor stays, so the z overwrites
    // the y and the row ends in "xz".
    TerminalFeed(t, At(0, 0) + "top" + At(24, 78) + "xyz");
    EXPECT_EQ(Trimmed(t.text[0]), "top");
    EXPECT_EQ(t.text[24].substr(78), "xz");
    EXPECT_EQ(t.row, 24);
    EXPECT_EQ(t.column, 79);

    TerminalScreen u = Started();
    TerminalFeed(u, At(3, 79) + "ab");
    EXPECT_EQ(u.text[3][79], 'a');
    EXPECT_EQ(u.text[4][0], 'b') << "other rows wrap";
}

TEST(H19Model, PaddingBellsAndStrangers)
{
    TerminalScreen s = Started();
    // The explicit length of 6 keeps the two NUL padding bytes, at which a plain literal would
    // end. The unknown ESC z is complete after its second byte, so the q that follows is drawn as
    // text.
    TerminalFeed(s, std::string("a\0\0b\a\a", 6) + "\x1bzq\x01");
    EXPECT_EQ(Trimmed(s.text[0]), "abq");
    EXPECT_EQ(s.bells, 2);
    ASSERT_EQ(s.oddities.size(), 2u);
    EXPECT_EQ(s.oddities[0], "ESC z");
    EXPECT_EQ(s.oddities[1], "01");
}

TEST(H19Model, AnAddressByteOfDelOrAboveIsNoAddress)
{
    TerminalScreen s = Started();
    TerminalFeed(s, At(3, 94));
    EXPECT_TRUE(s.oddities.empty()) << "column 94 is past the edge, but its byte is an address";
    // The literals are built as strings and joined so that each bad address is its own sequence.
    // In the log, % appears as itself, while 7F, 80 and the space byte 20 appear in hex, since
    // only bytes 33 to 126 are shown as characters.
    TerminalFeed(s, std::string("\x1bY\x25\x7f") + "\x1bY\x80\x20");
    ASSERT_EQ(s.oddities.size(), 2u);
    EXPECT_EQ(s.oddities[0], "ESC Y % 7F");
    EXPECT_EQ(s.oddities[1], "ESC Y 80 20");
}

TEST(H19Model, SequencesSplitAcrossReads)
{
    TerminalScreen s = Started();
    std::string bytes = At(7, 9) + "\x1bpR\x1bq";
    // Each call ends in the middle of a sequence or right after it, so the model has to carry the
    // unfinished bytes from one call to the next.
    for (char c : bytes)
        TerminalFeed(s, std::string(1, c));
    EXPECT_EQ(s.text[7][9], 'R');
    EXPECT_EQ(s.reverse[7][9], '#');
}

// The runner reads the pty in pieces of any size, so the ANSI model
// must draw the same whether a sequence comes whole or a byte at a time.
TEST(AnsiModel, SequencesSplitAcrossReads)
{
    // After the setup, "ab" goes to row 0 and a reversed R to (2,4). The final 2L opens two rows
    // at row 2, moves the R to row 4 and puts the cursor in column 0, where the q is drawn.
    const std::string bytes = "\x1b[?1049h\x1b[m\x1b[1;9r\x1b[H\x1b[2J" "ab\x1b[3;5H\x1b[7mR\x1b[m" "\x1b[2Lq";
    TerminalScreen whole, split;
    TerminalReset(whole, Dialect::Ansi, 10, 40);
    TerminalReset(split, Dialect::Ansi, 10, 40);
    TerminalFeed(whole, bytes);
    for (char c : bytes)
        TerminalFeed(split, std::string(1, c));
    // A picture holds text, reverse marks and cursor but not the fault, which is why the fault has
    // its own check.
    EXPECT_EQ(TerminalPicture(whole), TerminalPicture(split));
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
        {"\x1b[1;9r\x1b[9H\n", "line feed at the region's bottom at (8,0)"},
        {"\x1b[1;9r\x1b[10H\n", "line feed at the region's bottom at (9,0)"},
        {"\x1b[1;40Hxy", "write past the last column at (0,40)"},
        {"\x1b[4h", "insert mode at (0,0)"},
        {"\x1bZ", "ESC without [ at (0,0)"},
        {"\x01", "control byte 1 at (0,0)"},
        {"\x1b[5z", "unknown CSI z at (0,0)"},
    };
    for (const auto& c : cases) {
        // A screen keeps only its first fault, so a screen shared between entries would report the
        // first entry's fault for the rest.
        TerminalScreen s;
        TerminalReset(s, Dialect::Ansi, 10, 40);
        TerminalFeed(s, c.bytes);
        // The position in a fault is zero-based and taken when the byte is met. With 40 columns,
        // the x in "xy" fills column 39 and leaves the cursor at 40, so the y is reported at
        // (0,40).
        EXPECT_EQ(s.fault, c.fault) << c.bytes;
    }
}

// UTF-8 characters take the cells the library gives them; the picture
// of a row is its characters, and a row of a picture is counted in cells.
TEST(AnsiModel, Utf8CharactersTakeTheirCells)
{
    // These take 2, 1, 0 and 2 cells and 3, 2, 2 and 4 bytes, so a count of bytes cannot pass for
    // a count of cells.
    const std::string wide = "\xe6\x97\xa5", accent = "\xc3\xa9", mark = "\xcc\x81", emoji = "\xf0\x9f\x98\x80";
    TerminalScreen s;
    TerminalReset(s, Dialect::Ansi, 10, 20);
    // A character cut between two reads is drawn once it is whole.
    TerminalFeed(s, "a" + accent + wide.substr(0, 1));
    TerminalFeed(s, wide.substr(1) + "e" + mark + emoji + "z");
    EXPECT_EQ(s.fault, "");
    EXPECT_EQ(Trimmed(s.text[0]), "a" + accent + wide + "e" + mark + emoji + "z");
    // The cells add up as 1 for a, 1 for the accented letter, 2 for the wide character, 1 for e
    // with its mark, 2 for the emoji and 1 for z.
    EXPECT_EQ(s.column, 8);
    EXPECT_EQ(s.cells[0][2], wide);
    EXPECT_EQ(s.cells[0][3], "") << "a wide character's second cell";
    // The row is 20 cells wide whatever its byte length, and the two bars add 2.
    EXPECT_EQ(PictureCells("|" + s.text[0] + "|"), 22);

    // Writing over either half of a wide character blanks the other.
    TerminalFeed(s, "\x1b[1;4Hx\x1b[1;7Hy");
    // The x lands on column 3, the second half of the wide character, so column 2 turns blank. The
    // y does the same to the emoji in columns 5 and 6.
    EXPECT_EQ(Trimmed(s.text[0]), "a" + accent + " xe" + mark + " yz");
    // A line of them moves whole; a character insertion or deletion
    // that would cut one in two is a fault.
    TerminalFeed(s, "\x1b[2H" + wide + wide + "\x1b[2;1H\x1b[2P");
    EXPECT_EQ(Trimmed(s.text[1]), wide);
    EXPECT_EQ(s.fault, "");
    // The cursor is on column 1, the second half of the wide character left on this row. Deleting
    // two cells from column 0 was allowed above because both ends fell between characters.
    TerminalFeed(s, "\x1b[2;2H\x1b[P");
    EXPECT_EQ(s.fault, "a character deletion cutting a wide character at (1,1)");

    struct {
        std::string bytes;
        std::string fault;
    } faults[] = {
        {"\x1b[1;20H" + wide, "a wide character in the last column at (0,19)"},
        {"\x1b[1;1H" + mark, "a combining mark with no character before it at (0,0)"},
        {"\xff", "byte 255 leading no UTF-8 character at (0,0)"},
        {"\xc3x", "a UTF-8 character cut short at (0,0)"},
        {"\xc2\x85", "a UTF-8 character that cannot be drawn at (0,0)"},
        {"ab\x1b[1;2H\x1b[@" + wide + "\x1b[1;3H\x1b[@", "a character insertion cutting a wide character at (0,2)"},
    };
    for (const auto& c : faults) {
        TerminalScreen t;
        TerminalReset(t, Dialect::Ansi, 10, 20);
        TerminalFeed(t, c.bytes);
        EXPECT_EQ(t.fault, c.fault) << c.bytes;
    }
}

// The parts of each dialect the drivers lean on, from a screen whose
// rows hold the letters A, B, C...: the H19 at 80 by 25, the ANSI
// terminal at 20 by 10.
TEST(TerminalModel, EachDialectScrollsInsertsAndMeetsTheLastCell)
{
    auto Csi = [](const std::string& rest) { return "\x1b[" + rest; };
    // Puts `last` at index `at`: Row("X", 79, 'z') is X, 78 blanks and z. `at` must not be less
    // than the length of `start`, since the unsigned subtraction would wrap.
    auto Row = [](const std::string& start, size_t at, char last) {
        std::string r = start + std::string(at - start.size(), ' ');
        return r + last;
    };
    struct {
        const char* what;
        Dialect dialect;
        std::string bytes;
        // Only the rows listed are compared, so an entry with an empty list checks just the cursor
        // and the trouble text.
        std::vector<std::pair<int, std::string>> rows;  // row, its text without trailing blanks
        int row, column;
        std::string trouble;
    } cases[] = {
        {"a line feed on the 24th line scrolls the window rows", Dialect::H19, At(23, 0) + "\n",
         {{0, "B"}, {22, "X"}, {23, ""}, {24, "Y"}}, 23, 0, ""},
        {"a line inserted", Dialect::H19, At(2, 3) + "\x1bL", {{2, ""}, {3, "C"}, {23, "W"}, {24, "Y"}}, 2, 0, ""},
        {"a line deleted", Dialect::H19, At(2, 3) + "\x1bM", {{2, "D"}, {22, "X"}, {23, ""}, {24, "Y"}}, 2, 0,
         ""},
        {"a line inserted on the 25th blanks just it", Dialect::H19, At(24, 4) + "\x1bL", {{23, "X"}, {24, ""}},
         24, 0, ""},
        {"characters inserted", Dialect::H19, At(1, 0) + "\x1b@xy\x1bO", {{1, "xyB"}}, 1, 2, ""},
        {"insertion pushes the last column off", Dialect::H19, At(1, 79) + "Q" + At(1, 0) + "\x1b@x\x1bO",
         {{1, "xB"}}, 1, 1, ""},
        {"the last cell of the 24th line scrolls", Dialect::H19, At(23, 79) + "z",
         {{0, "B"}, {22, Row("X", 79, 'z')}, {23, ""}, {24, "Y"}}, 23, 0, ""},
        {"the last cell of the 25th line keeps the cursor", Dialect::H19, At(24, 79) + "zq",
         {{24, Row("Y", 79, 'q')}}, 24, 79, ""},
        {"the last cell of another row wraps", Dialect::H19, At(3, 79) + "ab", {{3, Row("D", 79, 'a')}, {4, "b"}},
         4, 1, ""},
        {"lines inserted inside the region", Dialect::Ansi, Csi("2;8r") + Csi("3;1H") + Csi("L"),
         {{1, "B"}, {2, ""}, {3, "C"}, {7, "G"}, {8, "I"}, {9, "J"}}, 2, 0, ""},
        {"lines deleted inside the region", Dialect::Ansi, Csi("2;8r") + Csi("3;1H") + Csi("2M"),
         {{2, "E"}, {5, "H"}, {6, ""}, {7, ""}, {8, "I"}}, 2, 0, ""},
        {"a line inserted below the region changes nothing", Dialect::Ansi,
         Csi("2;8r") + Csi("10;1H") + Csi("L"), {{8, "I"}, {9, "J"}}, 9, 0, ""},
        {"the cursor goes up no further than the region's top", Dialect::Ansi,
         Csi("2;8r") + Csi("3;5H") + Csi("5A"), {}, 1, 4, ""},
        {"blanks inserted", Dialect::Ansi, Csi("2;1H") + Csi("2@") + "xy", {{1, "xyB"}}, 1, 2, ""},
        {"insertion pushes the last column off", Dialect::Ansi, Csi("2;20HQ") + Csi("2;1H") + Csi("@"),
         {{1, " B"}}, 1, 0, ""},
        {"the last cell leaves the cursor past it", Dialect::Ansi, Csi("2;20Hz"), {{1, Row("B", 19, 'z')}}, 1,
         20, ""},
        {"a write past the last cell is a fault", Dialect::Ansi, Csi("2;20Hzq"), {{1, Row("B", 19, 'z')}}, 1, 20,
         "write past the last column at (1,20)"},
        {"a deletion with the wrap pending takes the last cell", Dialect::Ansi, Csi("2;20Hz") + Csi("P"),
         {{1, "B"}}, 1, 20, ""},
    };
    for (const auto& c : cases) {
        TerminalScreen s;
        if (c.dialect == Dialect::H19) {
            s = Started();
            for (int r = 0; r < 25; r++)
                TerminalFeed(s, At(r, 0) + char('A' + r));
        } else {
            TerminalReset(s, Dialect::Ansi, 10, 20);
            // ANSI addresses count from 1, hence r + 1. The letters leave the cursor on the last
            // row, so an entry has to address its own starting cell.
            for (int r = 0; r < 10; r++)
                TerminalFeed(s, Csi(std::to_string(r + 1) + ";1H") + char('A' + r));
        }
        TerminalFeed(s, c.bytes);
        for (const auto& [row, text] : c.rows)
            EXPECT_EQ(Trimmed(s.text[size_t(row)]), text) << c.what << ": row " << row;
        EXPECT_EQ(s.row, c.row) << c.what;
        EXPECT_EQ(s.column, c.column) << c.what;
        // TerminalTrouble joins the fault and the oddities, so an empty string demands that
        // neither dialect complained.
        EXPECT_EQ(TerminalTrouble(s), c.trouble) << c.what;
    }
}

TEST(TerminalPicture, RoundTripAndDifferences)
{
    TerminalScreen s = Started();
    TerminalFeed(s, "one" + At(23, 0) + "\x1bp" + "mode" + At(24, 0) + "\x1bq" + "msg");
    std::string picture = TerminalPicture(s);
    ScreenPicture parsed;
    ASSERT_EQ(ParsePicture(picture, 25, 80, parsed), "");
    EXPECT_TRUE(parsed.has_reverse);
    EXPECT_EQ(parsed.cursor_row, 24);
    EXPECT_EQ(parsed.cursor_column, 3);
    EXPECT_EQ(ComparePicture(parsed, s), "");

    // The change is made on a copy, because `s` is compared again further down. The x replaces the
    // n of "one" and leaves the cursor at (0,2).
    TerminalScreen changed = s;
    TerminalFeed(changed, At(0, 1) + "x");
    std::string report = ComparePicture(parsed, changed);
    EXPECT_NE(report.find("row 0 text"), std::string::npos);
    EXPECT_NE(report.find("cursor: expected 24 3, seen 0 2"), std::string::npos);

    // Without the second block only the text and the cursor count.
    std::string text_only = picture.substr(0, 25 * 83) + "cursor 24 3\nbells 0\n";
    // A row of the picture is 83 bytes: 80 ASCII cells, two bars and a newline. Cutting at 25 * 83
    // therefore keeps just the text block. ParsePicture resets its result first, so has_reverse
    // does not linger from the earlier parse.
    ASSERT_EQ(ParsePicture(text_only, 25, 80, parsed), "");
    EXPECT_FALSE(parsed.has_reverse);
    TerminalScreen plain = s;
    plain.reverse.assign(25, std::string(80, ' '));
    EXPECT_EQ(ComparePicture(parsed, plain), "");
}

TEST(TerminalPicture, MalformedFiles)
{
    ScreenPicture p;
    // A row is 83 bytes with its newline, so rows.substr(83) below drops one row and leaves room
    // for a replacement.
    std::string row = "|" + std::string(80, ' ') + "|\n";
    std::string rows;
    for (int i = 0; i < 25; i++)
        rows += row;
    EXPECT_NE(ParsePicture(rows, 25, 80, p), "") << "no cursor line";
    EXPECT_NE(ParsePicture(rows + row + "cursor 0 0\n", 25, 80, p), "") << "26 rows";
    EXPECT_NE(ParsePicture("|short|\n" + rows.substr(83) + "cursor 0 0\n", 25, 80, p), "");
    EXPECT_NE(ParsePicture(rows + "cursr 0 0\n", 25, 80, p), "");
    std::string marks = rows;
    // Index 0 is the bar, so this sets the first cell of the first row. As the second block it is
    // refused, since marks may only be ' ' or '#'.
    marks[1] = 'x';
    EXPECT_NE(ParsePicture(rows + marks + "cursor 0 0\n", 25, 80, p), "");
    EXPECT_EQ(ParsePicture(rows + "\n" + rows + "cursor 0 0\n", 25, 80, p), "");
    // A row of wide characters counts its cells, not its bytes.
    std::string wide_row = "|" + std::string(76, ' ') + "\xe6\x97\xa5\xe6\x97\xa5|\n";
    // 76 blanks and two wide characters make 80 cells, though they are 82 bytes. One more blank
    // makes 81 cells, which the next check expects to be refused.
    EXPECT_EQ(ParsePicture(wide_row + rows.substr(83) + "cursor 0 0\n", 25, 80, p), "");
    EXPECT_NE(ParsePicture("|" + std::string(77, ' ') + "\xe6\x97\xa5\xe6\x97\xa5|\n" + rows.substr(83) + "cursor 0 0\n", 25,
                           80, p),
              "");
}

TEST(KeyScript, TokensBecomeBytes)
{
    struct {
        const char* script;
        // The first entry gives its length because C-@ and C-SPC both produce a NUL byte, which
        // would otherwise end the string early.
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
        // The steps are joined before comparing, so this table fixes the bytes typed but not how
        // they are divided into steps.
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
    // The quoted "ab" and C-F arrive as one typing step, "ab\x06", because no control word stands
    // between them. WAIT, SECOND, CLOSE and SCREEN each become a step of their own, making six
    // with the "c".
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
    // The entries are two letters after C-, a key name in lower case, an unclosed quote, an
    // unknown escape, an unknown prefix, a digit after C-, and a quote running over a line end.
    const char* bad[] = {"C-K\nC-KK", "ret", "\"open", "\"bad \\n escape\"", "M-x", "C-1", "\"two\nlines\""};
    for (const char* script : bad) {
        std::vector<KeyStep> steps;
        EXPECT_NE(ParseKeyScript(script, steps), "") << script;
    }
    std::vector<KeyStep> steps;
    // The first line is valid and the second is not, so the number shows that lines are counted
    // from 1 and that the failing one is named.
    EXPECT_EQ(ParseKeyScript("C-K\nC-KK", steps).substr(0, 7), "line 2:");
}

TEST(Words, BlanksSeparateAndQuotesJoin)
{
    std::vector<std::string> words;
    // Leading blanks yield no empty word, a newline separates words as a blank does, and the x
    // touching the closing quote joins the quoted text as "a namex".
    ASSERT_EQ(ParseWords("  +3 t.txt\n-t \"a name\"x\n", words), "");
    std::vector<std::string> expected = {"+3", "t.txt", "-t", "a namex"};
    EXPECT_EQ(words, expected);
}

}  // namespace
