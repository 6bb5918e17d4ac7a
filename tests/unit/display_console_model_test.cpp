// The screen image must always agree with what the console shows.  The
// terminal model of the end-to-end runner, which the key fuzzer uses
// too, reads the bytes the drivers send in the H19's dialect or the
// ECMA-48 terminal's; after each of many drawing operations, chosen at
// random from a fixed seed, the model's screen is compared cell by cell,
// reverse video included, with the image.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "display/terminal_driver.h"
#include "extended/variables.h"
#include "platform/console.h"
#include "display/redisplay.h"
#include "screen_rows.h"
#include "utf8_profile.h"
#include "tests/runner/terminal_model.h"

namespace {

TerminalScreen Model(const char* type, int lines, int columns)
{
    TerminalScreen model;
    TerminalReset(model, DialectOf(type), lines, columns);
    return model;
}

std::string RandomText(std::mt19937& random)
{
    static const char pool[] = "abcdefgh      xyz\t\001\177\200\301\377";
    // With the UTF-8 profile: accents, wide characters, emoji and marks
    // among the bytes, and the bytes that make no character.
    static const char* const characters[] = {"a", "b", " ", " ", "\t", "\xc3\xa9", "\xe6\x97\xa5", "\xe8\xaa\x9e",
                                             "\xf0\x9f\x98\x80", "\xcc\x81", "\xff", "\xc2\x85", "\001"};
    std::string text;
    int length = std::uniform_int_distribution<int>(0, 90)(random);
    for (int k = 0; k < length; k++) {
        if (utf8_text)
            text += characters[std::uniform_int_distribution<int>(0, std::size(characters) - 1)(random)];
        else
            text += pool[std::uniform_int_distribution<int>(0, sizeof pool - 2)(random)];
    }
    return text;
}

// What the row's cells show, as the text row the redisplay would pass.
std::string RowText(int row)
{
    std::string text;
    for (const Cell* cell = screen_image[row].cells; cell < screen_image[row].end; cell++)
        text += CodeText(cell->code);
    return text;
}

void CompareWithImage(const TerminalScreen& model, int step, const char* operation)
{
    ASSERT_EQ(TerminalTrouble(model), "") << "step " << step << " " << operation;
    for (int r = 0; r < model.rows; r++)
        for (int c = 0; c < model.columns; c++) {
            const Cell& cell = screen_image[r].cells[c];
            const std::string& shown = model.cells[size_t(r)][size_t(c)];
            bool shown_reverse = model.reverse[r][c] == '#';
            ASSERT_TRUE(CodeText(cell.code) == shown && cell.reverse == shown_reverse)
                << "step " << step << " " << operation << ": row " << r << " column " << c << " image '"
                << CodeText(cell.code) << "'" << (cell.reverse ? "r" : "") << " console '" << shown << "'"
                << (shown_reverse ? "r" : "");
        }
}

void RunScenario(const char* type, int lines, int columns)
{
    std::string bytes;
    console_capture = &bytes;
    internal_tabstop = 4;
    input_waiting = 0;
    ASSERT_TRUE(StartTerminal(type, lines, columns));
    terminal_ops.TermSetStandout(0);
    terminal_ops.TermSetInsertMode(0);
    ScreenInit();
    TerminalScreen model = Model(type, screen_lines, screen_columns);
    TerminalFeed(model, bytes);
    bytes.clear();

    std::mt19937 random(1234);
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    int text_rows = screen_lines - 1;
    for (int step = 0; step < 2000; step++) {
        const char* operation = "";
        int choice = pick(0, 99);
        if (choice < 35) {
            operation = "PutString";
            int row = pick(0, screen_lines - 1);
            std::string text = RandomText(random);
            SetOutputPosition(row, pick(0, 10));
            PutString(text.c_str(), pick(0, 3) == 0);
            if (pick(0, 1))
                ClearToEndOfLine();
        } else if (choice < 70) {
            // A row redrawn with characters inserted or deleted somewhere,
            // the way the redisplay draws it.
            operation = "row update";
            int row = pick(0, text_rows - 1);
            std::string text = RowText(row);
            int at = pick(0, static_cast<int>(text.size()));
            if (utf8_text && pick(0, 2) == 0)
                text.insert(static_cast<size_t>(at), RandomText(random).substr(0, 12));
            else if (pick(0, 1))
                text.insert(static_cast<size_t>(at), std::string(static_cast<size_t>(pick(1, 4)), "XYZ "[pick(0, 3)]));
            else
                text.erase(static_cast<size_t>(at), static_cast<size_t>(pick(1, 4)));
            if (text.size() > static_cast<size_t>(screen_columns - 2))
                text.resize(static_cast<size_t>(screen_columns - 2));
            if (pick(0, 2) == 0)
                MoveTo(row, std::min(at, screen_columns - 1));  // the cursor at the point, as after typing
            SetOutputPosition(row, 0);
            if (utf8_text) {
                // The row's cells as the redisplay makes them from a text.
                std::vector<CellCode> cells(static_cast<size_t>(screen_columns) + 1);
                FormatRow(0, text.c_str(), cells.data());
                if (UpdateRowChars(cells.data(), row, 0)) {
                    SetOutputPosition(row, 0);
                    PutCells(cells.data());
                    ClearToEndOfLine();
                }
            } else if (UpdateRowChars(Codes(text).data(), row, 0)) {
                SetOutputPosition(row, 0);
                PutString(text.c_str(), false);
                ClearToEndOfLine();
            }
        } else if (choice < 85) {
            operation = "scroll";
            int top = pick(0, text_rows - 2);
            int bottom = pick(top + 1, text_rows - 1);
            int count = pick(1, bottom - top);
            if (pick(0, 1))
                ScreenInsertLines(count, top, bottom);
            else
                ScreenDeleteLines(count, top, bottom);
        } else if (choice < 97) {
            operation = "clear to end of line";
            SetOutputPosition(pick(0, screen_lines - 1), pick(0, screen_columns - 1));
            ClearToEndOfLine();
        } else {
            operation = "clear screen";
            ClearScreen();
        }
        TerminalFeed(model, bytes);
        bytes.clear();
        CompareWithImage(model, step, operation);
        if (::testing::Test::HasFatalFailure())
            break;
    }
    console_capture = nullptr;
}

TEST(ConsoleModel, H19ShowsWhatTheImageHolds)
{
    RunScenario("h19", 0, 0);
}

TEST(ConsoleModel, AnsiShowsWhatTheImageHolds)
{
    RunScenario("xterm", 25, 80);
}

TEST(ConsoleModel, AnsiShowsWhatTheImageHoldsOnAnotherSize)
{
    RunScenario("screen", 40, 132);
}

TEST(ConsoleModel, AnsiShowsWhatTheImageHoldsOfUtf8Characters)
{
    Utf8Profile profile;
    RunScenario("xterm", 25, 80);
    RunScenario("xterm", 10, 40);
}

}  // namespace

// ---------------------------------------------------------------------
// At 80 by 25 the two drivers must show the same screen: one editing
// session, redisplayed through each driver in turn, is fed to each
// console's model and the two screens are compared after every step.

#include "core/commands.h"
#include "display/typeout.h"
#include "display_fixture.h"
#include "edit/motion.h"

namespace {

struct Shot {
    std::vector<std::string> rows;  // characters, then 'r' or '.' per cell
    int row, column;
    std::string fault;
};

class BothDrivers : public DisplayTest {
protected:
    Shot Take(TerminalScreen& model)
    {
        TerminalFeed(model, bytes);
        bytes.clear();
        Shot shot{{}, model.row, model.column, TerminalTrouble(model)};
        for (int r = 0; r < model.rows; r++) {
            std::string video;
            for (char mark : model.reverse[size_t(r)])
                video += mark == '#' ? 'r' : '.';
            shot.rows.push_back(model.text[size_t(r)] + "|" + video);
        }
        return shot;
    }

    // The same session from a fresh screen and a fresh "Main".
    std::vector<Shot> Session(const char* type)
    {
        std::vector<Shot> shots;
        // The driver believes what the fresh model shows: normal video,
        // no insertion, whatever the session or test before left.
        term_state = TerminalState{};
        EXPECT_TRUE(StartTerminal(type, 25, 80));
        ScreenInit();
        TerminalScreen model = Model(type, screen_lines, screen_columns);
        while (current_window->next != current_window)
            DeleteWindow(current_window->next);
        current_window->shift = 0;
        InitBufferText(buffer);
        std::vector<std::string> texts;
        for (int i = 1; i <= 60; i++)
            texts.push_back(i == 45 ? std::string(200, 'w') + "end" : "line " + std::to_string(i));
        SetLines(texts);
        Settle();
        argument_given = 0;
        auto step = [&](auto change) {
            change();
            Redisplay();
            shots.push_back(Take(model));
        };

        step([] {});  // the first screen
        step([&] {    // a character typed mid-line
            MovePointToLine(3, 3);
            Redisplay();
            std::string text = std::string(line_buffer).insert(3, "X");
            SetWorkingLine(text);
            SetLineChanged(buffer->point_line);
            buffer->point_index = 4;
        });
        step([&] {  // a line deleted mid-window
            Line* before = LineAt(8);
            Line* gone = before->next;
            NoteLinesDeleted(before, gone);
            before->next = gone->next;
            gone->next->previous = before;
            FreeLine(gone);
        });
        step([] { Message("a message"); });
        step([] { SplitCurrentWindow(); });
        step([] { NextPage(); });
        step([&] { MovePointToLine(43, 100); });  // the long line, shifted
        step([] { PreviousWindow(); });
        step([] { DeleteOtherWindows(); });
        step([&] {  // typeout over the window, then its rows repainted
            TypeoutBegin(false);
            for (const char* text : {"first listed", "second listed", "third listed"})
                TypeoutLine(text);
            shots.push_back(Take(model));
        });
        step([] { ClearAndRedraw(); });
        return shots;
    }
};

TEST_F(BothDrivers, ShowTheSameScreenAt80By25)
{
    std::vector<Shot> h19 = Session("h19");
    std::vector<Shot> ansi = Session("xterm");
    ASSERT_EQ(h19.size(), ansi.size());
    for (size_t k = 0; k < h19.size(); k++) {
        EXPECT_EQ(h19[k].fault, "") << "step " << k;
        EXPECT_EQ(ansi[k].fault, "") << "step " << k;
        EXPECT_EQ(h19[k].rows, ansi[k].rows) << "step " << k;
        EXPECT_EQ(h19[k].row, ansi[k].row) << "step " << k;
        EXPECT_EQ(h19[k].column, ansi[k].column) << "step " << k;
    }
    // The session did show what it meant to.
    EXPECT_EQ(h19[0].rows[23].substr(0, 17), "    MIRL (NORMAL)");
    EXPECT_EQ(h19[6].rows[12 + 5].substr(0, 3), "www");
    EXPECT_EQ(h19[9].rows[1].substr(0, 13), "second listed");
}

}  // namespace
