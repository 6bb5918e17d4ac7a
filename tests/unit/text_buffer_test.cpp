// tests/unit/text_buffer_test.cpp
// Finding buffers by name, number and file, naming them after files,
// and what killing a buffer leaves in the windows.
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

#include "core/commands.h"
#include "core/definitions.h"
#include "core/prompt.h"
#include "core/startup.h"
#include "extended/variables.h"
#include "text_fixture.h"

namespace {

std::deque<int> answer_keys;

int AnswerKey()
{
    if (answer_keys.empty())
        return '\r';
    int key = answer_keys.front();
    answer_keys.pop_front();
    return key;
}

// "Main" current in the only window: the editor as it starts itself.
class BufferTest : public TextTest {
protected:
    Window* window = nullptr;  // the one start-up made

    // The prompts name the command being run; none is.
    void SetUp() override
    {
        TextTest::SetUp();
        BringUpEditor();
        window = current_window;
        key_source = AnswerKey;
    }

    void TearDown() override
    {
        // With the windows that commands split off.
        ReleaseWindows(first_window);
        answer_keys.clear();
        TextTest::TearDown();
    }

    // A command run with this answer typed at its prompt.
    int Answering(const std::string& answer, CommandRoutine command)
    {
        answer_keys.assign(answer.begin(), answer.end());
        answer_keys.push_back('\r');
        return Unwound(command);
    }

    static std::string Name(Buffer* buffer) { return buffer != nullptr ? buffer->name : "(none)"; }

    static int NumberOf(Buffer* wanted)
    {
        int number = 0;
        for (Buffer* buffer = buffer_list; buffer != nullptr; buffer = buffer->next) {
            if (buffer->first_line != nullptr)
                number++;
            if (buffer == wanted)
                break;
        }
        return number;
    }

    static std::string FirstLineText(Buffer* buffer)
    {
        std::string scratch;
        return std::string(GetLineText(buffer->first_line, scratch));
    }
};

TEST_F(BufferTest, FindBufferByNameNumberAndLetterCase)
{
    GetBuffer(nullptr, "notes");
    GetBuffer(nullptr, "dead");
    // Asked for as "2", GetBuffer would find "notes" by its number.
    SetBufferName(GetBuffer(nullptr, "two"), "2");
    // A killed record keeps its place in the list but not its number.
    Buffer* dead = FindBuffer("dead");
    FreeChain(dead->first_line);
    dead->first_line = nullptr;

    struct Case {
        const char* asked;
        const char* found;
    } cases[] = {
        {"Main", "Main"}, {"MAIN", "Main"}, {"main", "Main"}, {"NoTeS", "notes"},
        {"2", "2"},  // the name wins over the number
        {"1", "Main"}, {"3", "2"}, {"4", "(none)"}, {"0", "(none)"}, {"02", "notes"},
        {"dead", "(none)"}, {"Mai", "(none)"}, {"", "(none)"}, {"Main2", "(none)"},
        {"99999999999999999999", "(none)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Name(FindBuffer(c.asked)), c.found) << c.asked;

    // The next buffer made takes the killed record.
    EXPECT_EQ(GetBuffer(nullptr, "new"), dead);
    EXPECT_EQ(Name(FindBuffer("3")), "new");
}

TEST_F(BufferTest, CompareNamesFoldsOnlyLetters)
{
    struct Case {
        const char* a;
        const char* b;
        int         result;
    } cases[] = {
        {"abc", "ABC", 0}, {"a[c", "a{c", -1}, {"a@", "a`", -1},
        {"abc", "abcd", -1}, {"", "", 0}, {"x.C", "X.c", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareNames(c.a, c.b), c.result) << c.a << " " << c.b;
}

TEST_F(BufferTest, VisitedFilesNameTheirBuffers)
{
    for (const char* directory : {"one", "two", "three"})
        std::filesystem::create_directory(directory);
    for (const char* name : {"one/notes.c", "two/notes.c", "three/notes.c", "Notes.c", ".profile"})
        std::ofstream(name) << "text of " << name << "\n";

    struct Case {
        const char* file;
        const char* buffer;
    } cases[] = {
        {"one/notes.c", "notes.c"},
        {"two/notes.c", "notes.c<1>"},
        {"one/notes.c", "notes.c"},    // visited again: the same buffer
        {"./one/notes.c", "notes.c"},  // the same file by another name
        {"three/notes.c", "notes.c<2>"},
        {"Notes.c", "Notes.c<3>"},  // another file; names meet without regard to case
        {".profile", "profile"},
        {"missing.c", "missing.c"},
    };
    for (const Case& c : cases) {
        Buffer* buffer = FindFile(window, c.file);
        EXPECT_EQ(Name(buffer), c.buffer) << c.file;
        EXPECT_EQ(current_buffer, FindBuffer("Main")) << c.file;
    }
    EXPECT_EQ(FirstLineText(FindBuffer("notes.c<1>")), "text of two/notes.c");
    EXPECT_EQ(FirstLineText(FindBuffer("Notes.c<3>")), "text of Notes.c");
    EXPECT_STREQ(FindBuffer("notes.c")->file_name, "one/notes.c");
}

TEST_F(BufferTest, LongFileNamesAreCutForTheBufferName)
{
    std::string file(150, 'n');
    Buffer* first = GetBuffer(file.c_str(), nullptr);
    NameBufferFromFile(first);
    EXPECT_EQ(std::string(first->name), std::string(87, 'n'));
    Buffer* second = GetBuffer(file.c_str(), nullptr);
    NameBufferFromFile(second);
    EXPECT_EQ(std::string(second->name), std::string(87, 'n') + "<1>");
    EXPECT_EQ(std::string(second->file_name), file);  // the file name stays whole

    Buffer* nameless = GetBuffer(nullptr, "scratch");
    EXPECT_EQ(Unwound([&] { NameBufferFromFile(nameless); }), UnwindError);
    EXPECT_STREQ(message_text, "No file name");
}

// Killing the current buffer leaves "Main" in its window.  When the
// answer reaches "Main" itself by another spelling or its number, a
// fresh empty "Main" takes over; spelled exactly, nothing happens.
TEST_F(BufferTest, KillingTheCurrentBuffer)
{
    struct Case {
        const char* answer;  // "#": the number of "Main"
        bool        killed;
    } cases[] = {{"Main", false}, {"MAIN", true}, {"#", true}, {"notes", true}};
    for (const Case& c : cases) {
        Buffer* notes = GetBuffer(nullptr, "notes");
        Buffer* main = FindBuffer("Main");
        SetLineText(main->first_line, "kept");
        Buffer* dying = std::string(c.answer) == "notes" ? notes : main;
        SwitchToBuffer(dying);
        FetchLineBuffer();
        ShowBufferInWindow(window, dying);
        std::string answer = c.answer;
        if (answer == "#")
            answer = std::to_string(NumberOf(main));

        EXPECT_EQ(Answering(answer, KillBuffer), -1) << answer;
        EXPECT_EQ(window->buffer, current_buffer) << answer;
        EXPECT_EQ(Name(current_buffer), "Main") << answer;
        ASSERT_NE(current_buffer->first_line, nullptr) << answer;
        if (!c.killed) {
            EXPECT_EQ(current_buffer, main);
            EXPECT_EQ(FirstLineText(main), "kept");
        } else {
            EXPECT_EQ(dying->first_line, nullptr) << answer;
            EXPECT_NE(current_buffer, dying) << answer;
            EXPECT_NE(previous_buffer, dying) << answer;
            // A fresh "Main" is empty; the old one keeps its text.
            EXPECT_STREQ(line_buffer, dying == main ? "" : "kept") << answer;
        }
        // Leave only "Main" for the next case.
        if (notes->first_line != nullptr) {
            FreeChain(notes->first_line);
            notes->first_line = nullptr;
        }
    }
}

TEST_F(BufferTest, KillingAnotherBufferAsksWhenModifiedAndDeletesItsWindows)
{
    Buffer* notes = GetBuffer(nullptr, "notes");
    SetModified(notes);
    EXPECT_EQ(Answering("nothing", KillBuffer), UnwindError);
    EXPECT_STREQ(message_text, "nothing: no such buffer");
    // Asked, and not confirmed: nothing changes.
    answer_keys.assign({'n', 'o', 't', 'e', 's', '\r', 'n', '\r'});
    EXPECT_EQ(Unwound(KillBuffer), UnwindError);
    EXPECT_EQ(std::string(message_text).rfind("notes modified, are you sure? ", 0), 0u) << message_text;
    EXPECT_NE(notes->first_line, nullptr);
    previous_buffer = notes;
    answer_keys.assign({'n', 'o', 't', 'e', 's', '\r', 'y', '\r'});
    EXPECT_EQ(Unwound(KillBuffer), -1);
    EXPECT_EQ(notes->first_line, nullptr);
    EXPECT_EQ(previous_buffer, current_buffer);
    EXPECT_EQ(Name(current_buffer), "Main");
}

TEST_F(BufferTest, EraseBufferEmptiesAllButMain)
{
    SetLineText(current_buffer->first_line, "kept");
    FetchLineBuffer();
    EXPECT_EQ(Answering("Main", EraseBuffer), -1);
    EXPECT_STREQ(line_buffer, "kept");

    Buffer* notes = GetBuffer(nullptr, "notes");
    SetLineText(notes->first_line, "old");
    NewLineAfter(notes, notes->first_line)->text_address = StoreText("text");
    Mark* mark = NewMark(notes, notes->last_line, 3);
    SetModified(notes);
    answer_keys.assign({'n', 'o', 't', 'e', 's', '\r', 'y', '\r'});
    EXPECT_EQ(Unwound(EraseBuffer), -1);
    EXPECT_EQ(notes->first_line, notes->last_line);
    EXPECT_EQ(FirstLineText(notes), "");
    EXPECT_FALSE(notes->modified);
    EXPECT_EQ(mark->line, notes->first_line);
    EXPECT_EQ(mark->index, 0);
}

TEST_F(BufferTest, SwitchingKeepsEachBuffersModesAndWorkingLine)
{
    Buffer* main = current_buffer;
    Buffer* notes = GetBuffer(nullptr, "notes");
    current_modes.c_mode = 1;
    SetWorkingLine("typed");
    SetModified(main);
    SwitchToBuffer(notes);
    EXPECT_EQ(previous_buffer, main);
    EXPECT_EQ(current_modes.c_mode, 0);
    EXPECT_STREQ(line_buffer, "");
    SwitchToBuffer(main);
    EXPECT_EQ(current_modes.c_mode, 1);
    EXPECT_STREQ(line_buffer, "typed");
    current_modes.c_mode = 0;
}

// The rows and their widths: the widths count every record, a killed
// buffer's long name included.
TEST_F(BufferTest, ListBuffersIntoItsScratchBuffer)
{
    Buffer* notes = GetBuffer("notes.txt", "notes");
    SetModified(notes);
    Buffer* listing = GetBuffer(nullptr, "Buffer list");
    Buffer* killed = GetBuffer(nullptr, "a-very-long-buffer-name");
    FreeChain(killed->first_line);
    killed->first_line = nullptr;
    use_temporary_buffers = 1;
    EXPECT_EQ(Unwound(ListBuffers), -1) << message_text;
    use_temporary_buffers = 0;

    std::vector<std::string> expected = {
        " NO   Buffer-type  File-name   Buffer-name              ",
        " --   -----------  ---------   -----------              ",
        " 1    FILE         [No file]   Main                     ",
        " 2    FILE         notes.txt   notes                    * ",
        " 3    SCRATCH      [No file]   Buffer list              * ",
        "",
    };
    std::vector<std::string> rows;
    std::string scratch;
    for (Line* line = listing->first_line; line != nullptr; line = line->next)
        rows.emplace_back(GetLineText(line, scratch));
    EXPECT_EQ(rows, expected);
    EXPECT_EQ(listing->kind, BufferScratch);
    EXPECT_FALSE(listing->modified);
    EXPECT_EQ(Name(current_buffer), "Main");
}

}  // namespace
