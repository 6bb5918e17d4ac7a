// The screen image and the output primitives: what reaches the console
// and what the image records, cell by cell.
#include "display/screen.h"

#include <gtest/gtest.h>

#include <string>

#include "core/command_loop.h"
#include "display/message.h"
#include "display/terminal.h"
#include "platform/console.h"
#include "screen_rows.h"

namespace {

// Runs the output primitives on a real driver with its console bytes captured, so a test can
// compare what was sent with what screen_image recorded.
struct ScreenTest : ::testing::Test {
    std::string bytes;

    void Open(const char* type, int lines, int columns)
    {
        // Capture has to start before the driver does, so that its start-up bytes land in the
        // string too. Standout and insert mode are then switched off to give a known state, and
        // the final clear leaves each test only its own bytes.
        console_capture = &bytes;
        ASSERT_TRUE(StartTerminal(type, lines, columns));
        terminal_ops.TermSetStandout(0);
        terminal_ops.TermSetInsertMode(0);
        ScreenInit();
        bytes.clear();
    }

    void SetUp() override { Open("h19", 0, 0); }

    // The capture points at a member of the fixture, so it must be reset before the fixture is
    // destroyed.
    void TearDown() override { console_capture = nullptr; }

    void Put(int row, int column, const char* text, bool standout = false)
    {
        // Setting the output position sends nothing by itself; the cursor motion goes out only
        // when a cell that differs is written.
        SetOutputPosition(row, column);
        PutString(text, standout);
    }


};

TEST_F(ScreenTest, UnchangedCellsAreNotSent)
{
    Put(5, 0, "abc");
    // Moving the console cursor away makes any later write to row 5 need an address, so even a
    // needless motion would show up in the bytes.
    MoveTo(10, 0);
    bytes.clear();
    Put(5, 0, "abc");
    EXPECT_EQ(bytes, "");

    Put(6, 0, "abd");
    MoveTo(10, 0);
    bytes.clear();
    Put(6, 0, "abc");
    // The H19 address is ESC Y with 32 added to row and column: 0x26 is row 6 and 0x22 is column
    // 2, the one cell that changed.
    EXPECT_EQ(bytes, "\033Y\x26\x22" "c");
    EXPECT_EQ(Shown(6), "abc");
}

TEST_F(ScreenTest, ColumnSeventyEightHoldsTheContinuationMark)
{
    std::string text78(78, 'x');
    Put(3, 0, text78.c_str());
    EXPECT_EQ(Shown(3), text78);

    // The 79th character, "z", would fall in column 78, where the "!" replaces it. Column 79 is
    // never filled.
    std::string text79 = std::string(78, 'y') + "z";
    Put(4, 0, text79.c_str());
    EXPECT_EQ(Shown(4), std::string(78, 'y') + "!");
    EXPECT_EQ(screen_image[4].cells[79].code, ' ');
}

TEST_F(ScreenTest, TabsExpandToTheNextStopOfTheText)
{
    Put(2, 0, "a\tb");
    EXPECT_EQ(Shown(2), "a   b");
    Put(3, 0, "abcd\te");
    EXPECT_EQ(Shown(3), "abcd    e");
    // The counter starts at the text, not at the screen column.
    Put(4, 2, "a\tb");
    EXPECT_EQ(Shown(4), "  a   b");
}

TEST_F(ScreenTest, BytesOutsidePrintableAsciiShowAsTwoPrintableCells)
{
    struct CaretCase {
        char byte;
        const char* shown;
    };
    // Control bytes show as "^" and the byte with bit 64 flipped: 0x01 gives "A", 0x7f gives "?".
    // From 0x80 up, "~" comes first and 128 is taken off: 0xc1 leaves 0x41, "A", while a remainder
    // that is itself a control byte is flipped as well, so 0x80 gives "@".
    const CaretCase cases[] = {
        {'\x01', "^A"}, {'\x1f', "^_"}, {'\x7f', "^?"}, {'\x80', "~@"}, {'\x9b', "~["},
        {'\xa0', "~ "}, {'\xc1', "~A"}, {'\xc9', "~I"}, {'\xca', "~J"}, {'\xcd', "~M"},
        {'\xdf', "~_"}, {'\xe1', "~a"}, {'\xfe', "~~"}, {'\xff', "~?"},
    };
    for (const CaretCase& c : cases) {
        char text[2] = {c.byte, '\0'};
        // Successive cases often share their first cell, and an unchanged cell is not sent.
        // Filling both with "#", which no case shows, forces both out each time.
        Put(7, 0, "##");
        MoveTo(0, 0);
        bytes.clear();
        Put(7, 0, text);
        EXPECT_EQ(Shown(7), c.shown) << int(static_cast<unsigned char>(c.byte));
        // The console receives exactly the two cells, after one motion.
        EXPECT_EQ(bytes, std::string("\033Y\x27\x20") + c.shown) << int(static_cast<unsigned char>(c.byte));
    }
}

TEST(CharCells, EveryByteButATabTakesTheColumnsOfTheColumnRule)
{
    for (int byte = 0; byte < 256; byte++) {
        // A tab has no fixed width, since it runs to the next stop, so it cannot be described by a
        // fixed set of cells.
        if (byte == '\t')
            continue;
        char cells[2];
        int count = CharCells(byte, cells);
        EXPECT_EQ(count, byte >= 32 && byte < 127 ? 1 : 2) << byte;
        for (int n = 0; n < count; n++)
            EXPECT_TRUE(cells[n] >= 32 && cells[n] < 127) << byte;
    }
}

TEST_F(ScreenTest, ClearToEndOfLineSendsOnlyWhenSomethingIsShown)
{
    Put(5, 0, "abc");
    bytes.clear();
    SetOutputPosition(5, 3);
    ClearToEndOfLine();
    SetOutputPosition(5, 10);
    ClearToEndOfLine();
    EXPECT_EQ(bytes, "");

    // Waiting input holds the clear back even though "bc" is still shown. The output position
    // survives the skipped call, so the same clear goes out from column 1 once the flag is down.
    input_waiting = 1;
    SetOutputPosition(5, 1);
    ClearToEndOfLine();
    EXPECT_EQ(bytes, "");
    input_waiting = 0;

    ClearToEndOfLine();
    EXPECT_EQ(bytes, "\033Y\x25\x21\033K");
    EXPECT_EQ(Shown(5), "a");
}

TEST_F(ScreenTest, DeletingLinesInABandRestoresTheRowsBelowIt)
{
    for (int row = 0; row < 24; row++)
        Put(row, 0, std::string(1, char('A' + row)).c_str());
    MoveTo(0, 0);
    bytes.clear();
    // One line goes at row 2 in a band ending at row 10. The delete pulls everything below up by
    // one, and the insert at row 10 pushes "L" back to row 11, leaving row 10 blank.
    ScreenDeleteLines(1, 2, 10);
    EXPECT_EQ(bytes, "\033Y\x22\x20" "\033M" "\033Y\x2a\x20" "\033L");
    EXPECT_EQ(Shown(1), "B");
    EXPECT_EQ(Shown(2), "D");
    EXPECT_EQ(Shown(9), "K");
    EXPECT_EQ(screen_image[10].cells[0].code, ' ');
    EXPECT_EQ(Shown(11), "L");

    MoveTo(0, 0);
    bytes.clear();
    // Two lines go in at row 3 in a band ending at row 8. Rows 7 and 8 are deleted first, losing
    // "I" and "J", so the insert moves "E" to row 5 and "H" to row 8 while "K" keeps row 9.
    ScreenInsertLines(2, 3, 8);
    EXPECT_EQ(bytes, "\033Y\x27\x20" "\033M\033M" "\033Y\x23\x20" "\033L\033L");
    EXPECT_EQ(Shown(2), "D");
    EXPECT_EQ(screen_image[3].cells[0].code, ' ');
    EXPECT_EQ(screen_image[4].cells[0].code, ' ');
    EXPECT_EQ(Shown(5), "E");
    EXPECT_EQ(Shown(8), "H");
    EXPECT_EQ(Shown(9), "K");
}

TEST_F(ScreenTest, StandoutOverBlanksSendsEveryCellInReverse)
{
    MoveTo(23, 0);
    bytes.clear();
    Put(23, 0, "a b  ", true);
    EXPECT_EQ(bytes, "\033pa b  ");
    EXPECT_EQ(Video(23, 6), "rrrrr.");
    // The reverse blanks are in use: the row's end lies after them.
    EXPECT_EQ(screen_image[23].end - screen_image[23].cells, 5);

    // Clearing after the text clears the reverse blanks, in normal video.
    bytes.clear();
    SetOutputPosition(23, 3);
    ClearToEndOfLine();
    // Reverse video is switched off before the erase, and the address is row 23, column 3, where
    // the two reverse blanks begin.
    EXPECT_EQ(bytes, "\033q\033Y\x37\x23\033K");
    EXPECT_EQ(Video(23, 6), "rrr...");
}

TEST_F(ScreenTest, NormalTextOverReverseCellsOfTheSameCharactersIsResent)
{
    Put(5, 0, "ab", true);
    bytes.clear();
    Put(5, 0, "abc");
    EXPECT_EQ(bytes, "\033q\033Y\x25\x20" "abc");
    EXPECT_EQ(Video(5, 3), "...");

    bytes.clear();
    Put(5, 0, "ab", true);
    // The cells hold the same letters in normal video, so both are resent. Here the motion comes
    // before the switch to reverse, whereas leaving reverse above came before the motion.
    EXPECT_EQ(bytes, "\033Y\x25\x20\033pab");
    bytes.clear();
    Put(5, 0, "ab", true);
    EXPECT_EQ(bytes, "");
}

TEST_F(ScreenTest, ClearScreenBlanksImageAndConsoleAndAsksForTheMessageLine)
{
    Put(5, 0, "abc", true);
    Put(24, 0, "message");
    // The counter is compared with its earlier value, as other output may have raised it. Clearing
    // wipes the message row too, and the raised counter is what asks for it to be drawn again.
    int changed = message_changed;
    bytes.clear();
    ClearScreen();
    EXPECT_EQ(bytes, "\033E\033H");
    EXPECT_EQ(message_changed, changed + 1);
    EXPECT_EQ(cursor_row, 0);
    EXPECT_EQ(cursor_column, 0);
    for (int row = 0; row < screen_lines; row++) {
        EXPECT_EQ(screen_image[row].end, screen_image[row].cells);
        EXPECT_EQ(Video(row, 80), std::string(80, '.'));
    }
    EXPECT_EQ(screen_image[5].cells[0].code, ' ');
}

TEST_F(ScreenTest, TypeStringBypassesTheImage)
{
    MoveTo(24, 0);
    bytes.clear();
    TypeString("ok\x01\r\n");
    // The control byte 0x01 sends nothing. On the last row the line end does not scroll: the
    // cursor returns to column 0 of row 24 and the row is erased.
    EXPECT_EQ(bytes, "ok" "\033Y\x39\x20\033K");
    EXPECT_EQ(screen_image[24].cells[0].code, ' ');
}

TEST_F(ScreenTest, AnsiScreenTakesTheTerminalsSize)
{
    // This replaces the H19 screen from SetUp with one of 30 rows and 100 columns, so text stops
    // after 98 cells instead of 78.
    Open("xterm", 30, 100);
    std::string long_text(120, 'q');
    Put(28, 0, long_text.c_str());
    EXPECT_EQ(Shown(28), std::string(98, 'q') + "!");

    MoveTo(0, 0);
    bytes.clear();
    ScreenDeleteLines(1, 2, 10);
    // The column stays 0, so the moves are relative: two line feeds reach row 2 for the delete,
    // and eight rows further down is row 10 for the insert.
    EXPECT_EQ(bytes, "\n\n" "\033[M" "\033[8B" "\033[L");
}

}  // namespace
