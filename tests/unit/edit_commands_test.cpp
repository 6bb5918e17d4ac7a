// tests/unit/edit_commands_test.cpp
// Editing figures a key script cannot show: how many bytes typing puts
// into the swap file, where marks end up, what the kill ring holds, the
// modified flag, and the commands only reachable through modes and
// named commands.
#include "tests/unit/edit_fixture.h"

#include "extended/macros.h"
#include "extended/variables.h"
#include "platform/memory.h"
#include "text/scope.h"

namespace {

using Editing = EditTest;

TEST_F(Editing, TypingStoresALineOnlyWhenThePointLeavesIt)
{
    Load({""});
    SwapAddress start = swap_next;
    Type(std::string(50, 'k'));
    EXPECT_EQ(swap_next, start);  // typing touches line_buffer alone

    // The break stores the finished line (51 bytes: 56) and one shared
    // empty text for the new line (8): 16 units of 4 bytes.
    Type("\r");
    EXPECT_EQ(swap_next, start + 16);
    Type("0123456789");
    EXPECT_EQ(swap_next, start + 16);
    Run(PreviousLine);  // leaving the line writes it back: 11 bytes, 16
    EXPECT_EQ(swap_next, start + 20);
    Run(NextLine);      // nothing changed: nothing stored
    Run(PreviousLine);
    EXPECT_EQ(swap_next, start + 20);
    EXPECT_EQ(Text(), std::string(50, 'k') + "\n0123456789");
}

TEST_F(Editing, KillAndYankRewriteOnlyTheEndLines)
{
    // Whatever the number of lines, a region kill stores its two end
    // pieces ("1234", 8 bytes each) and yank the first and last line of
    // what it inserts (16 bytes each): whole lines move or share their
    // stored texts.  Swap addresses count 4 bytes.
    for (int count : {3, 300}) {
        SCOPED_TRACE(count);
        std::vector<std::string> lines(static_cast<size_t>(count), std::string(40, 'w'));
        lines.front() = "head1234";
        lines.back() = "1234tail";
        Load(lines);
        SetPoint(1, 4);
        PushMarkAtPoint();
        SetPoint(count, 4);
        SwapAddress before = swap_next;
        Run(DeleteToKillbuffer);
        EXPECT_EQ(swap_next, before + 4);
        EXPECT_EQ(Text(), "headtail");
        before = swap_next;
        Run(Yank);
        // The joined line is written back first, then "head1234" and "1234tail".
        EXPECT_EQ(swap_next, before + 4 + 4 + 4);
        EXPECT_EQ(LineNumber(buffer.last_line), count);
        TearDown();
        SetUp();
    }
}

TEST_F(Editing, NewlineAtALineStartLeavesMarksWithTheirLine)
{
    Load({"first", "second"});
    Line* second = LineAt(2);
    Mark* at_start = NewMark(&buffer, second, 0);
    Mark* inside = NewMark(&buffer, second, 3);
    SetPoint(2, 0);
    Run(InsertNewline, 2);
    EXPECT_EQ(Text(), "first\n\n\nsecond");
    EXPECT_EQ(buffer.point_line, second);
    EXPECT_EQ(buffer.point_index, 0);
    EXPECT_EQ(at_start->line, second);
    EXPECT_EQ(at_start->index, 0);
    EXPECT_EQ(inside->line, second);
    EXPECT_EQ(inside->index, 3);

    // On the first line there is no line above: it splits there, and a
    // mark at the break stays in front of it.
    Line* first = LineAt(1);
    Mark* on_first = NewMark(&buffer, first, 0);
    Mark* after = NewMark(&buffer, first, 2);
    SetPoint(1, 0);
    Run(InsertNewline);
    EXPECT_EQ(Text(), "\nfirst\n\n\nsecond");
    EXPECT_EQ(MarkAt(on_first), "1:0");
    EXPECT_EQ(MarkAt(after), "2:2");
    EXPECT_EQ(Point(), "2:0");
}

TEST_F(Editing, KillRingHoldsTenEntriesAndMergesConsecutiveKills)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= 11; ++i)
        lines.push_back("k" + std::to_string(i));
    Load(lines);
    for (int i = 1; i <= 11; ++i) {
        SetPoint(i, 0);
        last_command_kind = KindOther;
        Run(KillToEndOfLine);
    }
    for (int back = 0; back < kill_ring_size; ++back) {
        int slot = (kill_index + kill_ring_size - back) % kill_ring_size;
        EXPECT_EQ(EntryText(kill_ring[slot]), "k" + std::to_string(11 - back));
    }

    // Three kills in a row make one entry of the text in order.
    Load({"one two", "three"});
    last_command_kind = KindOther;
    SetPoint(1, 4);
    Run(KillToEndOfLine);
    Run(KillToEndOfLine);
    Run(DeleteNextWord);
    EXPECT_EQ(EntryText(kill_ring[kill_index]), "two\nthree");
    EXPECT_EQ(Text(), "one ");
}

TEST_F(Editing, YankPopWalksBackAndWraps)
{
    Load({"a", "b", "c", ""});
    for (int i = 1; i <= 3; ++i) {
        SetPoint(i, 0);
        last_command_kind = KindOther;
        Run(KillToEndOfLine);
    }
    SetPoint(4, 0);
    Run(Yank, 5, true);  // an argument still pushes the mark at the start
    EXPECT_EQ(Text(), "\n\n\nc");
    Mark* mark = CurrentMark();
    EXPECT_EQ(MarkAt(mark), "4:0");
    const char* expected[] = {"b", "a", "c", "b"};
    for (const char* text : expected) {
        Run(YankPop);
        EXPECT_EQ(Text(), std::string("\n\n\n") + text);
        EXPECT_EQ(MarkAt(mark), "4:0");
        EXPECT_EQ(Point(), "4:1");
    }
    Run(EndOfLine);
    EXPECT_EQ(Run(YankPop), UnwindError);
    EXPECT_STREQ(message_text, "Yank something first!");
}

TEST_F(Editing, CopyRegionLeavesTheModifiedFlagAsItWas)
{
    for (uint8_t flag : {uint8_t(0), uint8_t(1)}) {
        SCOPED_TRACE(int(flag));
        Load({"alpha", "beta"});
        buffer.modified = flag;
        PushMarkAtPoint();
        SetPoint(2, 2);
        Run(CopyRegion);
        EXPECT_EQ(buffer.modified, flag);
        EXPECT_EQ(EntryText(kill_ring[kill_index]), "alpha\nbe");
        EXPECT_EQ(Text(), "alpha\nbeta");
        TearDown();
        SetUp();
    }
}

// Copying marks the buffer modified on the way; a copy that runs out of
// line records part-way has changed no text, so the flag is put back.
TEST_F(Editing, CopyRegionCutShortLeavesTheModifiedFlagAsItWas)
{
    Load({"alpha", "beta", "gamma", "delta"});
    PushMarkAtPoint();
    SetPoint(4, 2);
    // One free record is left, for the entry: the copied lines find none.
    std::vector<Line*> taken;
    while (free_lines != nullptr && free_lines->next != nullptr)
        taken.push_back(AllocateLine());
    {
        Restore no_more(allocation_failure_countdown, 0);
        EXPECT_EQ(Run(CopyRegion), UnwindError);
    }
    EXPECT_STREQ(message_text, "out of lines");
    EXPECT_EQ(buffer.modified, 0);
    EXPECT_EQ(Text(), "alpha\nbeta\ngamma\ndelta");
    for (Line* line : taken)
        FreeLine(line);
}

// The complaints the bell alone makes leave the message line to the
// message before them; next-line and previous-line write an empty one.
TEST_F(Editing, AbortsWithoutAMessageLeaveTheMessageAsItIs)
{
    struct Case {
        const char*   what;
        CommandRoutine command;
        const char*   message;
    } cases[] = {
        {"kill-to-end-of-line at the end", KillToEndOfLine, "kept"},
        {"copy-region, mark at point", CopyRegion, "kept"},
        {"delete-to-killbuffer, mark at point", DeleteToKillbuffer, "kept"},
        {"next-line on the last line", NextLine, ""},
        {"previous-line on the first line", PreviousLine, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({"only"});
        Run(EndOfLine);
        PushMarkAtPoint();
        std::strcpy(message_text, "kept");
        int code = -1;
        try {
            c.command();
        } catch (const CommandUnwind& unwind) {
            code = unwind.code;
        }
        EXPECT_EQ(code, UnwindError);
        EXPECT_STREQ(message_text, c.message);
        EXPECT_EQ(Text(), "only");
    }
}

TEST_F(Editing, ComparePositionsGivesOrderAndLineDistance)
{
    Load({"1", "2", "3", "4", "5"});
    Line* detached = AllocateLine();
    detached->previous = detached->next = nullptr;
    SetLineText(detached, "x");
    struct Case {
        Line*   line1;
        int     index1;
        Line*   line2;
        int     index2;
        int     order;
        int32_t distance;
    } cases[] = {
        {LineAt(2), 3, LineAt(5), 0, 1, 3},
        {LineAt(5), 0, LineAt(2), 3, 0, 3},
        {LineAt(3), 1, LineAt(3), 2, 1, 0},
        {LineAt(3), 2, LineAt(3), 2, 0, 0},
        {LineAt(1), 0, detached, 0, -1, 0},
        {detached, 0, LineAt(3), 0, -1, 0},
        {LineAt(1), 4, LineAt(5), 0, 1, 4},
        {LineAt(5), 0, LineAt(1), 0, 0, 4},
        {LineAt(4), 0, LineAt(1), 0, 0, 3},
    };
    for (const Case& c : cases) {
        int32_t distance = -7;
        EXPECT_EQ(ComparePositions(c.line1, c.index1, c.line2, c.index2, &distance), c.order);
        EXPECT_EQ(distance, c.distance);
    }
    FreeLine(detached);
}

TEST_F(Editing, IndexForColumnFollowsTheColumnRule)
{
    // With tab stops of 8, columns: tab 0-7, a 8, b 9, ^A 10-11, c 12.
    Restore keep(internal_tabstop, 8);
    Load({"\tab\x01" "c"});
    struct Case {
        int column;
        int index;
    } cases[] = {{0, 0}, {1, 1}, {7, 1}, {8, 1}, {9, 2}, {10, 3}, {11, 4}, {12, 4}, {13, 5}, {99, 5}};
    for (const Case& c : cases)
        EXPECT_EQ(IndexForColumn(LineAt(1), c.column), c.index) << c.column;

    internal_tabstop = 4;
    EXPECT_EQ(IndexForColumn(LineAt(1), 2), 1);  // after the tab, column 4
}

TEST_F(Editing, CountsOfZeroOrBelowChangeNothing)
{
    CommandRoutine commands[] = {ForwardChar, BackwardChar, ForwardWord, BackwardWord,
                                 DeleteNextChar, DeletePreviousChar, SelfInsert, Newline,
                                 NewlineAndBackup, ReplaceChar};
    for (int32_t count : {0, -1, -2147483647 - 1}) {
        for (CommandRoutine command : commands) {
            Load({"one two", "three"});
            SetPoint(1, 4);
            last_key = 'x';
            Run(command, count, true);
            EXPECT_EQ(Text(), "one two\nthree");
            EXPECT_EQ(Point(), "1:4");
            EXPECT_EQ(buffer.modified, 0);
        }
    }
    // The line commands go nowhere; the window commands stay in the window.
    Run(NextLine, -3, true);
    EXPECT_EQ(Point(), "1:4");
    Run(GotoLine, -3, true);
    EXPECT_EQ(Point(), "1:0");
    Run(EndOfWindow, 0, true);
    EXPECT_EQ(Point(), "2:0");
}

TEST_F(Editing, DeleteWhiteSpaceTakesOnlyBlanksWhateverTheCount)
{
    Load({"a \t b"});
    SetPoint(1, 2);
    Run(DeleteWhiteSpace, 3, true);
    EXPECT_EQ(Text(), "ab");
    EXPECT_EQ(Point(), "1:1");
}

TEST_F(Editing, ReplaceCharOverwritesThenInserts)
{
    Load({"abc"});
    SetPoint(1, 1);
    last_key = 'X';
    Run(ReplaceChar, 3);
    EXPECT_EQ(Text(), "aXXX");
    EXPECT_EQ(Point(), "1:4");
}

int QuotedKey()
{
    return 1;  // C-A
}

TEST_F(Editing, QuotedAndOctalCharacters)
{
    Load({""});
    {
        Restore keep(key_source, QuotedKey);
        Run(QuoteChar);
    }

    // ReadKey takes the next key from a replaying macro.
    char body[] = "\x01";
    Macro macro{};
    macro.length = 1;
    macro.capacity = 1;
    macro.body = body;
    StartMacro(&macro);
    Run(CharToOctalInsert);
    ResetMacros();
    EXPECT_EQ(Text(), "\x01\\001");
}

}  // namespace
