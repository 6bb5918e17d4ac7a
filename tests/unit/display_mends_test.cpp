// Display faults that once showed a wrong screen or wrote out of bounds:
// the cursor after a character insertion, the row formatting at the last
// column, and the cursor of a question longer than the message line.
// Each runs on both drivers where the driver matters.
#include "display_fixture.h"

#include <algorithm>
#include <cstring>
#include <random>

#include "core/commands.h"
#include "display/columns.h"
#include "display/row_update.h"
#include "display/terminal_driver.h"
#include "display/typeout.h"
#include "edit/motion.h"
#include "screen_rows.h"

namespace {

class DisplayMendsTest : public DisplayTest {
protected:
    static void ResizeWindowsToScreen() { current_window->height = screen_lines - 1; }
};

const char* const terminal_types[] = {"h19", "xterm"};

// After every update the console cursor is where both records say: the
// screen layer's and the driver's, which counts every byte it sends.
// Each step is the point line's text and the point after a burst of keys.
TEST_F(DisplayMendsTest, CursorRecordsAgreeAfterCharactersInsertedInFrontOfTheSameOnes)
{
    struct Step {
        const char* text;
        int         point;
    };
    struct Scenario {
        const char*       name;
        std::vector<Step> steps;
    };
    const Scenario scenarios[] = {
        // x DEL a b c at the start of "alpha", one key at a time.
        {"x DEL a b c", {{"xalpha", 1}, {"alpha", 0}, {"aalpha", 1}, {"abalpha", 2}, {"abcalpha", 3}}},
        // "mn C-B C-B" in one burst, then Z.
        {"mn C-B C-B Z", {{"xalpha", 1}, {"alpha", 0}, {"mnalpha", 0}, {"Zmnalpha", 1}, {"Zmnalpha", 0}}},
        // Two characters equal to the next ones typed together.
        {"al", {{"alalpha", 2}, {"alalalpha", 4}}},
    };
    for (const char* type : terminal_types) {
        for (const Scenario& scenario : scenarios) {
            UseTerminal(type, 25, 80, {"alpha", "second"});
            for (const Step& step : scenario.steps) {
                Edit(step.text, step.point);
                Redisplay();
                SCOPED_TRACE(std::string(type) + ", " + scenario.name + ", at \"" + step.text + "\"");
                EXPECT_EQ(Shown(0), step.text);
                EXPECT_EQ(cursor_row, 0);
                EXPECT_EQ(cursor_column, step.point);
                EXPECT_EQ(term_state.row, cursor_row);
                EXPECT_EQ(term_state.column, cursor_column);
            }
        }
    }
}

// The same agreement over many edits of a line, from a fixed seed: runs
// of characters typed or deleted at a random point, often the same
// characters as those next to them, each run redisplayed once.
TEST_F(DisplayMendsTest, CursorRecordsAgreeOverRandomEditsOfALine)
{
    for (const char* type : terminal_types) {
        UseTerminal(type, 25, 80, {"abcabcabc", "second"});
        std::mt19937 random(9);
        std::string text = "abcabcabc";
        int point = 0;
        for (int step = 0; step < 400; step++) {
            int run = static_cast<int>(random() % 4) + 1;
            point = static_cast<int>(random() % (text.size() + 1));
            int length = static_cast<int>(text.size());
            if (random() % 3 == 0 && length > 0) {
                point = std::min(point, length - 1);
                text.erase(static_cast<size_t>(point), static_cast<size_t>(std::min(run, length - point)));
            } else if (text.size() < 60) {
                static const char letters[] = "abc ";
                for (int k = 0; k < run; k++)
                    text.insert(text.begin() + point++, letters[random() % 4]);
            }
            Edit(text, point);
            Redisplay();
            SCOPED_TRACE(std::string(type) + ", step " + std::to_string(step) + ": \"" + text + "\"");
            ASSERT_EQ(Shown(0), text);
            ASSERT_EQ(cursor_column, point);
            ASSERT_EQ(term_state.row, cursor_row);
            ASSERT_EQ(term_state.column, cursor_column);
        }
    }
}

// What is written after an insertion, where the cursor already stands,
// replaces the cells there instead of being inserted in front of them.
TEST_F(DisplayMendsTest, WriteWhereAnInsertionLeftTheCursorOverwrites)
{
    UseTerminal("h19", 25, 80, {"alpha"});
    SetOutputPosition(5, 0);
    PutString("abcdefgh", false);
    InsertCharsAt(5, 2, 1, Codes("abXcdefgh").data());
    EXPECT_EQ(cursor_column, 3);
    EXPECT_EQ(term_state.column, 3);
    bytes.clear();
    SetOutputPosition(5, 3);
    PutChar('Y');
    EXPECT_EQ(bytes, "Y");  // no ESC @ around it
    EXPECT_FALSE(insert_mode_on);
    EXPECT_EQ(Shown(5), "abXYdefgh");
}

// A row never gets more than screen_columns cells, whatever the last
// character before the last column is; the cell in the last column is
// "!" when the text goes on.  The bytes after the row stay untouched.
TEST_F(DisplayMendsTest, FormatRowStaysWithinTheRow)
{
    for (int width : {80, 20}) {
        UseTerminal(width == 80 ? "h19" : "xterm", 25, width, {"alpha"});
        std::string run(static_cast<size_t>(width - 1), 'a');
        std::string carets;
        for (int k = 0; k < (width - 2) / 2; k++)
            carets += "^A";
        struct Case {
            std::string source;
            int         shift;
            std::string cells;
        };
        const Case cases[] = {
            {run + "\001", 0, run + "!"},
            {run + "\001\001", 0, run + "!"},
            {run + "\t" + "zz", 0, run + "!"},
            {run + "\310", 0, run + "!"},
            {run + "\177", 0, run + "!"},
            {"b" + std::string(50, '\001'), 0, "b" + carets + "!"},
            {std::string(60, '\001'), 1, "A" + carets + "!"},
            {"xx" + run + "\001", 2, run + "!"},
            {run, 0, run},
        };
        for (const Case& c : cases) {
            constexpr int guard = 8;
            std::vector<CellCode> row(static_cast<size_t>(width) + 1 + guard, '\x7f');
            FormatRow(c.shift, c.source.c_str(), row.data());
            SCOPED_TRACE("width " + std::to_string(width) + ", shift " + std::to_string(c.shift) + ", source of " +
                         std::to_string(c.source.size()));
            EXPECT_EQ(CodesText(row.data()), c.cells);
            for (size_t k = static_cast<size_t>(width) + 1; k < row.size(); k++)
                EXPECT_EQ(row[k], '\x7f') << "byte " << k << " written";
        }
    }
}

// Every address the H19 driver sends: the row and column bytes of each
// ESC Y in the bytes.
std::vector<int> AddressBytes(const std::string& bytes)
{
    std::vector<int> found;
    for (size_t k = 0; k + 3 < bytes.size(); k++)
        if (bytes[k] == '\033' && bytes[k + 1] == 'Y') {
            found.push_back(static_cast<unsigned char>(bytes[k + 2]));
            found.push_back(static_cast<unsigned char>(bytes[k + 3]));
        }
    return found;
}

// A question whose answer runs past the message line: the cursor stays in
// the last column the text uses (the continuation mark's), whether the
// answer grows a key at a time or jumps, on both drivers and sizes.
TEST_F(DisplayMendsTest, PromptCursorStaysInTheLastColumnTheTextUses)
{
    struct Size {
        const char* type;
        int         columns;
    };
    const Size sizes[] = {{"h19", 80}, {"xterm", 80}, {"xterm", 30}};
    const std::string prompt = ": find-file ";
    for (const Size& size : sizes) {
        UseTerminal(size.type, 25, size.columns, {"alpha"});
        for (int answer : {0, 30, 64, 65, 66, 67, 68, 69, 70, 71, 90, 120, 131, 66, 10, 131, 0}) {
            std::string text = prompt + std::string(static_cast<size_t>(answer), 'a');
            Message(text.c_str());
            prompt_column = static_cast<int16_t>(text.size());
            Redisplay();
            int wanted = std::min(StringColumn(message_text, prompt_column), screen_columns - 2);
            SCOPED_TRACE(std::string(size.type) + " " + std::to_string(size.columns) + ", answer of " +
                         std::to_string(answer));
            EXPECT_EQ(cursor_row, screen_lines - 1);
            EXPECT_EQ(cursor_column, wanted);
            EXPECT_EQ(term_state.row, cursor_row);
            EXPECT_EQ(term_state.column, cursor_column);
            if (size.type[0] == 'h') {
                for (int byte : AddressBytes(bytes))
                    EXPECT_LT(byte, 127);
            }
            bytes.clear();
        }
        prompt_column = 0;
    }
}

// The H19 driver's own record never leaves the screen: a move past the
// last column goes to it, and after a character written in the last
// column of a window row (where the console may wrap) the next move is
// an absolute one.  The 25th line keeps its cursor in the last column.
TEST_F(DisplayMendsTest, H19DriverRecordsNoColumnOffTheScreen)
{
    UseTerminal("h19", 25, 80, {"alpha"});
    terminal_ops.TermMoveCursor(24, 0);
    bytes.clear();
    terminal_ops.TermMoveCursor(24, 120);
    EXPECT_EQ(bytes, "\033Y8o");  // column 79
    EXPECT_EQ(term_state.column, 79);
    terminal_ops.TermMoveCursor(24, 200);
    EXPECT_EQ(bytes, "\033Y8o");

    terminal_ops.TermMoveCursor(5, 77);
    terminal_ops.TermWriteRange("abcd", "abcd" + 3);
    EXPECT_LE(term_state.column, 79);
    bytes.clear();
    terminal_ops.TermMoveCursor(5, 70);
    EXPECT_EQ(bytes, "\033Y%f");

    terminal_ops.TermMoveCursor(24, 78);
    terminal_ops.TermWriteRange("xy", "xy" + 1);
    EXPECT_EQ(term_state.row, 24);
    EXPECT_EQ(term_state.column, 79);
    bytes.clear();
    terminal_ops.TermMoveCursor(24, 78);
    EXPECT_EQ(bytes, "\b");
}

// C-L handed back by a listing arrives as input already waiting: the
// window's rows are cleared all the same, and the next redisplay shows
// the buffer and nothing of the listing below its end.
TEST_F(DisplayMendsTest, RedrawRightAfterAListingShowsOnlyTheBuffer)
{
    for (const char* type : terminal_types) {
        UseTerminal(type, 25, 80, {"one", "two"});
        TypeoutBegin(false);
        for (const char* text : {"first listed", "second listed", "third listed", "fourth listed"})
            TypeoutLine(text);
        argument_given = 0;
        input_waiting = 1;
        RedrawDisplay();
        input_waiting = 0;
        Redisplay();
        SCOPED_TRACE(type);
        EXPECT_EQ(Shown(0), "one");
        EXPECT_EQ(Shown(1), "two");
        EXPECT_EQ(Shown(2), "");
        EXPECT_EQ(Shown(3), "");
        EXPECT_EQ(Shown(23), "    MIRL (NORMAL)   Buffer: Main   [No file] ");
    }
}

}  // namespace
