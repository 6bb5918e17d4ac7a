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
#include "tests/runner/terminal_model.h"

namespace {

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
        for (int r = 0; r < screen_lines - 1; r++) {
            std::string shown;
            for (int c = 0; c < screen_columns; c++)
                shown += screen_image[r].cells[c].ch;
            EXPECT_EQ(model.text[size_t(r)], shown) << "row " << r;
        }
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

}  // namespace
