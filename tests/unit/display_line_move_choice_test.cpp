// tests/unit/display_line_move_choice_test.cpp
// A page down whose new rows differ from the old ones in a few cells
// each: the ANSI terminal writes those cells where they are instead of
// moving lines and writing the rows again, while the H19 moves lines as
// it always has.  When the rows have nothing in common, both move lines.
// Either way the console ends up showing the image.
#include <gtest/gtest.h>

#include <string>

#include "core/commands.h"
#include "display_fixture.h"
#include "screen_rows.h"
#include "tests/runner/terminal_model.h"

namespace {

// The terminal shows every text row as the screen image holds it.
void ExpectTextRowsShown(const TerminalScreen& model)
{
    for (int r = 0; r < screen_lines - 1; r++) {
        std::string shown;
        for (int c = 0; c < screen_columns; c++)
            shown += CodeText(screen_image[r].cells[c].code);
        EXPECT_EQ(model.text[size_t(r)], shown) << "row " << r;
    }
}

class LineMoveChoiceTest : public DisplayTest {
protected:
    void Check(const char* type, bool rows_alike, bool moves_lines)
    {
        SCOPED_TRACE(std::string(type) + (rows_alike ? ", rows alike" : ", rows unlike"));
        ASSERT_TRUE(StartTerminal(type, 25, 80));
        ScreenInit();
        TerminalScreen model;
        TerminalReset(model, DialectOf(type), screen_lines, screen_columns);
        std::vector<std::string> texts;
        for (int i = 1; i <= 60; i++)
            texts.push_back(rows_alike ? "line " + std::to_string(100 + i) + " of the same text"
                                       : std::string(size_t(20 + i % 7 * 8), char('a' + i % 26)));
        SetLines(texts);
        SetWindowTop(current_window, buffer->first_line);
        Redisplay();
        TerminalFeed(model, bytes);
        bytes.clear();

        repeat_count = 1;
        NextPage();
        Redisplay();
        TerminalFeed(model, bytes);
        bool moved = type[0] == 'h' ? bytes.find("\033M") != std::string::npos
                                    : bytes.find("\033[20M") != std::string::npos;
        EXPECT_EQ(moved, moves_lines);
        ASSERT_EQ(TerminalTrouble(model), "");
        ExpectTextRowsShown(model);
    }
};

TEST_F(LineMoveChoiceTest, TheAnsiTerminalMovesLinesOnlyWhenThatSendsFewerBytes)
{
    struct {
        const char* type;
        bool        rows_alike;
        bool        moves_lines;
    } cases[] = {
        {"xterm", true, false},
        {"h19", true, true},
        {"xterm", false, true},
        {"h19", false, true},
    };
    for (const auto& c : cases) {
        bytes.clear();
        Check(c.type, c.rows_alike, c.moves_lines);
    }
}

// A line that takes over the text of its neighbour still names its old
// row: killing a whole line leaves its record holding the next line's
// text, and a line break typed at a line's start leaves the record empty
// in front of its old text.  The ANSI terminal moves the rows from that
// row on, so the text it already shows one row off is never sent again;
// only the row the move brings in is written.
class LineMoveTextTest : public DisplayTest {
protected:
    // Neighbours have no cell in common, so writing one over the other
    // sends it whole.
    static std::string Text(int number) { return std::string(30, char('a' + number % 26)); }

    void Check(bool kill, const std::string& sent, const std::string& never_sent)
    {
        ASSERT_TRUE(StartTerminal("xterm", 25, 80));
        ScreenInit();
        TerminalScreen model;
        TerminalReset(model, Dialect::Ansi, screen_lines, screen_columns);
        std::vector<std::string> texts;
        for (int i = 1; i <= 60; i++)
            texts.push_back(Text(i));
        SetLines(texts, 11);
        SetWindowTop(current_window, buffer->first_line);
        Redisplay();
        TerminalFeed(model, bytes);
        bytes.clear();

        repeat_count = 1;
        if (kill) {
            argument_given = 1;
            KillToEndOfLine();
            argument_given = 0;
        } else {
            Newline();
        }
        Redisplay();
        TerminalFeed(model, bytes);
        EXPECT_EQ(bytes.find(never_sent), std::string::npos) << bytes;
        EXPECT_NE(bytes.find(sent), std::string::npos) << bytes;
        ASSERT_EQ(TerminalTrouble(model), "");
        ExpectTextRowsShown(model);
    }
};

TEST_F(LineMoveTextTest, AWholeLineKilledMovesTheNextLineUpWithTheRows)
{
    Check(true, Text(24), Text(13));
}

TEST_F(LineMoveTextTest, ALineOpenedMovesItsTextDownWithTheRows)
{
    // The line break's new line is empty: what is sent is a blank row.
    Check(false, "\033[L", Text(12));
}

}  // namespace
