// tests/unit/text_mark_test.cpp
// Marks follow the text through insertions and deletions, and the ring
// of sixteen is set and popped as the user sees it.
#include <string>

#include "core/commands.h"
#include "core/definitions.h"
#include "edit/motion.h"
#include "text/mark.h"
#include "text_fixture.h"

namespace {

// "Main" current with three lines of text, the point at 1:0.
class MarkTest : public TextTest {
protected:
    Buffer* buffer = nullptr;

    // The buffer must be current before the working line is fetched. Two-argument NewMark calls
    // and the mark commands in these tests also act on the current buffer.
    void SetUp() override
    {
        TextTest::SetUp();
        buffer = GetBuffer(nullptr, "Main");
        current_buffer = buffer;
        SetLineText(buffer->first_line, "first line");
        Line* line = buffer->first_line;
        for (const char* text : {"second line", "third line"}) {
            line = NewLineAfter(buffer, line);
            SetLineText(line, text);
        }
        FetchLineBuffer();
        // SetMarkCommand pops instead of pushing when an argument is given, so a value left over
        // from elsewhere would turn the pushes below into pops.
        argument_given = 0;
    }

    // Lines count from 1, and the number must not exceed the lines in the buffer, as the walk does
    // not check for the end.
    Line* LineAt(int number)
    {
        Line* line = buffer->first_line;
        for (int i = 1; i < number; i++)
            line = line->next;
        return line;
    }

    // A line that is not in the buffer's chain gets the number after the last one, so with three
    // lines a stray mark shows as "4:" and fails the comparison.
    std::string Where(Line* line, int index)
    {
        int number = 1;
        for (Line* l = buffer->first_line; l != nullptr && l != line; l = l->next)
            number++;
        return std::to_string(number) + ":" + std::to_string(index);
    }

    std::string Point() { return Where(buffer->point_line, buffer->point_index); }
    std::string At(Mark* mark) { return Where(mark->line, mark->index); }

    void GoTo(int line, int index) { MovePointTo(LineAt(line), index); }

    // Counts the buffer's list of marks, not the slots of the ring, so a mark that is replaced but
    // not deleted would show up here.
    int MarkCount()
    {
        int count = 0;
        for (Mark* mark = buffer->marks; mark != nullptr; mark = mark->next)
            count++;
        return count;
    }
};

// line1:index1 and line2:index2 are the change; the mark goes from
// "from" to "to".
TEST_F(MarkTest, AdjustmentAfterInsertionAndDeletion)
{
    enum Change { Insert, Delete };
    struct Case {
        const char* what;
        Change      change;
        int         line1, index1, line2, index2;
        int         mark_line, mark_index;
        const char* to;
    } cases[] = {
        {"typing at the mark leaves it before the text", Insert, 1, 3, 1, 5, 1, 3, "1:3"},
        {"typing before it moves it right", Insert, 1, 2, 1, 5, 1, 4, "1:7"},
        {"typing after it leaves it", Insert, 1, 6, 1, 9, 1, 4, "1:4"},
        {"a line break before it takes it down", Insert, 1, 2, 2, 0, 1, 6, "2:4"},
        {"an insertion elsewhere leaves it", Insert, 2, 0, 3, 1, 1, 6, "1:6"},
        {"a region holding it leaves it at the start", Delete, 1, 2, 1, 6, 1, 4, "1:2"},
        {"at the region's end it goes to the start", Delete, 1, 2, 1, 6, 1, 6, "1:2"},
        {"at the region's start it stays", Delete, 1, 2, 1, 6, 1, 2, "1:2"},
        {"text before it moves it left", Delete, 1, 2, 1, 6, 1, 9, "1:5"},
        {"text after it leaves it", Delete, 1, 5, 1, 8, 1, 3, "1:3"},
        {"the rest of line2 joins line1", Delete, 1, 3, 3, 2, 3, 5, "1:6"},
        {"a middle line goes to the start", Delete, 1, 3, 3, 2, 2, 7, "1:3"},
        {"line1 after index1 goes to the start", Delete, 1, 3, 3, 2, 1, 8, "1:3"},
        {"line2 up to index2 goes to the start", Delete, 1, 3, 3, 2, 3, 2, "1:3"},
        {"joining two lines shifts by line1's length", Delete, 1, 10, 2, 0, 2, 3, "1:13"},
        {"a line after line2 is not moved", Delete, 1, 3, 2, 2, 3, 5, "3:5"},
    };
    for (const Case& c : cases) {
        Mark* mark = NewMark(LineAt(c.mark_line), c.mark_index);
        if (c.change == Insert)
            AdjustMarksForInsertion(LineAt(c.line1), c.index1, LineAt(c.line2), c.index2);
        else
            AdjustMarksForDeletion(LineAt(c.line1), c.index1, LineAt(c.line2), c.index2);
        EXPECT_EQ(At(mark), c.to) << c.what;
        // Removing the mark lets the next case start with its own mark alone.
        DeleteMark(mark);
    }
}

TEST_F(MarkTest, MarksOfOtherBuffersStayPut)
{
    Buffer* other = GetBuffer(nullptr, "other");
    Mark* foreign = NewMark(other, other->first_line, 4);
    Mark* own = NewMark(LineAt(1), 4);
    AdjustMarksForDeletion(LineAt(1), 0, LineAt(1), 2);
    EXPECT_EQ(own->index, 2);
    EXPECT_EQ(foreign->line, other->first_line);
    EXPECT_EQ(foreign->index, 4);
    // DeleteMark looks among the current buffer's marks, so one that belongs to another buffer is
    // refused with an error.
    EXPECT_EQ(Unwound([&] { DeleteMark(foreign); }), UnwindError);
    EXPECT_STREQ(message_text, "Trying to delete unknown mark!");
}

TEST_F(MarkTest, SeventeenSetMarksReuseTheFirstSlot)
{
    for (int i = 0; i < 17; i++) {
        // The positions run from 1:0 to 1:9 and then from 2:0 to 2:6, all different, so a slot's
        // content tells which push filled it.
        GoTo(1 + i / 10, i % 10);
        SetMarkCommand();
        EXPECT_STREQ(message_text, "Point pushed");
    }
    // The 17th push takes over a mark already in the ring, so the list stops growing at sixteen.
    EXPECT_EQ(MarkCount(), 16);
    EXPECT_EQ(buffer->mark_ring_index, 1);  // 17 steps on from slot 0
    for (Mark* slot : buffer->mark_ring)
        EXPECT_NE(slot, nullptr);
    EXPECT_EQ(At(buffer->mark_ring[1]), "2:6");  // the 17th position
    EXPECT_EQ(At(buffer->mark_ring[2]), "1:1");  // the oldest kept: the second
}

TEST_F(MarkTest, PopMarkCyclesThroughEveryPosition)
{
    EXPECT_EQ(Unwound(PopMark), -1);  // an empty ring: nothing at all
    EXPECT_STREQ(message_text, "");
    EXPECT_EQ(Point(), "1:0");

    GoTo(1, 2);
    PushMarkAtPoint();
    GoTo(2, 3);
    PushMarkAtPoint();
    GoTo(3, 4);
    PushMarkAtPoint();
    GoTo(1, 7);  // where the pops start

    // A pop swaps the point with the mark, so three marks and the starting point make a cycle of
    // four: the first pop goes to 3:4 and leaves 1:7 in that slot, which the fourth pop reaches.
    // Slots never filled are passed over.
    const char* visits[] = {"3:4", "2:3", "1:2", "1:7", "3:4", "2:3"};
    for (const char* expected : visits) {
        PopMark();
        EXPECT_EQ(Point(), expected);
        EXPECT_EQ(MarkCount(), 3);  // the place left behind takes the popped mark's place
    }
}

TEST_F(MarkTest, SetMarkWithAnArgumentPops)
{
    GoTo(2, 5);
    PushMarkAtPoint();
    GoTo(3, 1);
    argument_given = 1;
    SetMarkCommand();
    argument_given = 0;
    EXPECT_EQ(Point(), "2:5");
}

TEST_F(MarkTest, ExchangePointAndMark)
{
    // With an empty ring the exchange ends in an error, unlike PopMark, which quietly does
    // nothing.
    EXPECT_EQ(Unwound(ExchangePointAndMark), UnwindError);
    EXPECT_STREQ(message_text, "No mark");
    GoTo(2, 5);
    PushMarkAtPoint();
    GoTo(3, 1);
    ExchangePointAndMark();
    EXPECT_EQ(Point(), "2:5");
    // The mark now holds the place the point left, so a second exchange would lead back to 3:1.
    EXPECT_EQ(At(CurrentMark()), "3:1");
}

}  // namespace
