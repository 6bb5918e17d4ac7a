// The redisplay at the byte level: what reaches the console for the
// changes that matter most, and where rows, shifts and the cursor end.
#include "display_fixture.h"

#include <cstring>

#include "core/commands.h"
#include "display/columns.h"
#include "edit/motion.h"

namespace {

using RedisplayTest = DisplayTest;

TEST_F(RedisplayTest, FirstScreenDrawsEveryRowAndTheModeLine)
{
    SetNumberedLines(100);
    Redisplay();
    EXPECT_EQ(Shown(0), "line 1");
    EXPECT_EQ(Shown(22), "line 23");
    EXPECT_EQ(Shown(23), "    MIRL (NORMAL)   Buffer: Main   [No file] ");
    EXPECT_EQ(cursor_row, 0);
    EXPECT_EQ(cursor_column, 0);
}

TEST_F(RedisplayTest, LineDeletedMidWindowScrollsAndDrawsOnlyTheRevealedLine)
{
    SetNumberedLines(100);
    Redisplay();
    bytes.clear();

    // What the deletion primitive does with a whole line.
    Line* before = LineAt(4);
    Line* gone = before->next;
    NoteLinesDeleted(before, gone);
    before->next = gone->next;
    gone->next->previous = before;
    FreeLine(gone);

    Redisplay();
    // Cursor to row 5, one line out; cursor to row 22, one line in; the
    // new bottom line (its blank is already on the screen, so the cursor
    // steps over it); the cursor home.
    EXPECT_EQ(bytes, "\033Y% \033M\033Y6 \033Lline\033C24\033H");
    EXPECT_EQ(Shown(5), "line 7");
    EXPECT_EQ(Shown(22), "line 24");
}

TEST_F(RedisplayTest, OneCharacterTypedMidLineIsInsertedOnTheConsole)
{
    SetLines({"first", "second", "third", "abcdefghij", "fifth"}, 3);
    buffer->point_index = 5;
    Redisplay();
    ASSERT_EQ(cursor_row, 3);
    ASSERT_EQ(cursor_column, 5);
    bytes.clear();

    // What self-insert does to the working line.
    SetWorkingLine("abcdeXfghij");
    SetLineChanged(buffer->point_line);
    buffer->point_index = 6;

    Redisplay();
    EXPECT_EQ(bytes, "\033@X\033O");
    EXPECT_EQ(Shown(3), "abcdeXfghij");
}

TEST_F(RedisplayTest, NothingIsWrittenWhileInputWaits)
{
    SetNumberedLines(30);
    Message("waiting");
    TypeKeys("x");
    Redisplay();
    EXPECT_EQ(bytes, "");
    EXPECT_EQ(input_waiting, 1);
}

TEST_F(RedisplayTest, LongLineIsShiftedToShowThePoint)
{
    std::string long_line;
    for (int i = 0; i < 200; i++)
        long_line += static_cast<char>('a' + i % 26);
    SetLines({"short", long_line, "after"}, 1);
    buffer->point_index = 100;
    Redisplay();

    EXPECT_EQ(current_window->shift, 60);
    EXPECT_EQ(physical_rows[1].shift, 60);
    EXPECT_EQ(physical_rows[0].shift, 0);
    EXPECT_EQ(physical_rows[2].shift, 0);
    EXPECT_EQ(cursor_row, 1);
    EXPECT_EQ(cursor_column, 40);
    EXPECT_EQ(Shown(1), long_line.substr(60, 78) + "!");
    EXPECT_EQ(Shown(0), "short");

    // Moving along the line keeps the shift while the point stays in view.
    buffer->point_index = 120;
    Redisplay();
    EXPECT_EQ(current_window->shift, 60);
    EXPECT_EQ(cursor_column, 60);

    // Another line resets it.
    MovePointToLine(2, 0);
    Redisplay();
    EXPECT_EQ(current_window->shift, 0);
    EXPECT_EQ(Shown(1), long_line.substr(0, 78) + "!");
}

TEST_F(RedisplayTest, RowShowsAtMost78ColumnsAndTheContinuationMark)
{
    struct Case {
        int         length;
        std::string shown;
    };
    const Case cases[] = {
        {77, std::string(77, 'x')},
        {78, std::string(78, 'x')},
        {79, std::string(78, 'x') + "!"},
        {200, std::string(78, 'x') + "!"},
    };
    for (const Case& c : cases) {
        SetLines({"top", std::string(static_cast<size_t>(c.length), 'x')});
        Redisplay();
        EXPECT_EQ(Shown(1), c.shown) << c.length;
    }
}

TEST_F(RedisplayTest, RowCellsFollowTheColumnRule)
{
    struct Case {
        const char* source;
        int         shift;
        const char* cells;
    };
    const Case cases[] = {
        {"a\tb", 0, "a   b"},
        {"abcd\tb", 0, "abcd    b"},
        {"\001x\177", 0, "^Ax^?"},
        {"\200", 0, "~@"},
        {"\301", 0, "~A"},
        {"abcdef", 2, "cdef"},
        {"\tb", 2, "  b"},
        {"\001b", 1, "Ab"},
    };
    std::vector<CellCode> row(static_cast<size_t>(screen_columns) + 1);
    for (const Case& c : cases) {
        FormatRow(c.shift, c.source, row.data());
        EXPECT_EQ(CodesText(row.data()), c.cells) << c.source;
        // The same text put by PutString from column 0 gives the same cells.
        SetOutputPosition(5, 0);
        PutString(c.source, false);
        ClearToEndOfLine();
        if (c.shift == 0) {
            EXPECT_EQ(Shown(5), c.cells) << c.source;
        }
    }
    EXPECT_EQ(StringColumn("\001x\t\200y", 5), 7);
    EXPECT_EQ(StringColumn("abc", 10), 3);
}

// A tab stop of 0 or less would divide by zero: it counts as 1.
TEST_F(RedisplayTest, TabStopBelowOneCountsAsOne)
{
    std::vector<CellCode> row(static_cast<size_t>(screen_columns) + 1);
    for (int tabstop : {0, -3}) {
        internal_tabstop = static_cast<int16_t>(tabstop);
        FormatRow(0, "a\tb", row.data());
        EXPECT_EQ(CodesText(row.data()), "a b") << tabstop;
        EXPECT_EQ(StringColumn("a\tb", 3), 3) << tabstop;
        SetOutputPosition(5, 0);
        PutString("a\tb", false);
        EXPECT_EQ(Shown(5), "a b") << tabstop;
    }
    internal_tabstop = 4;
}

TEST_F(RedisplayTest, ScrollStepDecidesHowFarTheWindowMoves)
{
    struct Case {
        int step;
        int top;  // 0-based line at the top after moving below the window
    };
    // The window shows lines 0..22; the point goes to line 23.  Centred:
    // 11 lines above it.  A step of 1 scrolls by one line; a negative step as little.
    const Case cases[] = {{0, 12}, {1, 1}, {3, 3}, {-5, 1}};
    for (const Case& c : cases) {
        SetNumberedLines(100);
        scroll_step = static_cast<int16_t>(c.step);
        SetWindowTop(current_window, buffer->first_line);
        Redisplay();
        MovePointToLine(23, 0);
        Redisplay();
        EXPECT_EQ(LineNumber(buffer, current_window->top_line), c.top) << c.step;
        EXPECT_EQ(cursor_row, 23 - c.top) << c.step;
    }
}

TEST_F(RedisplayTest, NumberedWindowShowsLineNumbersInEightColumns)
{
    SetNumberedLines(40, 2);
    buffer->point_index = 3;
    NumberLinesInWindow();
    Redisplay();
    EXPECT_EQ(Shown(0), "     1  line 1");
    EXPECT_EQ(Shown(2), "     3  line 3");
    EXPECT_EQ(cursor_column, 11);

    // A line inserted above renumbers the rows it pushes down.
    Line* added = NewLineAfter(buffer, LineAt(0));
    SetLineText(added, "new");
    SetLineChanged(added);
    Redisplay();
    EXPECT_EQ(Shown(1), "     2  new");
    EXPECT_EQ(Shown(2), "     3  line 2");
    EXPECT_EQ(Shown(22), "    23  line 22");
}

TEST_F(RedisplayTest, ModeLineIsReverseOverItsTextAndTextRowsAreNormal)
{
    SetNumberedLines(60, 30);
    SplitCurrentWindow();
    Redisplay();
    const std::string top_mode = "--- MIRL (NORMAL)   Buffer: Main   [No file] ";
    EXPECT_EQ(Video(11, 80), std::string(78, 'r') + "..");
    EXPECT_EQ(Video(23, 80), std::string(top_mode.size(), 'r') + std::string(80 - top_mode.size(), '.'));

    // A line whose text equals the mode line's takes the mode line's row
    // when the lower window goes.
    Line* line = current_window->previous->top_line;
    for (int i = 0; i < 11; i++)
        line = line->next;
    std::string text = top_mode + std::string(78 - top_mode.size(), '-');
    SetLineText(line, text.c_str());
    DeleteCurrentWindow();
    Settle();
    Redisplay();
    EXPECT_EQ(Shown(11), text);
    EXPECT_EQ(Video(11, 80), std::string(80, '.'));
}

TEST_F(RedisplayTest, ClearedScreenRedrawsEverythingOnce)
{
    SetNumberedLines(30);
    Redisplay();
    bytes.clear();
    ClearAndRedraw();
    Redisplay();
    EXPECT_NE(bytes.find("\033E"), std::string::npos);
    EXPECT_NE(bytes.find("MIRL (NORMAL)"), std::string::npos);
    EXPECT_EQ(Shown(22), "line 23");
    EXPECT_EQ(Shown(23), "    MIRL (NORMAL)   Buffer: Main   [No file] ");
    bytes.clear();
    Redisplay();
    EXPECT_EQ(bytes, "");
}

// A window that cannot show its point even after it was re-positioned
// (here one without a text row) ends the program.
TEST_F(RedisplayTest, PointNeverShownEndsTheProgram)
{
    SetNumberedLines(5);
    EXPECT_EXIT(
        {
            console_capture = nullptr;
            dup2(STDERR_FILENO, STDOUT_FILENO);
            buffer_list = nullptr;  // nothing to save
            current_window->height = 1;
            Redisplay();
        },
        ::testing::ExitedWithCode(255), "\rCalled UpdateWindow too many times");
}

}  // namespace
