// tests/unit/text_change_test.cpp
// The door for text changes: each routine leaves the lines, the point,
// the marks and the windows as they must be, and tells its listeners
// one record of what it did.
#include "tests/unit/edit_fixture.h"

#include <functional>

#include "text/change.h"

namespace {

// Kept at file scope because the listener's routines are plain functions with no fixture to reach;
// SetUp empties both, so no test sees an earlier one's records.
std::vector<TextChange> told;
std::vector<std::string> leaving;

void Changed(const TextChange& change)
{
    told.push_back(change);
}

// Notes a run about to go as "1:" or "0:", for whether rest is a line or null, and one x for each
// line: two lines with a rest give "1:xx". The walk has no null check, so last must be reachable
// from first.
void Leaving(Buffer*, Line* rest, Line* first, Line* last)
{
    std::string run;
    for (Line* line = first;; line = line->next) {
        run += "x";
        if (line == last)
            break;
    }
    leaving.push_back(std::to_string(rest != nullptr) + ":" + run);
}

// Registered and withdrawn by its address, so it has to outlive each test.
const ChangeListener test_listener{Changed, Leaving, nullptr, nullptr, nullptr, nullptr, nullptr};

class Door : public EditTest {
protected:
    void SetUp() override
    {
        EditTest::SetUp();
        told.clear();
        leaving.clear();
        ListenToChanges(&test_listener);
    }

    void TearDown() override
    {
        // Withdrawn before the base class tears down, so nothing done there is recorded.
        StopListening(&test_listener);
        EditTest::TearDown();
    }

    // Builds a run that belongs to no buffer yet and returns its first line. The caller finds the
    // last one itself: run for one text, run->next for two. No texts give null.
    Line* Run(std::initializer_list<const char*> texts)
    {
        Line* first = nullptr;
        Line* last = nullptr;
        for (const char* text : texts)
            last = first == nullptr ? (first = NewRunLine(StoreText(text))) : AppendRunLine(last, StoreText(text));
        return first;
    }
};

struct Case {
    const char*                      name;
    // Called after Load, so LineAt finds the lines of the freshly loaded buffer and not those of
    // the case before.
    std::function<void()>            act;
    const char*                      text;      // after
    const char*                      point;     // after
    const char*                      mark;      // after, the mark set at 2:2 before
    int                              window_top;  // line number of the window's top after
    const char*                      records;   // kinds told: t text, i inserted, r removed
};

TEST_F(Door, EachRoutineKeepsTheBufferWholeAndTellsWhatItDid)
{
    const Case cases[] = {
        {"insert after a line",
         [this] {
             Line* run = Run({"new1", "new2"});
             InsertLines(&buffer, LineAt(1), run, run->next, 2);
         },
         "one\nnew1\nnew2\ntwo\nthree", "1:0", "4:2", 1, "i"},
        {"insert at the top",
         [this] {
             Line* run = Run({"zero"});
             InsertLines(&buffer, nullptr, run, run, 1);
         },
         "zero\none\ntwo\nthree", "2:0", "3:2", 2, "i"},
        {"insert after the last line",
         [this] {
             Line* run = Run({"four"});
             InsertLines(&buffer, buffer.last_line, run, run, 1);
         },
         "one\ntwo\nthree\nfour", "1:0", "2:2", 1, "i"},
        {"remove lines with the mark on them",
         [this] { RemoveLines(&buffer, LineAt(2), LineAt(3)); },
         "one", "1:0", "1:2", 1, "r"},
        {"remove the first line, the window's top and the point's",
         [this] { RemoveLines(&buffer, LineAt(1), LineAt(1)); },
         "two\nthree", "1:0", "1:2", 1, "r"},
        {"give a line a stored text",
         [this] { GiveLineText(&buffer, LineAt(2), StoreText("a")); },
         "one\na\nthree", "1:0", "2:2", 1, "t"},
        {"set the text of a line",
         [this] { SetLineText(LineAt(3), "3"); },
         "one\ntwo\n3", "1:0", "2:2", 1, "t"},
        {"begin the text afresh",
         [this] { BeginBufferText(&buffer); },
         "", "1:0", "1:0", 1, "ir"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load({"one", "two", "three"});
        Mark* mark = NewMark(LineAt(2), 2);
        buffer.mark_ring[0] = mark;
        // Whatever loading recorded is dropped, so the kinds below come from the act alone.
        told.clear();
        leaving.clear();
        c.act();
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(Point(), c.point);
        EXPECT_EQ(MarkAt(mark), c.mark);
        EXPECT_EQ(buffer.first_line->previous, nullptr);
        EXPECT_EQ(buffer.last_line->next, nullptr);
        std::string kinds;
        for (const TextChange& change : told) {
            EXPECT_EQ(change.buffer, &buffer);
            kinds += change.kind == ChangeKind::text ? "t" : change.kind == ChangeKind::inserted ? "i" : "r";
        }
        EXPECT_EQ(kinds, c.records);
        // A window's top never rests on a line that left.
        EXPECT_NE(LineNumber(window.top_line), 0);
        EXPECT_EQ(LineNumber(window.top_line), c.window_top);
        buffer.mark_ring[0] = nullptr;
    }
}

TEST_F(Door, ARecordNamesTheLinesAndTextsBeforeAndAfter)
{
    Load({"one", "two", "three"});
    Line* two = LineAt(2);
    // Records carry text addresses without their lowest bit, so it is masked off on both sides
    // before comparing.
    SwapAddress before = two->text_address & ~SwapAddress(1);
    SwapAddress after = StoreText("2");
    told.clear();
    GiveLineText(&buffer, two, after);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].line, two);
    EXPECT_EQ(told[0].old_text, before);
    EXPECT_EQ(told[0].new_text, after & ~SwapAddress(1));
    // The same text again is no change.
    GiveLineText(&buffer, two, after);
    EXPECT_EQ(told.size(), 1u);

    told.clear();
    // Fetched before the removal, since LineAt could not find the line afterwards. From then on
    // the removed lines' pointers are compared as addresses and not followed.
    Line* one = LineAt(1);
    Line* three = LineAt(3);
    RemoveLines(&buffer, two, three);
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].kind, ChangeKind::removed);
    // A removal names the line before the run, here "one".
    EXPECT_EQ(told[0].line, one);
    EXPECT_EQ(told[0].first, two);
    EXPECT_EQ(told[0].last, three);
    EXPECT_EQ(told[0].count, 2);
    // Not cleared since SetUp, so the single entry also shows that loading and GiveLineText let no
    // run leave.
    EXPECT_EQ(leaving, std::vector<std::string>{"1:xx"});
}

// A run the listeners keep is theirs: it is neither freed nor linked,
// and putting it back gives the very records again.
TEST_F(Door, AKeptRunComesBackAsTheSameRecords)
{
    // Static, so that the lambda can use it without a capture and still convert to a plain
    // function pointer.
    static uint32_t tag = 7;
    static const ChangeListener keeper{[](const TextChange& change) {
                                           if (change.kind == ChangeKind::removed)
                                               ParkRun(change.first, tag);
                                       },
                                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    ListenToChanges(&keeper);
    Load({"one", "two", "three"});
    Line* two = LineAt(2);
    RemoveLines(&buffer, two, two);
    EXPECT_TRUE(ParkedBy(two, tag));
    EXPECT_EQ(Text(), "one\nthree");
    InsertLines(&buffer, LineAt(1), two, two, 1);
    EXPECT_EQ(LineAt(2), two);
    // Linking the run in again takes its tag off.
    EXPECT_FALSE(ParkedBy(two, tag));
    EXPECT_EQ(Text(), "one\ntwo\nthree");
    // The checks above are EXPECT, which carry on after a failure, so this is still reached; a
    // keeper left listening would park runs that later tests remove.
    StopListening(&keeper);
}

}  // namespace
