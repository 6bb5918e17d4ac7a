// The window arithmetic: how rows are shared when windows are split,
// deleted, grown and shrunk, and the page commands' movements.
#include "display_fixture.h"

#include "core/commands.h"
#include "edit/motion.h"

namespace {

using WindowTest = DisplayTest;

// Runs the window commands and checks how 24 screen rows are shared among the windows, and which
// lines they show. The windows form a ring through next and previous; first_window is the top one,
// current_window the one the commands act on. Commands read their count from the globals
// repeat_count and argument_given, so a test sets these before the call. A refusal comes back
// through Unwound as UnwindError, with its text in message_text. cursor_row is read only after
// Redisplay. The last test builds its own rings and calls LayOutWindows directly.
std::vector<int> Heights()
{
    std::vector<int> heights;
    for (Window* w : AllWindows())
        heights.push_back(w->height);
    return heights;
}

TEST_F(WindowTest, FirstWindowHasAllRowsAboveTheMessageLine)
{
    EXPECT_EQ(Heights(), std::vector<int>({24}));
    EXPECT_EQ(WindowTopRow(current_window), 0);
    EXPECT_EQ(CountWindows(), 1);
}

TEST_F(WindowTest, SplitHalvesTheWindowAndCentresThePointBelow)
{
    SetNumberedLines(100, 49);
    // Saved before the split, because the new lower window becomes the current one.
    Window* upper = current_window;
    SplitCurrentWindow();
    EXPECT_EQ(Heights(), std::vector<int>({12, 12}));
    EXPECT_NE(current_window, upper);
    EXPECT_EQ(upper->next, current_window);
    EXPECT_EQ(WindowTopRow(current_window), 12);
    // (12 - 1) / 2 = 5 lines above the point.
    EXPECT_EQ(LineNumber(buffer, current_window->top_line), 44);
    Redisplay();
    // Twelve rows of the upper window and five lines above the point make row 17.
    EXPECT_EQ(cursor_row, 12 + 5);
    EXPECT_EQ(buffer->point_line, LineAt(49));
}

TEST_F(WindowTest, SplittingSmallWindows)
{
    SetNumberedLines(10);
    SplitCurrentWindow();
    SplitCurrentWindow();  // 12 -> 6 and 6
    EXPECT_EQ(Heights(), std::vector<int>({12, 6, 6}));
    ResizeWindow(first_window, -7);  // 12 -> 5, the bottom window takes 7
    EXPECT_EQ(Heights(), std::vector<int>({5, 6, 13}));
    SetWindow(first_window);
    SplitCurrentWindow();
    // Five rows split into 3 and 2: the odd row stays in the upper window.
    EXPECT_EQ(Heights(), std::vector<int>({3, 2, 6, 13}));
    // The split made the 2-row lower half current, so the test goes back to the 3-row one. Halving
    // that would leave a window of a single row, so it is refused and the layout stays as it was.
    SetWindow(first_window);
    EXPECT_EQ(Unwound([] { SplitCurrentWindow(); }), UnwindError);
    EXPECT_STREQ(message_text, "too small");
    EXPECT_EQ(Heights(), std::vector<int>({3, 2, 6, 13}));
}

TEST_F(WindowTest, OneWindowRefusesToBeDeletedOrResizedOrLeft)
{
    const CommandRoutine refused[] = {DeleteCurrentWindow, GrowWindow, ShrinkWindow,
                                      NextWindow,          PreviousWindow, PageNextWindow};
    for (CommandRoutine routine : refused) {
        EXPECT_EQ(Unwound(routine), UnwindError);
        EXPECT_STREQ(message_text, "You only have one window, twit!");
        EXPECT_EQ(Heights(), std::vector<int>({24}));
    }
}

// A window that is not in the ring has no place on the screen.
TEST_F(WindowTest, WindowOutsideTheRingHasNoRow)
{
    // Zero-initialized, so it has no links and cannot be reached from first_window; WindowTopRow
    // unwinds instead of returning a row.
    Window stray{};
    EXPECT_EQ(Unwound([&] { WindowTopRow(&stray); }), UnwindError);
    EXPECT_STREQ(message_text, "WINDOW?");
    EXPECT_EQ(Heights(), std::vector<int>({24}));
}

TEST_F(WindowTest, GrowAndShrinkTakeRowsFromTheNeighbours)
{
    struct Case {
        bool             lower;   // act in the lower of two windows
        int32_t          count;
        bool             grow;
        std::vector<int> heights;  // top to bottom afterwards
    };
    // Starting from 12 and 12, what one window gains the other loses: growing the upper by 2 gives
    // 14 and 10, shrinking it by 3 gives 9 and 15. The sum stays 24.
    const Case cases[] = {
        {false, 2, true, {14, 10}},
        {true, 2, true, {10, 14}},
        {false, 3, false, {9, 15}},
        {true, 3, false, {15, 9}},
        {false, -2, true, {14, 10}},  // the count's size is what counts
        {false, 0, true, {12, 12}},
    };
    for (const Case& c : cases) {
        SetNumberedLines(40);
        SplitCurrentWindow();
        if (!c.lower)
            SetWindow(first_window);
        repeat_count = c.count;
        if (c.grow)
            GrowWindow();
        else
            ShrinkWindow();
        EXPECT_EQ(Heights(), c.heights) << c.count;
        // Back to one 24-row window, so that the next case's split starts from 12 and 12 again.
        DeleteOtherWindows();
    }

    SplitCurrentWindow();
    // Growing 12 by 11 would leave the other window 1 row, which is refused with nothing changed.
    // Growing by 10 leaves it 2, which is allowed.
    repeat_count = 11;
    EXPECT_EQ(Unwound([] { GrowWindow(); }), UnwindError);
    EXPECT_STREQ(message_text, "too small");
    EXPECT_EQ(Heights(), std::vector<int>({12, 12}));
    repeat_count = 10;
    GrowWindow();
    EXPECT_EQ(Heights(), std::vector<int>({2, 22}));
}

TEST_F(WindowTest, DeletingGivesTheRowsToANeighbour)
{
    SetNumberedLines(40);
    SplitCurrentWindow();
    SetWindow(first_window);
    SplitCurrentWindow();  // 6, 6, 12; the middle one is current
    EXPECT_EQ(Heights(), std::vector<int>({6, 6, 12}));
    Window* bottom = LastWindow();

    // The top window's rows go to the second; the bottom one becomes current.
    SetWindow(first_window);
    // Taken before the deletion, while the top window still links to it.
    Window* second = first_window->next;
    DeleteCurrentWindow();
    EXPECT_EQ(Heights(), std::vector<int>({12, 12}));
    EXPECT_EQ(first_window, second);
    EXPECT_EQ(current_window, bottom);

    // Any other window's rows go to the one above it.
    DeleteCurrentWindow();
    EXPECT_EQ(Heights(), std::vector<int>({24}));
    EXPECT_EQ(current_window, second);
}

TEST_F(WindowTest, DeleteOtherWindowsFromTheMiddleKeepsTheMiddleOne)
{
    SetNumberedLines(40);
    SplitCurrentWindow();
    SetWindow(first_window);
    SplitCurrentWindow();
    Window* middle = current_window;
    DeleteOtherWindows();
    EXPECT_EQ(Heights(), std::vector<int>({24}));
    // The window above the middle one is gone too, so first_window has to move on to the survivor.
    EXPECT_EQ(first_window, middle);
    EXPECT_EQ(current_window, middle);
}

TEST_F(WindowTest, NextWindowGoesRoundTheRing)
{
    SetNumberedLines(40, 5);
    SplitCurrentWindow();
    Window* lower = current_window;
    // Next from the last window wraps to the first, and previous from the first wraps to the last.
    NextWindow();
    EXPECT_EQ(current_window, first_window);
    PreviousWindow();
    EXPECT_EQ(current_window, lower);
}

TEST_F(WindowTest, SwitchingBackAfterThePointLineWentTakesTheBuffersPoint)
{
    SetNumberedLines(40, 10);
    SplitCurrentWindow();
    SetWindow(first_window);  // the lower window keeps line 10
    MovePointToLine(3, 0);
    // Line 10 goes while the lower window is not current.
    Line* before = LineAt(9);
    Line* gone = before->next;
    // This comes first, while the line is still linked and allocated: the lower window holds it as
    // its point line, and after FreeLine that record must not be followed.
    NoteLinesDeleted(before, gone);
    // Lines are linked both ways, so both neighbours have to be joined before the record goes.
    before->next = gone->next;
    gone->next->previous = before;
    FreeLine(gone);
    NextWindow();
    EXPECT_EQ(buffer->point_line, LineAt(3));
    EXPECT_EQ(current_window->point_line, LineAt(3));
}

TEST_F(WindowTest, PagesMoveTheTopLineWithThreeLinesOfOverlap)
{
    SetNumberedLines(200);
    argument_given = 0;
    Redisplay();
    NextPage();
    // The point goes 11 lines below the new top, 20 + 11 = 31, which puts the cursor on row 11
    // after the redisplay.
    EXPECT_EQ(LineNumber(buffer, current_window->top_line), 20);
    EXPECT_EQ(LineNumber(buffer, buffer->point_line), 31);
    EXPECT_EQ(buffer->point_index, 0);
    Redisplay();
    EXPECT_EQ(cursor_row, 11);

    PreviousPage();
    // From 20 the page back lands on 1, 19 lines up, and the point again goes 11 lines below the
    // top, to 12.
    EXPECT_EQ(LineNumber(buffer, current_window->top_line), 1);
    EXPECT_EQ(LineNumber(buffer, buffer->point_line), 12);
    Redisplay();
    EXPECT_EQ(cursor_row, 11);
}

TEST_F(WindowTest, ScrollingByLinesKeepsThePointInView)
{
    SetNumberedLines(100, 2);
    Redisplay();
    repeat_count = 5;
    ScrollUp();
    EXPECT_EQ(LineNumber(buffer, current_window->top_line), 5);
    // Line 2 left the window: the point goes to its middle row.
    EXPECT_EQ(LineNumber(buffer, buffer->point_line), 16);
    repeat_count = 3;
    ScrollDown();
    EXPECT_EQ(LineNumber(buffer, current_window->top_line), 2);
    EXPECT_EQ(LineNumber(buffer, buffer->point_line), 16);
    // A count of 0 is taken literally and moves nothing; it is not read as 1.
    repeat_count = 0;
    ScrollUp();
    EXPECT_EQ(LineNumber(buffer, current_window->top_line), 2);
}

TEST_F(WindowTest, RedrawDisplayCentresThePointOrRedrawsTheWindow)
{
    SetNumberedLines(100, 40);
    argument_given = 0;
    RedrawDisplay();
    // (24 - 1) / 2 = 11 lines go above the point: 40 - 11 = 29.
    EXPECT_EQ(LineNumber(buffer, current_window->top_line), 29);
    Redisplay();
    // Dropping the first drawing's bytes makes the searches below find only what the second redraw
    // sent.
    bytes.clear();
    // Already centred: every row of the window is drawn afresh.
    RedrawDisplay();
    Redisplay();
    EXPECT_NE(bytes.find("\033K"), std::string::npos);
    EXPECT_NE(bytes.find("MIRL"), std::string::npos);
    EXPECT_EQ(Shown(0), "line 30");
    argument_given = 1;
    repeat_count = 2;
    RedrawDisplay();
    argument_given = 0;
    // An argument of 2 puts two lines above the point instead of centring it: 40 - 2 = 38.
    EXPECT_EQ(LineNumber(buffer, current_window->top_line), 38);
}

}  // namespace

// A new terminal size shares its rows in the windows' proportions; when
// rows run short the windows go from the bottom up, the current one
// staying whatever its place.
TEST(WindowLayout, NewSizeSharesRowsAndRemovesFromTheBottomNeverTheCurrent)
{
    struct LayoutCase {
        std::vector<int> heights;
        int              current;  // index of the current window
        int              rows;
        std::vector<int> expected;
        int              expected_current;
    };
    // A window's share is its height times the new rows over the old sum, rounded down, and the
    // last window takes the rest: of {5, 6, 13} in 14 rows, 5 gives 2, 6 gives 3, and 9 remain. A
    // window needs 2 rows, so in 5 rows the third of {12, 6, 6} is dropped and 12 of the remaining
    // 18 gives 3. In 4 rows with the bottom one current, the middle one goes instead.
    const LayoutCase cases[] = {
        {{24}, 0, 39, {39}, 0},
        {{12, 12}, 1, 39, {19, 20}, 1},
        {{12, 12}, 0, 14, {7, 7}, 0},
        {{5, 6, 13}, 0, 14, {2, 3, 9}, 0},
        {{12, 6, 6}, 2, 4, {2, 2}, 1},
        {{12, 6, 6}, 0, 5, {3, 2}, 0},
        {{12, 6, 6}, 2, 2, {2}, 0},
        {{2, 2, 2, 2}, 1, 6, {2, 2, 2}, 1},
    };
    for (const LayoutCase& c : cases) {
        std::vector<Window*> windows;
        for (size_t i = 0; i < c.heights.size(); i++) {
            windows.push_back(static_cast<Window*>(AllocateMemory(sizeof(Window))));
            *windows.back() = Window{};
            windows.back()->height = c.heights[i];
        }
        for (size_t i = 0; i < windows.size(); i++) {
            // The modulo closes the ring, and a lone window links to itself. For previous the size
            // is added before 1 is taken off, since i is unsigned: with three windows, 0 gives (0
            // + 3 - 1) % 3 = 2.
            windows[i]->next = windows[(i + 1) % windows.size()];
            windows[i]->previous = windows[(i + windows.size() - 1) % windows.size()];
        }
        first_window = windows[0];
        current_window = windows[size_t(c.current)];
        Window* current = current_window;
        LayOutWindows(c.rows);
        std::vector<int> heights;
        int index = 0;
        // Stays -1 if the current window is no longer in the ring, which matches no expected
        // index.
        int current_index = -1;
        for (Window* w : AllWindows()) {
            heights.push_back(w->height);
            if (w == current)
                current_index = index;
            index++;
        }
        EXPECT_EQ(heights, c.expected) << c.rows;
        EXPECT_EQ(current_window, current);
        EXPECT_EQ(current_index, c.expected_current) << c.rows;
        // Collected first, so that no link is read from a window already released. Windows the
        // layout removed are no longer in the ring and are not released here.
        std::vector<Window*> left;
        for (Window* w : AllWindows())
            left.push_back(w);
        for (Window* w : left)
            ReleaseMemory(w);
    }
    // Both globals would otherwise keep pointing at released windows after the test.
    first_window = current_window = nullptr;
}
