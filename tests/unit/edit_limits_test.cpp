// tests/unit/edit_limits_test.cpp
// The two line limits: 511 characters for typed text, refused before
// anything changes, and 510 for copied text, refused through the reload
// path.  Every refusal must leave the buffer, the marks and the kill
// ring exactly as they were, so no character is ever lost.
#include "tests/unit/edit_fixture.h"

#include "platform/memory.h"
#include "platform/swap.h"
#include "text/scope.h"

namespace {

using Limits = EditTest;

TEST_F(Limits, TypedLineTakesNoCharacterPast511)
{
    struct Case {
        int         length;  // of the line before typing
        int32_t     count;
        int         expected_length;
        const char* message;
    } cases[] = {
        {510, 1, 511, ""},
        {511, 1, 511, "line too long"},
        {508, 3, 511, ""},
        {508, 4, 508, "line too long"},  // refused whole, not cut to fit
        {0, 2000000000, 0, "line too long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        Load({std::string(static_cast<size_t>(c.length), 'a'), "next"});
        Run(EndOfLine);
        last_key = 'x';
        Run(SelfInsert, c.count);
        EXPECT_STREQ(message_text, c.message);
        EXPECT_EQ(std::strlen(line_buffer), static_cast<size_t>(c.expected_length));
        EXPECT_EQ(buffer.point_index, c.expected_length);
        EXPECT_EQ(buffer.modified, c.expected_length != c.length ? 1 : 0);
        TearDown();
        SetUp();
    }
}

TEST_F(Limits, JoinPast510IsRefusedKeepingWhatWasTyped)
{
    Load({std::string(299, 'a'), std::string(211, 'b'), "c"});
    Run(EndOfLine);
    Type("a");  // in line_buffer only, not yet written back
    Mark* mark = NewMark(&buffer, LineAt(2), 5);
    EXPECT_EQ(Run(DeleteNextChar), UnwindReload);
    EXPECT_STREQ(message_text, "line too long");
    EXPECT_EQ(Text(), std::string(300, 'a') + "\n" + std::string(211, 'b') + "\nc");
    EXPECT_EQ(Point(), "1:300");
    EXPECT_EQ(MarkAt(mark), "2:5");

    // One character fewer and the join goes through.
    SetPoint(2, 0);
    Run(DeleteNextChar);
    SetPoint(1, 300);
    EXPECT_EQ(Run(DeleteNextChar), -1);
    EXPECT_EQ(Text(), std::string(300, 'a') + std::string(210, 'b') + "\nc");
    EXPECT_EQ(MarkAt(mark), "1:304");
}

TEST_F(Limits, YankThatWouldOverflowChangesNothing)
{
    // A two-line entry: the first piece fits, the tail after the last
    // piece does not; both are checked before anything is stored.
    Load({"ab", std::string(300, 'y'), std::string(300, 'z')});
    SetPoint(1, 0);
    Run(KillToEndOfLine, 2, true);  // "ab\n" + 300 y's + "\n"
    ASSERT_EQ(EntryText(kill_ring[kill_index]), "ab\n" + std::string(300, 'y') + "\n");
    Run(KillToEndOfLine);           // merges the z's: entry ends in 300 z's
    ASSERT_EQ(EntryText(kill_ring[kill_index]), "ab\n" + std::string(300, 'y') + "\n" + std::string(300, 'z'));
    ASSERT_EQ(Text(), "");
    Type(std::string(250, 't'));
    SetPoint(1, 30);  // a tail of 220 after 300 z's: 520
    std::string before = Text();
    EXPECT_EQ(Run(Yank), UnwindReload);
    EXPECT_STREQ(message_text, "line too long");
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(Point(), "1:30");
    EXPECT_EQ(buffer.first_line, buffer.last_line);

    // At the end of the line the tail is empty and the yank goes in.
    Run(EndOfLine);
    EXPECT_EQ(Run(Yank), -1);
    EXPECT_EQ(Text(), std::string(250, 't') + "ab\n" + std::string(300, 'y') + "\n" + std::string(300, 'z'));
    EXPECT_EQ(Point(), "3:300");
}

TEST_F(Limits, YankPopThatWouldOverflowChangesNothing)
{
    Load({std::string(400, 'o'), "s", "", std::string(200, 'h')});
    Run(KillToEndOfLine);  // 400 o's, the older entry
    SetPoint(2, 0);
    last_command_kind = KindOther;
    Run(KillToEndOfLine);  // "s", the newer
    SetPoint(4, 100);
    Run(Yank);
    std::string before = Text();
    int slot = kill_index;
    EXPECT_EQ(Run(YankPop), UnwindReload);  // 200 + 400 would not fit
    EXPECT_STREQ(message_text, "line too long");
    EXPECT_EQ(Text(), before);
    EXPECT_EQ(kill_index, slot);
    EXPECT_EQ(Point(), "4:101");

    // On an empty line the same pop goes in.
    SetPoint(3, 0);
    Run(Yank);
    EXPECT_EQ(Run(YankPop), -1);
    EXPECT_EQ(Text(), "\n\n" + std::string(400, 'o') + "\n" + std::string(100, 'h') + "s" + std::string(100, 'h'));
}

TEST_F(Limits, MergingKillThatWouldOverflowIsRefusedWhole)
{
    // 511 typed characters: two words that a merged kill would put on one
    // line of 511, beyond the limit for copied text.
    Load({std::string(254, 'a') + " " + std::string(255, 'b')});
    Run(EndOfLine);
    Type("b");
    Run(DeletePreviousWord);
    ASSERT_EQ(EntryText(kill_ring[kill_index]), std::string(256, 'b'));
    int slot = kill_index;
    EXPECT_EQ(Run(DeletePreviousWord), UnwindReload);
    EXPECT_STREQ(message_text, "line too long");
    EXPECT_EQ(Text(), std::string(254, 'a') + " ");
    EXPECT_EQ(kill_index, slot);
    EXPECT_EQ(EntryText(kill_ring[kill_index]), std::string(256, 'b'));

    // Killed apart, the a's take a new entry.
    Run(EndOfLine);
    EXPECT_EQ(Run(DeletePreviousWord), -1);
    EXPECT_EQ(Text(), "");
    EXPECT_EQ(EntryText(kill_ring[kill_index]), std::string(254, 'a') + " ");
    EXPECT_EQ(EntryText(kill_ring[slot]), std::string(256, 'b'));
}

TEST_F(Limits, AppendingKillThatWouldOverflowIsRefusedWhole)
{
    Load({std::string(255, 'c') + " " + std::string(254, 'd')});
    Run(EndOfLine);
    Type("d");
    Run(BeginningOfLine);
    Run(DeleteNextWord);
    ASSERT_EQ(EntryText(kill_ring[kill_index]), std::string(255, 'c'));
    EXPECT_EQ(Run(DeleteNextWord), UnwindReload);
    EXPECT_STREQ(message_text, "line too long");
    EXPECT_EQ(Text(), " " + std::string(255, 'd'));
    EXPECT_EQ(Point(), "1:256");  // where the word motion left it
    EXPECT_EQ(EntryText(kill_ring[kill_index]), std::string(255, 'c'));
}

TEST_F(Limits, CopyRegionThatCouldNotComeBackLeavesTheRingAlone)
{
    // A typed line of the full 511 copied from its start: the entry's
    // first line would pass the copy limit, so copy-region is refused
    // before it takes a slot, and C-Y still brings back the last kill.
    Load({"kept", std::string(510, 'w'), "after"});
    Run(KillToEndOfLine);
    int slot = kill_index;
    Line* kept = kill_ring[slot];
    ASSERT_EQ(EntryText(kept), "kept");
    SetPoint(2, 0);
    PushMarkAtPoint();
    Mark* mark = CurrentMark();
    Run(EndOfLine);
    Type("w");
    EXPECT_EQ(Run(CopyRegion), UnwindReload);
    EXPECT_STREQ(message_text, "line too long");
    EXPECT_EQ(kill_index, slot);
    EXPECT_EQ(kill_ring[slot], kept);
    EXPECT_EQ(kill_ring[(slot + 1) % kill_ring_size], nullptr);
    EXPECT_EQ(MarkAt(mark), "2:0");
    EXPECT_EQ(buffer.modified, 1);  // the typed w, which stays
    SetPoint(3, 0);
    EXPECT_EQ(Run(Yank), -1);
    EXPECT_EQ(Text(), "\n" + std::string(511, 'w') + "\nkeptafter");
}

// A copy-region cut short by running out of line records (for the entry
// itself, or for the lines it copies) or of swap file room leaves a full
// ring as it was: the oldest kill is not dropped for a copy that failed,
// and C-Y brings back the last kill.
TEST_F(Limits, CopyRegionCutShortLeavesTheRingAlone)
{
    struct Case {
        const char* what;
        int         free_records;  // left before the copy; -1: as many as there are
        bool        swap_full;     // no swap block past the one in use
        int         from_line, from_index, to_line, to_index;
        int         code;
        const char* message;
    } cases[] = {
        {"no record for the entry", 0, false, 1, 2, 4, 2, UnwindError, "out of lines"},
        {"no records for the copied lines", 1, false, 1, 2, 4, 2, UnwindError, "out of lines"},
        {"no room for the copied text", -1, true, 2, 0, 2, 510, UnwindReload, "Tmp file too large.  Get help"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> kills;
        for (int i = 0; i < kill_ring_size; ++i)
            kills.push_back("kill " + std::to_string(i));
        Load(kills);
        for (int i = 1; i <= kill_ring_size; ++i) {
            SetPoint(i, 0);
            last_command_kind = KindOther;  // each kill an entry of its own
            ASSERT_EQ(Run(KillToEndOfLine), -1);
        }
        int index = kill_index;
        std::vector<Line*> entries(std::begin(kill_ring), std::end(kill_ring));
        std::vector<std::string> texts;
        for (Line* entry : entries)
            texts.push_back(EntryText(entry));
        ASSERT_EQ(texts[size_t(index)], "kill 9");

        Load({"alpha", std::string(510, 'b'), "gamma", "delta"});
        SetPoint(c.from_line, c.from_index);
        PushMarkAtPoint();
        SetPoint(c.to_line, c.to_index);
        std::vector<Line*> taken;
        if (c.free_records >= 0) {
            int free = 0;
            for (Line* line = free_lines; line != nullptr; line = line->next)
                free++;
            for (; free > c.free_records; free--)
                taken.push_back(AllocateLine());
        }
        {
            Restore no_more(allocation_failure_countdown, c.free_records >= 0 ? 0 : -1);
            Restore no_room(swap_block_limit, c.swap_full ? long(swap_next >> 7) + 1 : swap_block_limit);
            EXPECT_EQ(Run(CopyRegion), c.code);
        }
        EXPECT_STREQ(message_text, c.message);
        for (Line* line : taken)
            FreeLine(line);

        EXPECT_EQ(kill_index, index);
        for (int slot = 0; slot < kill_ring_size; ++slot) {
            EXPECT_EQ(kill_ring[slot], entries[size_t(slot)]) << slot;
            EXPECT_EQ(EntryText(kill_ring[slot]), texts[size_t(slot)]) << slot;
        }
        SetPoint(1, 0);
        EXPECT_EQ(Run(Yank), -1);
        EXPECT_EQ(Text(), "kill 9alpha\n" + std::string(510, 'b') + "\ngamma\ndelta");
        TearDown();
        SetUp();
    }
}

TEST_F(Limits, InsertStringIsRefusedWhole)
{
    Load({std::string(500, 's')});
    Run(EndOfLine);
    EXPECT_THROW(InsertString("0123456789\n01"), CommandUnwind);
    EXPECT_EQ(std::strlen(line_buffer), 500u);
    InsertString("0123456789\n");  // the line break is dropped: 510
    EXPECT_EQ(std::strlen(line_buffer), 510u);
    EXPECT_EQ(buffer.point_index, 510);
}

TEST_F(Limits, CopyWithLimitChecksBeforeCopying)
{
    std::string target = "keep";
    std::string long_text(507, 'x');
    EXPECT_THROW(CopyWithLimit(target, 4, long_text.c_str()), CommandUnwind);
    EXPECT_STREQ(target.c_str(), "keep");
    CopyWithLimit(target, 4, std::string(506, 'x').c_str());
    EXPECT_EQ(std::strlen(target.c_str()), 510u);
    CopyWithLimit(target, 510, "");  // nothing lands beyond the limit
    EXPECT_EQ(std::strlen(target.c_str()), 510u);
}

}  // namespace
