// tests/unit/edit_undo_test.cpp
// Undo where the figures matter: random edits undone back to the text
// they started from, byte for byte, and redone; what typing and undoing
// cost the swap file; the number of units a buffer keeps and the memory
// all histories may hold.
#include "tests/unit/edit_fixture.h"

#include <random>

#include "core/keys.h"
#include "edit/undo.h"
#include "files/emergency.h"
#include "tests/unit/core_test_keys.h"

namespace {

class Undoing : public EditTest {
protected:
    Definition running{};

    void SetUp() override
    {
        EditTest::SetUp();
        StartTablesAndBindings();
    }

    void Start(const std::vector<std::string>& lines)
    {
        Load(lines);
        StartUndoHistory(&buffer);
    }

    // One command as the loop runs it, its key telling whether it goes
    // on with a run of typing.
    int Do(CommandRoutine command, int key = 0, int32_t count = 1, bool given = false)
    {
        last_key = key;
        UndoBeforeCommand(key);
        // As the loop names what it runs: some commands' changes are
        // looked for near the point only.
        running = Definition{"", command, nullptr, nullptr, KindCommand};
        last_definition = &running;
        int code = Run(command, count, given);
        if (code == -1)
            UndoAfterCommand();
        else
            UndoAfterError();
        last_definition = nullptr;
        return code;
    }

    void TearDown() override
    {
        last_definition = nullptr;
        EditTest::TearDown();
    }

    void TypeKeys(const std::string& text)
    {
        for (char ch : text)
            Do(SelfInsert, static_cast<unsigned char>(ch));
    }

    // Undo until there is nothing further; returns how many went.
    int UndoAll()
    {
        int undone = 0;
        while (Do(Undo, Ctrl('_')) == -1)
            undone++;
        EXPECT_STREQ(message_text, "No further undo information");
        return undone;
    }
};

std::vector<std::string> RandomText(std::mt19937& random)
{
    static const std::string characters = "aaabcdeeffghiklmnooprstuvwxyz   \t.,(){}";
    std::vector<std::string> lines(random() % 12 + 1);
    for (std::string& line : lines) {
        size_t length = random() % 4 == 0 ? 0 : random() % 50;
        for (size_t i = 0; i < length; i++)
            line += characters[random() % characters.size()];
    }
    return lines;
}

// Random editing on a random text, then undo to the end of the history:
// the text comes back exactly, read through the swap file line by line;
// and after a motion, undoing every undoing gives the edited text again.
TEST_F(Undoing, RandomEditsUndoneGiveBackTheTextExactly)
{
    // The keys only tell a run of typing from anything else; forward-word
    // on a printing key's place is a typing key that only moves the point.
    struct Edit {
        CommandRoutine routine;
        int            key;
    };
    const Edit edits[] = {
        {SelfInsert, 'x'},         {SelfInsert, ' '},          {SelfInsert, 'q'},
        {Newline, '\r'},           {NewlineAndIndent, '\n'},   {NewlineAndBackup, Ctrl('O')},
        {DeletePreviousChar, 127}, {DeleteNextChar, Ctrl('D')}, {KillToEndOfLine, Ctrl('K')},
        {Yank, Ctrl('Y')},         {YankPop, 'y'},             {DeleteToKillbuffer, Ctrl('W')},
        {CopyRegion, 'w'},         {DeleteNextWord, 'd'},      {DeletePreviousWord, 127},
        {DeleteWhiteSpace, '\\'},  {DeleteBlankLinesAroundPoint, Ctrl('O')},
        {ReplaceChar, 'r'},        {SetMarkCommand, 0},        {ForwardChar, Ctrl('F')},
        {BackwardChar, Ctrl('B')}, {NextLine, Ctrl('N')},      {PreviousLine, Ctrl('P')},
        {EndOfLine, Ctrl('E')},    {BeginningOfLine, Ctrl('A')}, {ForwardWord, 'f'},
        {ExchangePointAndMark, Ctrl('X')}, {Undo, Ctrl('_')},
        {CaseWordUpper, 'u'},      {CaseWordLower, 'l'},       {CaseWordCapitalize, 'c'},
        {CaseRegionUpper, Ctrl('U')}, {CaseRegionLower, Ctrl('L')}, {TransposeChars, Ctrl('T')},
        {JustifyParagraph, 'j'},   {CTab, '\t'},
    };
    for (unsigned seed = 1; seed <= 40; seed++) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Start(RandomText(random));
        std::string original = Text();
        for (int step = 0; step < 250; step++) {
            const Edit& edit = edits[random() % std::size(edits)];
            int32_t count = random() % 8 == 0 ? int32_t(random() % 5) : 1;
            Do(edit.routine, edit.key, count, count != 1);
        }
        Do(ForwardChar, Ctrl('F'));
        // Undoing them all adds as many units again, and none may go.
        ASSERT_LE(UndoUnitCount(&buffer), undo_units_kept / 2);
        std::string edited = Text();
        int undone = UndoAll();
        EXPECT_EQ(Text(), original);
        SaveLineBuffer();
        EXPECT_EQ(Text(), original);  // every line as the swap file has it

        Do(BeginningOfLine, Ctrl('A'));
        for (int i = 0; i < undone; i++)
            Do(Undo, Ctrl('_'));
        EXPECT_EQ(Text(), edited);
    }
}

// Line breaks, joins, kills and yanks of a few lines and edits of the
// point's line are found near the point; comparing every line must find
// the same change, on long texts with runs of equal lines, after motions
// of any length and with the mark anywhere.
TEST_F(Undoing, ChangesFoundNearThePointAreThoseFoundByComparingAll)
{
    struct Edit {
        CommandRoutine routine;
        int            key;
    };
    const Edit edits[] = {
        {SelfInsert, 'x'},          {Newline, '\r'},            {NewlineAndIndent, '\n'},
        {NewlineAndBackup, Ctrl('O')}, {DeletePreviousChar, 127}, {DeleteNextChar, Ctrl('D')},
        {KillToEndOfLine, Ctrl('K')}, {Yank, Ctrl('Y')},          {TransposeChars, Ctrl('T')},
        {CaseWordUpper, 'u'},       {CaseWordLower, 'l'},        {CaseWordCapitalize, 'c'},
        {DeleteToKillbuffer, Ctrl('W')}, {SetMarkCommand, 0},    {ForwardChar, Ctrl('F')},
        {BackwardChar, Ctrl('B')},  {NextLine, Ctrl('N')},       {PreviousLine, Ctrl('P')},
        {EndOfLine, Ctrl('E')},     {BeginningOfLine, Ctrl('A')}, {Undo, Ctrl('_')},
        {ExchangePointAndMark, Ctrl('X')},
    };
    CheckUndoNearChanges(true);
    for (unsigned seed = 1; seed <= 30; seed++) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        std::vector<std::string> lines;
        for (int i = 0; i < 30; i++)
            for (const std::string& line : RandomText(random))
                lines.push_back(line);
        Start(lines);
        std::string original = Text();
        for (int step = 0; step < 300; step++) {
            const Edit& edit = edits[random() % std::size(edits)];
            bool far = edit.routine == NextLine || edit.routine == PreviousLine;
            int32_t count = far && random() % 3 == 0 ? int32_t(random() % 200)
                            : random() % 8 == 0      ? int32_t(random() % 5)
                                                     : 1;
            Do(edit.routine, edit.key, count, count != 1);
        }
        Do(ForwardChar, Ctrl('F'));
        ASSERT_LE(UndoUnitCount(&buffer), undo_units_kept / 2);
        UndoAll();
        EXPECT_EQ(Text(), original);
    }
    EXPECT_EQ(UndoNearChangeMismatches(), 0);
    EXPECT_GT(UndoNearChangesFound(), 1000);
    CheckUndoNearChanges(false);
}

TEST_F(Undoing, TypingIsOneUnitPerTwentyCharactersAndStoresNothingUntilItEnds)
{
    Start({"abc"});
    Do(EndOfLine, Ctrl('E'));
    SwapAddress before = swap_next;
    TypeKeys(std::string(45, 'k'));
    EXPECT_EQ(swap_next, before);  // all of it still only in line_buffer
    EXPECT_EQ(UndoUnitCount(&buffer), 3);
    Do(Undo, Ctrl('_'));  // the line stored (49 bytes: 56), and the second run's text (44: 48)
    EXPECT_EQ(swap_next, before + 56 / 4 + 48 / 4);
    EXPECT_EQ(Text(), "abc" + std::string(40, 'k'));
    EXPECT_EQ(Point(), "1:43");
    Do(Undo, Ctrl('_'));
    Do(Undo, Ctrl('_'));
    EXPECT_EQ(Text(), "abc");
    EXPECT_EQ(Point(), "1:3");
}

TEST_F(Undoing, UndoStoresNoTextAgain)
{
    Start({"one", "two", "three", "four"});
    Do(SetMarkCommand);
    Do(NextLine, Ctrl('N'));
    Do(NextLine, Ctrl('N'));
    Do(EndOfLine, Ctrl('E'));
    Do(DeleteToKillbuffer, Ctrl('W'));
    Do(Yank, Ctrl('Y'));
    Do(Yank, Ctrl('Y'));
    SwapAddress before = swap_next;
    Do(Undo, Ctrl('_'), 3, true);
    EXPECT_EQ(Text(), "one\ntwo\nthree\nfour");
    EXPECT_EQ(Point(), "3:5");
    Do(ForwardChar, Ctrl('F'));
    Do(Undo, Ctrl('_'));  // the three undone again, as one
    EXPECT_EQ(Text(), "one\ntwo\nthreeone\ntwo\nthree\nfour");
    EXPECT_EQ(swap_next, before);
}

TEST_F(Undoing, ACountBeyondTheHistoryChangesNothing)
{
    Start({"abc"});
    TypeKeys("x");
    Do(Newline, '\r');
    EXPECT_NE(Do(Undo, Ctrl('_'), 3, true), -1);
    EXPECT_STREQ(message_text, "No further undo information");
    EXPECT_EQ(Text(), "x\nabc");
    EXPECT_EQ(Do(Undo, Ctrl('_'), 2, true), -1);
    EXPECT_EQ(Text(), "abc");
}

TEST_F(Undoing, ABufferKeepsItsLastThousandUnits)
{
    Start({""});
    for (int i = 0; i < undo_units_kept + 5; i++)
        Do(Newline, '\r');
    EXPECT_EQ(UndoUnitCount(&buffer), undo_units_kept);
    EXPECT_EQ(Do(Undo, Ctrl('_'), undo_units_kept, true), -1);
    EXPECT_EQ(Text(), std::string(5, '\n'));
    EXPECT_NE(Do(Undo, Ctrl('_')), -1);
}

TEST_F(Undoing, AllHistoriesStayWithinTheCapOldestFirst)
{
    // Each kill of the whole text keeps the 20,000 lines it takes out,
    // records and all: 20,000 records a unit.
    Start(std::vector<std::string>(20000, "w"));
    size_t unit = 20000 * sizeof(Line);
    int rounds = int(undo_memory_cap / unit) + 5;
    for (int i = 0; i < rounds; i++) {
        Do(BeginningOfFile);
        Do(SetMarkCommand);
        Do(EndOfFile);
        Do(DeleteToKillbuffer, Ctrl('W'));
        Do(Yank, Ctrl('Y'));
        ASSERT_LE(UndoMemoryUsed(), undo_memory_cap);
    }
    int kept = UndoUnitCount(&buffer);
    EXPECT_LT(kept, 2 * rounds);
    EXPECT_GT(kept, rounds);
    // What is kept is the newest: undoing all of it leaves the text as
    // one of the rounds left it, the whole text or none of it.
    EXPECT_EQ(Do(Undo, Ctrl('_'), kept, true), -1);
    std::string text = Text();
    EXPECT_TRUE(text.empty() || text.size() == 20000u * 2 - 1) << text.size();
}

TEST_F(Undoing, CommandsBetweenBeginAndEndAreOneUnit)
{
    Start({"abc"});
    TypeKeys("1");
    BeginUndoUnit();  // as a paste typed as keys
    TypeKeys("xy");
    Do(Newline, '\r');
    TypeKeys("z");
    EndUndoUnit();
    Do(EndOfLine, Ctrl('E'));
    EXPECT_EQ(Text(), "1xy\nzabc");
    Do(Undo, Ctrl('_'));
    EXPECT_EQ(Text(), "1abc");
    EXPECT_EQ(Point(), "1:1");
}

TEST_F(Undoing, TheSavedTextIsKnownAgainThroughUndoAndRedo)
{
    Start({"abc"});
    TypeKeys("x");
    SetUnmodified(&buffer);  // as a save leaves it
    Do(ForwardChar, Ctrl('F'));
    TypeKeys("y");
    Do(Undo, Ctrl('_'));
    EXPECT_EQ(buffer.modified, 0);
    Do(Undo, Ctrl('_'));
    EXPECT_EQ(buffer.modified, 1);  // past the save
    Do(ForwardChar, Ctrl('F'));
    Do(Undo, Ctrl('_'));
    EXPECT_EQ(Text(), "xabc");
    EXPECT_EQ(buffer.modified, 0);
}

TEST_F(Undoing, BackToTheSavedTextTheAutoSaveCopyGoes)
{
    Start({"abc"});
    buffer_list = &buffer;
    TypeKeys("x");
    AutoSaveBuffers(nullptr);
    ASSERT_TRUE(std::filesystem::exists("_test"));
    Do(Undo, Ctrl('_'));
    EXPECT_EQ(buffer.modified, 0);
    EXPECT_FALSE(std::filesystem::exists("_test"));
    buffer_list = nullptr;
}

// A run of typing that starts after another run and a motion is one
// unit of its own, whatever came before it.
TEST_F(Undoing, TypingAfterAMotionIsOneRunAgain)
{
    Start({"abc"});
    TypeKeys("x");
    Do(ForwardChar, Ctrl('F'));
    TypeKeys("yz");
    Do(Undo, Ctrl('_'));
    EXPECT_EQ(Text(), "xabc");
    Do(Undo, Ctrl('_'));
    EXPECT_EQ(Text(), "abc");
}

}  // namespace
