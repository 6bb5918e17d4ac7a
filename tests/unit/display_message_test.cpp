// The message line's lifetime, the mode line texts and typeout paging.
#include "display_fixture.h"

#include "core/commands.h"
#include "display/typeout.h"
#include "edit/motion.h"

namespace {

using MessageTest = DisplayTest;

TEST_F(MessageTest, MessageOutlivesItsCommandByOneCommand)
{
    SetNumberedLines(5);
    Redisplay();
    Message("hello");  // the first command posts it
    Redisplay();
    EXPECT_EQ(Shown(24), "hello");
    Redisplay();       // the second command ran; its redisplay erases it
    EXPECT_EQ(Shown(24), "");

    // A newer message or an open prompt keeps the line.
    Message("one");
    Redisplay();
    // The first post has been through one redisplay and the next would erase it; posting "two" in
    // between starts the one-command life again, which the check on row 24 shows.
    Message("two");
    Redisplay();
    EXPECT_EQ(Shown(24), "two");
    // A nonzero prompt_column marks an open question: the line survives another redisplay, and the
    // cursor leaves the window for row 24 at that column. It goes back to 0 below, or later
    // redisplays would still treat the question as open.
    prompt_column = 3;
    Redisplay();
    EXPECT_EQ(Shown(24), "two");
    EXPECT_EQ(cursor_row, 24);
    EXPECT_EQ(cursor_column, 3);
    prompt_column = 0;

    // So does an error until the command loop erases it.
    Message("");
    FormatMessage("error %d", 7);
    error_displayed = 1;
    Redisplay();
    Redisplay();
    EXPECT_EQ(Shown(24), "error 7");
}

TEST_F(MessageTest, MessagesAreCutAndIgnoredWhileSourcing)
{
    Message(std::string(150, 'm').c_str());
    EXPECT_EQ(std::string(message_text), std::string(99, 'm'));
    // A nonzero command_file stands for commands being read from a file. Message and FormatMessage
    // then both leave message_text alone, so the 99 characters of the earlier, cut message must
    // still be there.
    command_file = 5;
    Message("unseen");
    FormatMessage("%s", "unseen");
    command_file = 0;
    EXPECT_EQ(std::string(message_text), std::string(99, 'm'));
}

TEST_F(MessageTest, ModeLineTexts)
{
    struct Case {
        Modes       modes;
        bool        modified;
        const char* file;
        const char* mode_part;
        const char* tail;
    };
    // The flags map to the tags in the mode part: none set gives NORMAL, the first and seventh
    // give TE-AI, and all seven give the full list joined by hyphens.
    const Case cases[] = {
        {Modes{}, false, nullptr, "MIRL (NORMAL)   ", "Buffer: Main   [No file] "},
        {Modes{1, 0, 0, 0, 0, 0, 1}, false, nullptr, "MIRL (TE-AI)   ", "Buffer: Main   [No file] "},
        {Modes{1, 1, 1, 1, 1, 1, 1}, true, "notes.txt", "MIRL (TE-OV-C-MA-CIS-SM-AI)   ",
         "Buffer: Main   \"notes.txt\" * "},
    };
    // The split leaves two windows on one buffer, with mode lines in rows 11 and 23, so each case
    // is checked in both forms: framed by dashes above, and after four blanks at the bottom.
    SetNumberedLines(40, 20);
    SplitCurrentWindow();
    for (const Case& c : cases) {
        current_modes = c.modes;
        buffer->modified = c.modified;
        SetBufferFileName(buffer, c.file);
        Redisplay();
        std::string text = std::string(c.mode_part) + c.tail;
        std::string top = "--- " + text;
        top += std::string(78 - top.size(), '-');
        EXPECT_EQ(Shown(11), top);
        EXPECT_EQ(Shown(23), "    " + text);
        // Only the text and its four leading blanks are reverse. In the first case the text has 41
        // characters, so 45 cells are reverse and the other 35 of the 80 are normal.
        EXPECT_EQ(Video(23, 80), std::string(4 + text.size(), 'r') + std::string(76 - text.size(), '.'));
    }
    EXPECT_STREQ(ModifiedMark(buffer), "* ");
}

TEST_F(MessageTest, TypeoutPagesAtMoreAndHandsBackTheKey)
{
    SetNumberedLines(5);
    Redisplay();
    SplitCurrentWindow();  // the listing goes over the lower 11 text rows
    Redisplay();

    // Exactly a page: no pause until the closing line.
    TypeoutBegin(false);
    for (int i = 0; i < 11; i++)
        EXPECT_EQ(TypeoutLine(("entry " + std::to_string(i)).c_str()), TypeoutGoOn);
    EXPECT_EQ(Shown(12), "entry 0");
    EXPECT_EQ(Shown(22), "entry 10");
    // The listing overwrote this row, so its record must not name a buffer line; otherwise the
    // redisplay at the end could take the row as already showing its text.
    EXPECT_EQ(physical_rows[12].line, UnknownLine);
    EXPECT_EQ(Shown(24), "");
    // The keys must be queued before TypeoutEnd, which reads them. Eleven entries fill rows 12 to
    // 22, so the closing dashes have to start a new page in row 12, and both spaces are used up by
    // then.
    TypeKeys("  ");
    TypeoutEnd();
    EXPECT_EQ(Shown(12), "----------");
    EXPECT_EQ(Shown(24), "");
    EXPECT_EQ(typeahead_count, 0);

    // "x" at "--more--" ends the listing and runs as the next command.
    TypeoutBegin(false);
    for (int i = 0; i < 11; i++)
        TypeoutLine("entry");
    // The twelfth line is the one that pauses, so the key has to be waiting before that call.
    // TypeoutEnd still writes the dashes but leaves "x" queued.
    TypeKeys("x");
    EXPECT_EQ(TypeoutLine("more"), TypeoutOtherKey);
    EXPECT_EQ(Shown(24), "--more--");
    TypeoutEnd();
    EXPECT_EQ(Shown(12), "----------");
    ASSERT_EQ(typeahead_count, 1);
    EXPECT_EQ(typeahead[typeahead_next], 'x');
    // The "x" is dropped here because the next listing reads from the same queue.
    typeahead_count = 0;

    // C-G reports an abort.
    TypeoutBegin(false);
    for (int i = 0; i < 11; i++)
        TypeoutLine("entry");
    TypeKeys("\007");
    EXPECT_EQ(TypeoutLine("more"), TypeoutAborted);
    typeahead_count = 0;

    // The next redisplay repaints the rows the listing used.
    Redisplay();
    // The buffer has five lines, so the lower window shows them in rows 12 to 16. Rows 17 and 22
    // lie past its end and must lose their old entries.
    EXPECT_EQ(Shown(12), "line 1");
    EXPECT_EQ(Shown(17), "");
    EXPECT_EQ(Shown(22), "");
    EXPECT_EQ(Shown(23), "    MIRL (NORMAL)   Buffer: Main   [No file] ");
}

TEST_F(MessageTest, ClearRowsForgetsWhatTheRowsShowed)
{
    SetNumberedLines(30);
    Redisplay();
    ClearRows(0, 23);
    EXPECT_EQ(Shown(0), "");
    // A cleared row records nullptr, unlike a listing's row, which records UnknownLine. The buffer
    // did not change, so the text returns below only because this record was reset.
    EXPECT_EQ(physical_rows[0].line, nullptr);
    Redisplay();
    EXPECT_EQ(Shown(0), "line 1");
    EXPECT_EQ(Video(23, 4), "rrrr");
}

}  // namespace

namespace {

TEST_F(MessageTest, TypeoutIntoABufferShowsItInAnotherWindow)
{
    SetNumberedLines(5, 2);
    Window* start = current_window;
    TypeoutToBuffer("Buffer list", false);
    EXPECT_EQ(CountWindows(), 2);
    EXPECT_STREQ(current_buffer->name, "Buffer list");
    EXPECT_EQ(TypeoutLine("first"), TypeoutGoOn);
    EXPECT_EQ(TypeoutLine("second"), TypeoutGoOn);
    // The list buffer is current only until TypeoutEnd, which goes back to the starting window and
    // buffer, so its pointer is kept now for the checks that follow.
    Buffer* list = current_buffer;
    TypeoutEnd();
    EXPECT_EQ(current_window, start);
    EXPECT_EQ(current_buffer, buffer);
    EXPECT_EQ(buffer->point_line, LineAt(2));
    EXPECT_FALSE(list->modified);
    std::string scratch;
    EXPECT_EQ(GetLineText(list->first_line, scratch), "first");
    EXPECT_EQ(GetLineText(list->first_line->next, scratch), "second");
}

// The screen may be any size the ANSI driver reports.
TEST_F(MessageTest, WindowsAndModeLinesFollowTheScreenSize)
{
    StartTerminal("ansi", 40, 120);
    ScreenInit();
    // The window's height is set by hand to all rows but the message line's. The split then
    // divides 39 rows into 20 and 19, each counting its own mode line: rows 0 to 19 and 20 to 38.
    first_window->height = screen_lines - 1;
    SetNumberedLines(100, 50);
    SplitCurrentWindow();
    EXPECT_EQ(first_window->height, 20);
    EXPECT_EQ(current_window->height, 19);
    Redisplay();
    std::string top = "--- MIRL (NORMAL)   Buffer: Main   [No file] ";
    EXPECT_EQ(Shown(19), top + std::string(118 - top.size(), '-'));
    EXPECT_EQ(Shown(38), "    " + top.substr(4));
    EXPECT_EQ(cursor_row, 20 + 9);

    std::string long_line(300, 'y');
    SetLineText(LineAt(41), long_line.c_str());  // the upper window's top line
    SetLineChanged(LineAt(41));
    Redisplay();
    // Two columns fewer than the screen's 120 hold text, the "!" takes column 118, and column 119
    // stays blank.
    EXPECT_EQ(Shown(0), std::string(118, 'y') + "!");
    Message("on the last row");
    Redisplay();
    EXPECT_EQ(Shown(39), "on the last row");
}

}  // namespace
