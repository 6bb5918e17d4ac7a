// tests/unit/text_line_test.cpp
// The line allocator's block sizes and its collection, and the working
// line that is stored only when it really changed.
#include <cstdint>
#include <cstring>
#include <vector>

#include "text_fixture.h"

namespace {

using LineTest = TextTest;

TEST_F(LineTest, FirstLineMakesABlockOf40AndTheNext39AllocateNothing)
{
    Line* first = AllocateLine();
    ASSERT_EQ(BlockCount(), 1);
    EXPECT_EQ(line_blocks->count, 40);
    EXPECT_EQ(FreeCount(), 39);
    // The last record of the block is handed out first.
    EXPECT_EQ(first, &line_blocks->records[39]);
    allocation_failure_countdown = 0;  // any request to the heap now fails
    for (int i = 0; i < 39; i++)
        AllocateLine();
    EXPECT_EQ(BlockCount(), 1);
    EXPECT_EQ(free_lines, nullptr);
    EXPECT_EQ(Unwound([] { AllocateLine(); }), UnwindError);
    EXPECT_STREQ(message_text, "out of lines");
    EXPECT_EQ(BlockCount(), 1);
}

// A block halves until its records fit: 40, 20, 10, 5, 2, 1.
TEST_F(LineTest, BlockSizeUnderFailingAllocation)
{
    struct Case {
        long size_limit;  // bytes; -1 for none
        long countdown;   // granted requests; -1 for no end
        int  count;       // records in the block; 0 for "out of lines"
    } cases[] = {
        {-1, -1, 40},
        {long(LineBlockRoom(39)), -1, 20},
        {long(LineBlockRoom(10)), -1, 10},
        {long(LineBlockRoom(9)), -1, 5},
        {long(LineBlockRoom(4)), -1, 2},
        {long(std::max(LineBlockRoom(1), sizeof(LineBlock))), -1, 1},
        {-1, 1, 0},  // the header, but not a single record
        {-1, 0, 0},  // not even the header
    };
    for (const Case& c : cases) {
        allocation_size_limit = c.size_limit;
        allocation_failure_countdown = c.countdown;
        int code = Unwound([] { AllocateLine(); });
        allocation_size_limit = -1;
        allocation_failure_countdown = -1;
        if (c.count == 0) {
            EXPECT_EQ(code, UnwindError) << c.size_limit;
            EXPECT_STREQ(message_text, "out of lines");
            EXPECT_EQ(line_blocks, nullptr);
            EXPECT_EQ(free_lines, nullptr);
            continue;
        }
        ASSERT_EQ(code, -1) << c.size_limit;
        EXPECT_EQ(line_blocks->count, c.count) << c.size_limit;
        EXPECT_EQ(FreeCount(), c.count - 1) << c.size_limit;
        // Give the block back for the next case.
        FreeLine(&line_blocks->records[c.count - 1]);
        CollectLineBlocks();
        EXPECT_EQ(line_blocks, nullptr);
    }
}

TEST_F(LineTest, CollectionFreesOnlyWhollyFreeBlocks)
{
    Line* lines[41];
    for (Line*& line : lines) {
        line = AllocateLine();
        line->text_address = 3;  // in use: text given
    }
    ASSERT_EQ(BlockCount(), 2);
    LineBlock* older = line_blocks->next;
    // Free every record but one of the older block, and the one record
    // taken from the newer block.
    for (int i = 1; i < 41; i++)
        FreeLine(lines[i]);
    EXPECT_EQ(FreeCount(), 39 + 40);

    CollectLineBlocks();
    EXPECT_STREQ(message_text, "Garbage collecting ...");
    ASSERT_EQ(BlockCount(), 1);
    EXPECT_EQ(line_blocks, older);
    // The free list is whole and holds only the older block's records.
    int count = 0;
    Line* previous = nullptr;
    for (Line* line = free_lines; line != nullptr; previous = line, line = line->next) {
        EXPECT_EQ(line->previous, previous);
        EXPECT_TRUE(line >= older->records && line < older->records + 40);
        EXPECT_EQ(line->text_address, 0u);
        count++;
    }
    EXPECT_EQ(count, 39);

    // Nothing wholly free is left: a second collection changes nothing.
    CollectLineBlocks();
    EXPECT_EQ(BlockCount(), 1);
    EXPECT_EQ(FreeCount(), 39);
}

TEST_F(LineTest, AllocateMemoryCollectsBeforeGivingUp)
{
    FreeLine(AllocateLine());
    ASSERT_EQ(BlockCount(), 1);
    allocation_failure_countdown = 0;
    EXPECT_EQ(Unwound([] { AllocateMemory(16); }), UnwindReload);
    EXPECT_STREQ(message_text, "out of memory");
    EXPECT_EQ(line_blocks, nullptr);  // the free block went back first
    EXPECT_EQ(free_lines, nullptr);
}

// A link is a record's number; it reads back as the very record, in
// whichever chunk the record lies, and none is 0.
TEST_F(LineTest, LinksLeadToTheSameRecordsAcrossChunks)
{
    EXPECT_EQ(NumberOfLine(nullptr), 0u);
    EXPECT_EQ(LineOfNumber(0), nullptr);
    std::vector<Line*> lines;
    const int enough = int(line_chunk_bytes / sizeof(Line)) + 40;  // more than one chunk holds
    for (int i = 0; i < enough; i++) {
        lines.push_back(AllocateLine());
        lines.back()->text_address = 3;
    }
    Line* first = lines.front();
    Line* last = lines.back();
    ASSERT_NE(reinterpret_cast<uintptr_t>(first) / line_chunk_bytes,
              reinterpret_cast<uintptr_t>(last) / line_chunk_bytes);
    for (Line* line : {first, last}) {
        EXPECT_NE(NumberOfLine(line), 0u);
        EXPECT_EQ(LineOfNumber(NumberOfLine(line)), line);
    }
    first->next = last;
    last->previous = first;
    last->next = nullptr;
    EXPECT_EQ(first->next, last);
    EXPECT_EQ(first->next->previous, first);
    EXPECT_EQ(last->next, nullptr);
    EXPECT_EQ(LastOfChain(first), last);
    for (Line* line : lines)
        FreeLine(line);
}

// A collection takes back a wholly free block's records into its
// chunk, and the next block gets them again without asking memory; a
// chunk with no block left goes back to memory.
TEST_F(LineTest, ABlockCollectedLeavesItsRecordsToTheNextBlock)
{
    Line* lines[41];
    for (Line*& line : lines) {
        line = AllocateLine();
        line->text_address = 3;
    }
    ASSERT_EQ(BlockCount(), 2);
    Line* newer_records = line_blocks->records;
    FreeLine(lines[40]);  // the newer block's one record in use
    CollectLineBlocks();
    ASSERT_EQ(BlockCount(), 1);
    EXPECT_EQ(line_blocks_released, 1);

    allocation_failure_countdown = 1;  // the header, and nothing more
    Line* again[40];
    for (Line*& line : again)
        line = AllocateLine();
    allocation_failure_countdown = -1;
    ASSERT_EQ(BlockCount(), 2);
    EXPECT_EQ(line_blocks->records, newer_records);

    uint32_t chunk = NumberOfLine(newer_records) >> line_chunk_number_shift;
    ASSERT_NE(line_chunk_bases[chunk], nullptr);
    for (int i = 0; i < 40; i++) {
        FreeLine(lines[i]);
        FreeLine(again[i]);
    }
    CollectLineBlocks();
    EXPECT_EQ(line_blocks, nullptr);
    EXPECT_EQ(free_lines, nullptr);
    EXPECT_EQ(line_chunk_bases[chunk], nullptr);
}

// A tag of a kept run goes with the record: once the record is free, a
// new line made from it carries none.
TEST_F(LineTest, AFreedRecordLosesItsParkedTag)
{
    Line* line = AllocateLine();
    SetParkedTag(line, 5);
    EXPECT_EQ(ParkedTag(line), 5u);
    EXPECT_EQ(ParkedTag(free_lines), 0u);
    FreeLine(line);
    EXPECT_EQ(AllocateLine(), line);
    EXPECT_EQ(ParkedTag(line), 0u);
    FreeLine(line);
}

TEST_F(LineTest, FreeLinesStopsAfterTheLastLine)
{
    Line* a = NewLineAfter(nullptr, nullptr);
    Line* b = NewLineAfter(nullptr, a);
    Line* c = NewLineAfter(nullptr, b);
    for (Line* line : {a, b, c})
        SetLineText(line, "text");
    int before = FreeCount();
    b->next = nullptr;  // the run a..b, unlinked from c
    c->previous = nullptr;
    FreeLines(a, LastOfChain(a));
    EXPECT_EQ(FreeCount(), before + 2);
    EXPECT_NE(c->text_address, 0u);
    EXPECT_EQ(free_lines, b);
}

// A buffer of one line "abc" made current, as start-up leaves "Main".
class WorkingLineTest : public TextTest {
protected:
    Buffer* buffer = nullptr;

    void SetUp() override
    {
        TextTest::SetUp();
        buffer = GetBuffer(nullptr, "Main");
        current_buffer = buffer;
        SetLineText(buffer->point_line, "abc");
        FetchLineBuffer();
        line_buffer_changed = 0;
    }
};

TEST_F(WorkingLineTest, TextTypedAndDeletedAgainIsNotStored)
{
    SwapAddress address = buffer->point_line->text_address;
    SwapAddress next = swap_next;
    SetModified(buffer);
    SetWorkingLine(std::string(WorkingLine()) + "x");
    SetModified(buffer);
    CutWorkingLine(3);
    SaveLineBuffer();
    EXPECT_EQ(swap_next, next);
    EXPECT_EQ(buffer->point_line->text_address, address);
    EXPECT_EQ(line_buffer_changed, 2);  // not reset when nothing was stored

    SetWorkingLine(std::string(WorkingLine()) + "d");
    SaveLineBuffer();
    EXPECT_EQ(buffer->point_line->text_address, next | 1);
    EXPECT_EQ(line_buffer_changed, 0);
    EXPECT_EQ(Read(buffer->point_line->text_address), "abcd");
}

TEST_F(WorkingLineTest, PointLineIsSeenThroughTheWorkingCopy)
{
    SetWorkingLine("changed");
    std::string scratch;
    EXPECT_EQ(GetLineText(buffer->point_line, scratch).data(), line_buffer);
    EXPECT_STREQ(CopyLineText(buffer->point_line, scratch), "changed");
    Line* other = NewLineAfter(buffer, buffer->point_line);
    SetLineText(other, "other");
    EXPECT_EQ(GetLineText(other, scratch), "other");
    EXPECT_EQ(buffer->last_line, other);
    FetchLineBuffer();
    EXPECT_STREQ(line_buffer, "abc");
}

}  // namespace
