// The terminal drivers' byte sequences, collected through console_capture.
#include "display/terminal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "display/screen.h"
#include "display/terminal_driver.h"
#include "platform/console.h"

namespace {

// Starts a terminal by type and size, runs operations through terminal_ops, and compares the exact
// bytes sent with those expected of the H19 or ANSI driver. console_capture points at the
// fixture's string and is set before StartTerminal, so that the start-up bytes land there too. The
// drivers remember cursor position and video mode between calls, so a test brings them to a known
// state and clears the string just before the step it measures. Open does this for tests that
// ignore start-up; the others call StartTerminal themselves.
struct TerminalTest : ::testing::Test {
    std::string bytes;

    // Standout and insert mode are turned off before the clear, so whatever start-up or these
    // calls send is dropped and a test sees only its own bytes. ASSERT_TRUE compiles only in a
    // function returning void, so Open cannot hand back a result.
    void Open(const char* type, int lines, int columns)
    {
        console_capture = &bytes;
        ASSERT_TRUE(StartTerminal(type, lines, columns));
        terminal_ops.TermSetStandout(0);
        terminal_ops.TermSetInsertMode(0);
        bytes.clear();
    }

    // The driver's belief about the console starts as a new program's:
    // a reverse video asked for by an earlier test would otherwise
    // come out on the next write after initialization.
    void SetUp() override { term_state = TerminalState{}; }
    // The string dies with the fixture while console_capture lives on: left set, it would point at
    // a destroyed object.
    void TearDown() override { console_capture = nullptr; }

    // The bytes one motion sends from a given position.
    std::string Motion(int from_row, int from_column, int row, int column)
    {
        // The first move only puts the driver's cursor at the start position; its bytes depend on
        // where the cursor was before and are thrown away.
        terminal_ops.TermMoveCursor(from_row, from_column);
        bytes.clear();
        terminal_ops.TermMoveCursor(row, column);
        return bytes;
    }
};

struct MotionCase {
    int from_row, from_column, row, column;
    const char* expected;
    size_t length;
};

// Takes a string literal only: sizeof counts the array with its closing NUL, so "\033Y\x25\x3e"
// gives 5 - 1 = 4 and "" gives 0. A pointer would give the pointer's own size.
#define MOTION(r0, c0, r, c, text) {r0, c0, r, c, text, sizeof text - 1}

TEST_F(TerminalTest, H19MotionPicksTheShortestSequence)
{
    Open("h19", 0, 0);
    // ESC Y takes row and column with 32 added to each: (5,30) gives 37 and 62, which is \x25\x3e.
    // A single step has a shorter code of its own. ESC H is expected from (3,4), where both
    // coordinates change, but from (0,4) and (4,0) the table wants the longer ESC Y.
    const MotionCase cases[] = {
        MOTION(5, 10, 5, 9, "\b"),
        MOTION(5, 10, 5, 11, "\033C"),
        MOTION(5, 10, 4, 10, "\033A"),
        MOTION(5, 10, 6, 10, "\033B"),
        MOTION(5, 10, 5, 30, "\033Y\x25\x3e"),
        MOTION(5, 10, 9, 10, "\033Y\x29\x2a"),
        MOTION(5, 10, 7, 12, "\033Y\x27\x2c"),
        MOTION(3, 4, 0, 0, "\033H"),
        MOTION(0, 4, 0, 0, "\033Y\x20\x20"),
        MOTION(4, 0, 0, 0, "\033Y\x20\x20"),
        MOTION(10, 0, 24, 0, "\033Y\x38\x20"),
        MOTION(23, 0, 24, 0, "\033B"),
        MOTION(5, 10, 5, 10, ""),
    };
    for (const MotionCase& c : cases)
        EXPECT_EQ(Motion(c.from_row, c.from_column, c.row, c.column), std::string(c.expected, c.length))
            << "from (" << c.from_row << "," << c.from_column << ") to (" << c.row << "," << c.column << ")";
}

TEST_F(TerminalTest, H19LeavesReverseVideoOnlyAtTheNextMotionOrLayoutChange)
{
    Open("h19", 0, 0);
    terminal_ops.TermMoveCursor(5, 10);
    bytes.clear();
    terminal_ops.TermSetStandout(1);
    const char text[] = "ab";
    // The end pointer is inclusive: text to text + 1 writes "ab", and text to text writes a single
    // "a".
    terminal_ops.TermWriteRange(text, text + 1);
    terminal_ops.TermWriteRange(text, text);
    // Sends nothing yet: the ESC q stays pending, so the expected bytes end with the second "a".
    terminal_ops.TermSetStandout(0);
    EXPECT_EQ(bytes, "\033pab" "a");

    // A move to where the cursor already is sends only the pending ESC q.
    bytes.clear();
    // Columns 10 to 12 were written, so the driver already holds the cursor at 13.
    terminal_ops.TermMoveCursor(5, 13);
    EXPECT_EQ(bytes, "\033q");

    bytes.clear();
    terminal_ops.TermSetStandout(1);
    terminal_ops.TermWriteRange(text, text);
    // The erase also brings out the pending ESC q, and ahead of its own ESC K, so the line is
    // cleared in normal video.
    terminal_ops.TermClearToEndOfLine();
    EXPECT_EQ(bytes, "\033pa\033q\033K");
}

// One ESC N goes out per character. Eight are sent bare; with nine, a single NUL of padding
// follows the whole run.
TEST_F(TerminalTest, H19DeleteCharsPadsOnlyFromNineCharacters)
{
    Open("h19", 0, 0);
    std::string eight;
    for (int i = 0; i < 8; i++)
        eight += "\033N";
    terminal_ops.TermDeleteChars(8);
    EXPECT_EQ(bytes, eight);

    bytes.clear();
    terminal_ops.TermDeleteChars(9);
    // Built by count because a "\0" literal would be appended as an empty C string.
    EXPECT_EQ(bytes, eight + "\033N" + std::string(1, '\0'));
}

TEST_F(TerminalTest, H19WriteStopsAtTheLastCellOfRow23Only)
{
    Open("h19", 0, 0);
    const char text[] = "abcd";
    terminal_ops.TermMoveCursor(23, 77);
    bytes.clear();
    terminal_ops.TermWriteRange(text, text + 3);
    // Four characters from column 77 would need columns 77 to 80. On row 23 only 77 and 78 are
    // written, and column 79 stays untouched.
    EXPECT_EQ(bytes, "ab");

    terminal_ops.TermMoveCursor(22, 77);
    bytes.clear();
    terminal_ops.TermWriteRange(text, text + 3);
    // One row up there is no such limit: all four go out, even the one past column 79.
    EXPECT_EQ(bytes, "abcd");
}

TEST_F(TerminalTest, H19InitializationResetAndOtherOperations)
{
    // Open is not used here, since it discards the start-up bytes this test compares.
    console_capture = &bytes;
    ASSERT_TRUE(StartTerminal("h19-a", 10, 10));  // the H19's size whatever the console says
    EXPECT_EQ(screen_columns, 80);
    EXPECT_EQ(screen_lines, 25);
    EXPECT_EQ(bytes, "\033x1\033x4\033y5\033y8\033y9\033x4\033E" "\033E");

    bytes.clear();
    terminal_ops.TermSetInsertMode(1);
    terminal_ops.TermWriteRange("x", "x");
    terminal_ops.TermSetInsertMode(0);
    // The H19 codes move one line at a time, so a count becomes repetition: ESC L twice for two
    // lines, ESC M once for one.
    terminal_ops.TermInsertLines(2, 23);
    terminal_ops.TermDeleteLines(1, 23);
    terminal_ops.TermClearScreen();
    EXPECT_EQ(bytes, "\033@x\033O" "\033L\033L" "\033M" "\033E");

    terminal_ops.TermMoveCursor(5, 5);
    bytes.clear();
    TermReset();
    // \x37\x21 is 55 and 33; less 32 that is row 23, column 1. The newline follows from there, one
    // row above the last.
    EXPECT_EQ(bytes, "\033y1\033y4" "\033Y\x37\x21" "\n");
}

TEST_F(TerminalTest, InitTerminalSizeFollowsTerm)
{
    console_capture = &bytes;
    ::setenv("TERM", "h19", 1);
    InitTerminalSize();
    EXPECT_EQ(screen_lines, 25);
    EXPECT_EQ(screen_columns, 80);
    EXPECT_EQ(can_move_lines + can_edit_chars + can_insert_chars, 3);
    EXPECT_EQ(bytes.substr(0, 3), "\033x1");
}

// Every way in (start-up, tests, benchmarks) gets the same terminal for
// the same type and size; a size refused sends nothing.
TEST_F(TerminalTest, StartTerminalBringsUpEitherDriverOrNothing)
{
    // The shown sizes of the refused row are fillers: the loop moves on before comparing them.
    struct StartCase {
        const char* type;
        int         lines, columns;
        bool        started;
        int         shown_lines, shown_columns;
        const char* first_bytes;
    };
    const StartCase cases[] = {
        {"h19", 0, 0, true, 25, 80, "\033x1"},
        {"xterm", 30, 100, true, 30, 100, "\033[?1049h"},
        {"xterm", 2, 80, false, 0, 0, ""},
    };
    for (const StartCase& c : cases) {
        console_capture = &bytes;
        bytes.clear();
        // Values left by the row before, or by another test, could otherwise satisfy the checks
        // below.
        screen_lines = 0;
        can_move_lines = can_edit_chars = can_insert_chars = 0;
        EXPECT_EQ(StartTerminal(c.type, c.lines, c.columns), c.started) << c.type;
        std::string first(c.first_bytes);
        EXPECT_EQ(bytes.substr(0, first.size()), first) << c.type;
        // An empty first_bytes lets the prefix check pass for any output, so a refusal needs this
        // full comparison to prove that nothing was sent.
        if (!c.started) {
            EXPECT_EQ(bytes, "");
            continue;
        }
        EXPECT_EQ(screen_lines, c.shown_lines) << c.type;
        EXPECT_EQ(screen_columns, c.shown_columns) << c.type;
        EXPECT_EQ(can_move_lines + can_edit_chars + can_insert_chars, 3) << c.type;
    }
}

TEST_F(TerminalTest, BellIsOneByteAndClearsTheRequest)
{
    Open("h19", 0, 0);
    // A count of 3 still gives one \a, and RingBell sets it to zero rather than counting down.
    bell_pending = 3;
    RingBell();
    EXPECT_EQ(bytes, "\a");
    EXPECT_EQ(bell_pending, 0);
    EXPECT_EQ(TermCost(1), 2);
    EXPECT_EQ(TermCost(12), 2);
}

TEST(TerminalSize, AnsiTakesTheConsoleSizeAndRefusesTooSmall)
{
    struct SizeCase {
        int lines, columns;
        bool accepted;
        int shown_columns;
    };
    // Three lines and 20 columns are still accepted; 2 lines or 19 columns are refused even when
    // the other figure is large enough. Zero by zero is accepted and gives 80 columns.
    const SizeCase cases[] = {
        {30, 100, true, 100}, {0, 0, true, 80},    {3, 20, true, 20},
        {2, 80, false, 0},    {25, 19, false, 0},  {1, 200, false, 0},
    };
    for (const SizeCase& c : cases) {
        bool accepted = ChooseTerminal("xterm-256color", c.lines, c.columns);
        EXPECT_EQ(accepted, c.accepted) << c.lines << "x" << c.columns;
        if (accepted) {
            EXPECT_EQ(screen_columns, c.shown_columns);
        }
    }
}

TEST_F(TerminalTest, AnsiInitializesOnTheAlternateScreenWithARegionOverTheWindows)
{
    console_capture = &bytes;
    ASSERT_TRUE(StartTerminal("xterm", 30, 100));
    EXPECT_EQ(screen_lines, 30);
    // Region rows count from 1, so 1;29 on a 30-line screen leaves the last row, the message line,
    // out of scrolling.
    EXPECT_EQ(bytes, "\033[?1049h\033[m\033[4l\033[1;29r" "\033[2J");

    bytes.clear();
    TermReset();
    // Start-up is undone in this order: normal video, the scrolling region back to the full
    // screen, then the alternate screen left.
    EXPECT_EQ(bytes, "\033[m\033[r\033[?1049l");
}

TEST_F(TerminalTest, AnsiMotionPicksTheShortestSequence)
{
    Open("xterm", 25, 80);
    ScreenInit();  // a blank image: the cells passed over may be written again
    // ANSI positions count from 1, so (20,50) is sent as 21;51. Fewer bytes win: three blanks beat
    // the four bytes of \033[3C, and from column 79 to 5 \033[6G takes 4 bytes where \033[74D
    // takes 5. On equal length, four \b are expected rather than \033[4D, but \033[4B rather than
    // four \n.
    const MotionCase cases[] = {
        MOTION(5, 10, 5, 9, "\b"),
        MOTION(5, 10, 5, 7, "\b\b\b"),
        MOTION(5, 10, 5, 6, "\b\b\b\b"),
        MOTION(5, 40, 5, 20, "\033[20D"),
        MOTION(5, 10, 5, 11, " "),  // the blank the console shows there, written again
        MOTION(5, 10, 5, 13, "   "),
        MOTION(5, 10, 5, 30, "\033[20C"),
        MOTION(5, 10, 5, 0, "\r"),
        MOTION(5, 10, 4, 10, "\033[A"),
        MOTION(5, 10, 6, 10, "\n"),
        MOTION(5, 10, 8, 10, "\n\n\n"),
        MOTION(5, 10, 9, 10, "\033[4B"),
        MOTION(5, 10, 6, 9, "\n\b"),
        MOTION(5, 10, 6, 0, "\n\r"),
        MOTION(5, 79, 5, 5, "\033[6G"),
        MOTION(5, 10, 20, 50, "\033[21;51H"),
        MOTION(3, 4, 0, 0, "\033[H"),
        MOTION(3, 4, 7, 0, "\033[8H"),
        // The message line lies outside the scrolling region: relative
        // vertical motion would stop at the region's bottom margin.
        MOTION(10, 0, 24, 0, "\033[25H"),
        MOTION(23, 0, 24, 0, "\033[25H"),
        MOTION(24, 5, 23, 5, "\033[24;6H"),
        MOTION(24, 5, 24, 0, "\r"),
        MOTION(24, 5, 25, 0, "\r"),  // below the screen: the terminal would stop at its last row
        MOTION(5, 10, 5, 10, ""),
    };
    for (const MotionCase& c : cases)
        EXPECT_EQ(Motion(c.from_row, c.from_column, c.row, c.column), std::string(c.expected, c.length))
            << "from (" << c.from_row << "," << c.from_column << ") to (" << c.row << "," << c.column << ")";

    // Cells are written again as the image holds them, and never when
    // one of them is in reverse video: the motion is made in normal video.
    screen_image[5].cells[11] = Cell{'a', false};
    // end points one past the row's last cell, so the row now holds columns 0 to 11, with 'a' in
    // the last.
    screen_image[5].end = screen_image[5].cells + 12;
    EXPECT_EQ(Motion(5, 10, 5, 12), " a");
    // The row is changed first, because the cells written again must be those of the target row 5,
    // not of row 6.
    EXPECT_EQ(Motion(6, 10, 5, 12), "\033[A a");
    screen_image[5].cells[11].reverse = true;
    EXPECT_EQ(Motion(5, 10, 5, 12), "\033[2C");
}

TEST_F(TerminalTest, AnsiOperations)
{
    Open("xterm", 25, 80);
    terminal_ops.TermMoveCursor(5, 10);
    bytes.clear();

    terminal_ops.TermSetStandout(1);
    terminal_ops.TermWriteRange("ab", "ab" + 1);
    terminal_ops.TermSetStandout(0);
    terminal_ops.TermClearToEndOfLine();
    EXPECT_EQ(bytes, "\033[7mab\033[m\033[K");

    bytes.clear();
    // Insertion works per write here: \033[2@ opens two cells, "xy" fills them, and ending the
    // mode sends nothing. A count of 1 is left out, as in \033[P, and nine deletions go in one
    // sequence without padding.
    terminal_ops.TermSetInsertMode(1);
    terminal_ops.TermWriteRange("xy", "xy" + 1);
    terminal_ops.TermSetInsertMode(0);
    terminal_ops.TermDeleteChars(1);
    terminal_ops.TermDeleteChars(9);
    EXPECT_EQ(bytes, "\033[2@xy" "\033[P" "\033[9P");

    terminal_ops.TermMoveCursor(3, 0);
    bytes.clear();
    terminal_ops.TermInsertLines(1, 23);
    terminal_ops.TermDeleteLines(3, 23);
    terminal_ops.TermClearScreen();
    EXPECT_EQ(bytes, "\033[L" "\033[3M" "\033[2J");
}

TEST_F(TerminalTest, AnsiWritesNotPastTheRowNorIntoTheLastWindowCell)
{
    Open("xterm", 25, 80);
    terminal_ops.TermMoveCursor(23, 78);
    bytes.clear();
    terminal_ops.TermWriteRange("abc", "abc" + 2);
    // Only column 78 is written; "b" would fall on column 79, the last cell of the row.
    EXPECT_EQ(bytes, "a");

    // Elsewhere the last column may be written; the cursor then waits to
    // wrap, and the next motion is an absolute one.
    terminal_ops.TermMoveCursor(3, 78);
    bytes.clear();
    terminal_ops.TermWriteRange("abc", "abc" + 2);
    // Columns 78 and 79 take "ab"; "c" would need column 80 and is dropped.
    EXPECT_EQ(bytes, "ab");
    bytes.clear();
    terminal_ops.TermMoveCursor(3, 70);
    // \033[71G would name the same column in 5 bytes, but after a write to the last column the 7
    // bytes of the full address are expected.
    EXPECT_EQ(bytes, "\033[4;71H");
}

}  // namespace
