// The character-level row update: when it inserts or deletes on the
// console, and what the image holds afterwards.
#include "display/row_update.h"

#include <gtest/gtest.h>

#include <string>

#include "core/command_loop.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "platform/console.h"
#include "screen_rows.h"

namespace {

struct RowUpdateTest : ::testing::Test {
    std::string bytes;

    void SetUp() override
    {
        console_capture = &bytes;
        ASSERT_TRUE(StartTerminal("h19", 0, 0));
        terminal_ops.TermSetStandout(0);
        terminal_ops.TermSetInsertMode(0);
        ScreenInit();
        bytes.clear();
    }

    void TearDown() override { console_capture = nullptr; }

    void Put(int row, const char* text, bool standout = false)
    {
        SetOutputPosition(row, 0);
        PutString(text, standout);
    }

    // What the redisplay does with a text row: the character update, then
    // the full rewrite and the clear after it when the row changed.
    void DrawRow(int row, const char* text)
    {
        SetOutputPosition(row, 0);
        if (!UpdateRowChars(Codes(text).data(), row, 0))
            return;
        SetOutputPosition(row, 0);
        PutString(text, false);
        ClearToEndOfLine();
    }

    // Cells from the row's end to its last cell are normal blanks.
    static bool BlankAfterEnd(int row)
    {
        const RowImage& image = screen_image[row];
        for (const Cell* cell = image.end; cell < image.cells + screen_columns; cell++)
            if (cell->code != ' ' || cell->reverse)
                return false;
        return true;
    }
};

TEST_F(RowUpdateTest, ACharacterTypedMidLineIsInsertedAndNothingElseIsSent)
{
    Put(5, "abcdefgh");
    MoveTo(5, 2);
    bytes.clear();
    DrawRow(5, "abXcdefgh");
    MoveTo(5, 3);  // the cursor after the new character, as the redisplay places it
    EXPECT_EQ(bytes, "\033@X\033O");
    EXPECT_EQ(Shown(5), "abXcdefgh");
    EXPECT_FALSE(insert_mode_on);
}

TEST_F(RowUpdateTest, TooFewCharactersAfterTheInsertionAreRewrittenInstead)
{
    Put(5, "abcdef");
    MoveTo(5, 3);
    bytes.clear();
    DrawRow(5, "abcXdef");
    EXPECT_EQ(bytes, "Xdef");
    EXPECT_EQ(Shown(5), "abcXdef");
}

TEST_F(RowUpdateTest, DeletedCharactersLeaveBlanksAfterTheNewEnd)
{
    Put(5, "abcdefghijkl");
    MoveTo(0, 0);
    bytes.clear();
    DrawRow(5, "abcghijkl");
    EXPECT_EQ(bytes, "\033Y\x25\x23\033N\033N\033N");
    EXPECT_EQ(Shown(5), "abcghijkl");
    EXPECT_TRUE(BlankAfterEnd(5));

    // Characters later written there are sent.
    bytes.clear();
    DrawRow(5, "abcghijklmno");
    EXPECT_EQ(bytes, "\033Y\x25\x29" "mno");
}

TEST_F(RowUpdateTest, ReportsWhetherTheRowAlreadyShowsTheText)
{
    Put(5, "abc");
    bytes.clear();
    EXPECT_FALSE(UpdateRowChars(Codes("abc").data(), 5, 0));
    EXPECT_TRUE(UpdateRowChars(Codes("abcd").data(), 5, 0));
    EXPECT_TRUE(UpdateRowChars(Codes("ab").data(), 5, 0));
    EXPECT_EQ(bytes, "");

    // A reverse cell is not the same character in normal video.
    Put(6, "abc", true);
    EXPECT_TRUE(UpdateRowChars(Codes("abc").data(), 6, 0));
    bytes.clear();
    DrawRow(6, "abc");
    EXPECT_EQ(bytes, "\033q\033Y\x26\x20" "abc");
}

TEST_F(RowUpdateTest, InsertionAtAFullRowKeepsTheImageInStepWithTheConsole)
{
    std::string long_row = std::string(78, 'a') + "b";  // shown as 78 cells and "!"
    Put(5, long_row.c_str());
    ASSERT_EQ(screen_image[5].end - screen_image[5].cells, 79);
    MoveTo(0, 0);
    bytes.clear();
    InsertCharsAt(5, 10, 1, Codes("aaaaaaaaaaX").data());
    // The "!" that would be pushed into the last column is cleared first.
    EXPECT_EQ(bytes, "\033Y\x25\x6e\033K" "\033Y\x25\x2a\033@X\033O");
    EXPECT_TRUE(BlankAfterEnd(5));
    EXPECT_EQ(screen_image[5].cells[10].code, 'X');
    EXPECT_EQ(screen_image[5].cells[78].code, 'a');

    // A shorter row pushed over the end: whatever would pass the last
    // column is cleared, the rest moves right.
    Put(6, std::string(77, 'c').c_str());
    InsertCharsAt(6, 10, 5, Codes("ccccccccccXXXXX").data());
    EXPECT_TRUE(BlankAfterEnd(6));
    EXPECT_EQ(Shown(6), std::string(10, 'c') + "XXXXX" + std::string(64, 'c'));
}

TEST(RowUpdateFigures, CountsAndCostTests)
{
    auto cells = [](const char* text) {
        std::string s(text);
        static Cell row[16];
        for (size_t i = 0; i < 16; i++)
            row[i] = Cell{i < s.size() ? s[i] : ' ', false};
        return row;
    };
    EXPECT_EQ(CountSame(Codes("abcd").data(), cells("axcx"), 4), 2);
    EXPECT_EQ(CountRun(Codes("  abx").data(), cells("  aby"), 5), 2);  // matched leading blanks do not count
    EXPECT_EQ(CountRun(Codes("a bc").data(), cells("a bd"), 4), 3);
    EXPECT_EQ(CountRun(Codes("abc").data(), cells("xbc"), 3), 0);

    insert_mode_on = false;
    EXPECT_TRUE(InsertCharsWorthIt(4, 1));
    EXPECT_FALSE(InsertCharsWorthIt(3, 1));
    insert_mode_on = true;
    EXPECT_TRUE(InsertCharsWorthIt(2, 1));
    EXPECT_FALSE(InsertCharsWorthIt(1, 1));
    insert_mode_on = false;

    EXPECT_TRUE(DeleteCharsWorthIt(6, 3, false));
    EXPECT_FALSE(DeleteCharsWorthIt(6, 3, true));
    EXPECT_TRUE(DeleteCharsWorthIt(7, 3, true));
}

}  // namespace
