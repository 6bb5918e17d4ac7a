// tests/unit/files_commands_test.cpp
// The write commands on the edit fixture's buffer, their answers typed
// through a test key source: regions, appending, the questions, and the
// failure exit's "_" files.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/startup.h"
#include "files_fixture.h"
#include "platform/swap.h"
#include "text/scope.h"

namespace {

class FileCommandTest : public FileTest {
protected:
    std::string saved_home;
    bool        had_home = false;

    void SetUp() override
    {
        FileTest::SetUp();
        last_definition = nullptr;  // the prompts name no command
        const char* home = std::getenv("HOME");
        had_home = home != nullptr;
        saved_home = home != nullptr ? home : "";
    }

    void TearDown() override
    {
        exit_writing = 0;
        SetBufferFileName(&buffer, nullptr);
        if (had_home)
            setenv("HOME", saved_home.c_str(), 1);
        else
            unsetenv("HOME");
        FileTest::TearDown();
    }

    // Runs a command with these keys for its questions.
    int Answer(CommandRoutine command, const std::string& keys, bool given = false)
    {
        test_keys.assign(keys.begin(), keys.end());
        int code = Run(command, given ? 4 : 1, given);
        EXPECT_TRUE(test_keys.empty()) << "keys left over";
        return code;
    }

    // Lines one, two, three; the mark after the o of one, the point
    // after th of three.
    void LoadWithRegion()
    {
        Load({"one", "two", "three"});
        SetPoint(1, 1);
        PushMarkAtPoint();
        SetPoint(3, 2);
    }

    // The only buffer, visiting file_name with these bytes read into it.
    void VisitOwnFile(const std::string& bytes)
    {
        Put(file_name, bytes);
        SetBufferFileName(&buffer, nullptr);  // a Load forgets it
        Load({""});
        buffer_list = &buffer;
        SetBufferFileName(&buffer, file_name.c_str());
        ReadFileAtPoint(buffer.file_name);
    }
};

TEST_F(FileCommandTest, WriteRegionWritesFromMarkToPoint)
{
    LoadWithRegion();
    EXPECT_EQ(Answer(WriteRegion, "r.txt\r"), -1) << message_text;
    EXPECT_EQ(Get("r.txt"), "ne\ntwo\nth");  // no line end is added to a region
    EXPECT_STREQ(message_text, "\"r.txt\" 2 lines 9 characters");
    EXPECT_EQ(buffer.modified, 0);
    EXPECT_EQ(buffer.file_name, nullptr);
    EXPECT_EQ(Text(), "one\ntwo\nthree");

    // The point before the mark gives the same text.
    Mark* mark = CurrentMark();
    SetMark(mark, LineAt(3), 2);
    SetPoint(1, 1);
    EXPECT_EQ(Answer(WriteRegion, "s.txt\r"), -1);
    EXPECT_EQ(Get("s.txt"), "ne\ntwo\nth");
}

TEST_F(FileCommandTest, WriteRegionAsksBeforeReplacingAnotherFile)
{
    LoadWithRegion();
    Put("r.txt", "keep\n");
    EXPECT_EQ(Answer(WriteRegion, "r.txt\rn\r"), UnwindError);
    EXPECT_EQ(Get("r.txt"), "keep\n");
    EXPECT_EQ(Answer(WriteRegion, "r.txt\ry\r"), -1);
    EXPECT_EQ(Get("r.txt"), "ne\ntwo\nth");
}

TEST_F(FileCommandTest, AppendRegionAddsAtTheEnd)
{
    LoadWithRegion();
    Put("a.txt", "old\n");
    EXPECT_EQ(Answer(AppendRegion, "a.txt\r"), -1);  // no question for appending
    EXPECT_EQ(Get("a.txt"), "old\nne\ntwo\nth");
    EXPECT_EQ(Answer(AppendRegion, "new.txt\r"), -1);
    EXPECT_EQ(Get("new.txt"), "ne\ntwo\nth");
}

// The buffer's own file holds the buffer no more once a region is
// written over it or added to it: the buffer is modified, so leaving
// asks first.  Writing the region over it asks as over any file.
TEST_F(FileCommandTest, RegionOntoTheBuffersOwnFile)
{
    LoadWithRegion();
    Put("own.txt", "one\ntwo\nthree\n");
    SetBufferFileName(&buffer, "own.txt");
    SetFileId(&buffer);
    EXPECT_EQ(Answer(WriteRegion, "own.txt\rn\r"), UnwindError);
    EXPECT_EQ(Get("own.txt"), "one\ntwo\nthree\n");
    EXPECT_EQ(buffer.modified, 0);
    EXPECT_EQ(Answer(WriteRegion, "own.txt\ry\r"), -1) << message_text;
    EXPECT_EQ(Get("own.txt"), "ne\ntwo\nth");
    EXPECT_EQ(buffer.modified, 1);

    SetUnmodified(&buffer);
    EXPECT_EQ(Answer(AppendRegion, "own.txt\r"), -1) << message_text;  // no question
    EXPECT_EQ(Get("own.txt"), "ne\ntwo\nthne\ntwo\nth");
    EXPECT_EQ(buffer.modified, 1);

    // Another file changes nothing of the buffer.
    SetUnmodified(&buffer);
    EXPECT_EQ(Answer(AppendRegion, "other.txt\r"), -1);
    EXPECT_EQ(buffer.modified, 0);
}

// An insertion cut short (here by a full swap file) still changed the
// text: the buffer is modified, the point line's tail is kept after
// what was inserted, and the marks after the point went with it.
TEST_F(FileCommandTest, InsertCutShortKeepsTheTail)
{
    std::string inserted;
    for (int i = 0; i < 40; ++i)
        inserted += std::string(100, char('a' + i % 26)) + "\n";
    Put("big.txt", inserted);
    Load({"XYZ"});
    SetPoint(1, 2);
    Mark* after = NewMark(buffer.point_line, 3);
    long saved_limit = swap_block_limit;
    swap_block_limit = (swap_next >> 7) + 4;
    test_keys.assign({'b', 'i', 'g', '.', 't', 'x', 't', '\r'});
    int code = Run(InsertFile);
    swap_block_limit = saved_limit;
    CloseFileHandle();
    EXPECT_EQ(code, UnwindReload);
    EXPECT_STREQ(message_text, "Tmp file too large.  Get help");
    EXPECT_EQ(buffer.modified, 1);
    std::string text = Text();
    ASSERT_GT(text.size(), 500u);
    EXPECT_EQ(text.substr(0, 2), "XY");
    EXPECT_EQ(text.substr(2, 100), std::string(100, 'a'));
    EXPECT_EQ(text.substr(text.size() - 2), "\nZ");
    EXPECT_EQ(MarkAt(after), std::to_string(LineNumber(buffer.last_line)) + ":1");
    EXPECT_EQ(Point(), "1:2");
}

TEST_F(FileCommandTest, RegionWithoutMark)
{
    Load({"text"});
    EXPECT_EQ(Answer(WriteRegion, ""), UnwindError);
    EXPECT_STREQ(message_text, "No mark");
}

TEST_F(FileCommandTest, WriteNamedFileNamesTheBuffer)
{
    Load({"text", ""});
    SetModified(&buffer);
    EXPECT_EQ(Answer(WriteNamedFile, "named.txt\r"), -1);
    EXPECT_EQ(Get("named.txt"), "text\n");
    EXPECT_STREQ(buffer.file_name, "named.txt");
    EXPECT_EQ(buffer.file_id, FileId("named.txt"));
    EXPECT_EQ(buffer.modified, 0);

    // With an argument it appends; the default is the buffer's file.
    EXPECT_EQ(Answer(WriteNamedFile, "\r", true), -1);
    EXPECT_EQ(Get("named.txt"), "text\ntext\n");

    // A name longer than 100 characters is cut to 100.
    std::string longer(120, 'n');
    EXPECT_EQ(Answer(WriteNamedFile, longer + "\r"), -1);
    EXPECT_EQ(Get(std::string(100, 'n')), "text\n");
}

// The final line end goes on as end-of-file and a line break would put
// it, with no count or argument of their own: an appending write still
// pushes the mark where the point is, and leaves the command its count.
TEST_F(FileCommandTest, AppendingWriteEndsTheTextAsAnyWrite)
{
    Put("log.txt", "old\n");
    Load({"one", "two"});
    PushMarkAtPoint();
    SetPoint(1, 2);
    PushMarkAtPoint();
    SetPoint(2, 1);
    EXPECT_EQ(Answer(WriteNamedFile, "log.txt\ry\r", true), -1) << message_text;
    EXPECT_EQ(Get("log.txt"), "old\none\ntwo\n");
    EXPECT_EQ(Text(), "one\ntwo\n");
    EXPECT_EQ(Point(), "2:1");
    EXPECT_EQ(MarkAt(CurrentMark()), "2:1");
    EXPECT_EQ(repeat_count, 4);
    EXPECT_EQ(argument_given, 1);
}

TEST_F(FileCommandTest, WriteCurrentFile)
{
    Load({"text"});
    SetBufferFileName(&buffer, "cur.txt");
    EXPECT_EQ(Answer(WriteCurrentFile, ""), -1);
    EXPECT_STREQ(message_text, "No changes need be written");
    EXPECT_EQ(Get("cur.txt"), "(none)");

    SetModified(&buffer);
    EXPECT_EQ(Answer(WriteCurrentFile, ""), -1);
    EXPECT_EQ(Get("cur.txt"), "text\n");
    EXPECT_EQ(buffer.modified, 0);

    SetBufferFileName(&buffer, nullptr);
    SetModified(&buffer);
    EXPECT_EQ(Answer(WriteCurrentFile, ""), UnwindError);
    EXPECT_STREQ(message_text, "I need a file name");
    EXPECT_EQ(buffer.modified, 1);
}

TEST_F(FileCommandTest, WriteModifiedFilesAsksForAName)
{
    Load({"text"});
    buffer_list = &buffer;
    SetModified(&buffer);
    EXPECT_EQ(Answer(WriteModifiedFiles, "given.txt\r"), -1);
    EXPECT_EQ(Get("given.txt"), "text\n");
    EXPECT_STREQ(buffer.file_name, "given.txt");

    SetModified(&buffer);
    EXPECT_EQ(Answer(WriteModifiedFiles, "n\r", true), -1);  // asked, and no
    EXPECT_EQ(buffer.modified, 1);
    EXPECT_EQ(Answer(WriteModifiedFiles, "\r", true), -1);  // an empty answer is no
    EXPECT_EQ(buffer.modified, 1);
    EXPECT_EQ(Answer(WriteModifiedFiles, "Y\r", true), -1);
    EXPECT_EQ(buffer.modified, 0);

    buffer.kind = BufferScratch;  // never counted as work
    SetModified(&buffer);
    EXPECT_EQ(Answer(WriteModifiedFiles, ""), -1);
    EXPECT_EQ(buffer.modified, 1);
}

// Each modified buffer is made current to be written; the one that was
// current is current again afterwards, an abort on the way included.
TEST_F(FileCommandTest, WriteModifiedFilesComesBackToTheCurrentBuffer)
{
    struct Case {
        const char* what;
        const char* keys;  // for "No file.  File to use: "
        int         code;
        const char* written;
    } cases[] = {
        {"written", "other.txt\r", -1, "elsewhere\n"},
        {"the question given up", "\a", UnwindError, "(none)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({"current"});
        buffer_list = &buffer;
        Buffer* other = GetBuffer(nullptr, "other");
        SwitchToBuffer(other);
        Type("elsewhere");
        SwitchToBuffer(&buffer);
        EXPECT_EQ(Answer(WriteModifiedFiles, c.keys), c.code) << message_text;
        EXPECT_EQ(Get("other.txt"), c.written);
        EXPECT_EQ(current_buffer, &buffer);
        EXPECT_STREQ(line_buffer, "current");
        TearDown();
        SetUp();
    }
}

TEST_F(FileCommandTest, FailureExitFilesStayInTheDirectory)
{
    Load({"saved"});
    buffer_list = &buffer;
    SetBufferFileName(&buffer, "own.txt");
    buffer.name = const_cast<char*>("../up/and/away");
    SetModified(&buffer);
    exit_writing = 1;
    EXPECT_EQ(Answer(WriteModifiedFiles, ""), -1) << message_text;
    EXPECT_EQ(Get("_.._up_and_away"), "saved\n");
    EXPECT_EQ(Get("own.txt"), "(none)");  // the buffer's own file is not written
    EXPECT_EQ(buffer.modified, 1);        // so it still holds unsaved work
    buffer.name = const_cast<char*>("test");
}

TEST_F(FileCommandTest, FailureExitFallsBackToHome)
{
    // A directory takes no "_" file for a buffer when every name it
    // could have there is taken by something that is not one.
    auto block = [](const std::string& place, const std::string& name) {
        for (const char* suffix : {"", ".1", ".2", ".3", ".4", ".5", ".6", ".7", ".8", ".9"})
            ASSERT_EQ(mkdir((place + name + suffix).c_str(), 0755), 0);
    };
    Load({"saved"});
    buffer_list = &buffer;
    SetModified(&buffer);
    block("", "_test");  // the current directory cannot take "_test"
    ASSERT_EQ(mkdir("home", 0755), 0);
    std::string home = (directory.path / "home").string();
    setenv("HOME", home.c_str(), 1);
    exit_writing = 1;
    EXPECT_EQ(Answer(WriteModifiedFiles, ""), -1) << message_text;
    EXPECT_EQ(Get("home/_test"), "saved\n");
    EXPECT_EQ(std::string(message_text), "\"" + home + "/_test\" 1 lines 6 characters");

    // Nowhere to go: the message says which file could not be made.
    ASSERT_EQ(mkdir("tmp", 0755), 0);
    const char* tmpdir = getenv("TMPDIR");
    std::string previous_tmpdir = tmpdir != nullptr ? tmpdir : "";
    OnScopeEnd put_back([&] {
        if (previous_tmpdir.empty())
            unsetenv("TMPDIR");
        else
            setenv("TMPDIR", previous_tmpdir.c_str(), 1);
    });
    setenv("TMPDIR", (directory.path / "tmp").c_str(), 1);
    block("home/", "_test2");
    block("", "_test2");
    block("tmp/", "_test2");
    buffer.name = const_cast<char*>("test2");
    EXPECT_EQ(Answer(WriteModifiedFiles, ""), UnwindError);
    EXPECT_STREQ(message_text, "Couldn't create \"_test2\"");
    buffer.name = const_cast<char*>("test");
}

TEST_F(FileCommandTest, ReadFileReplacesTheText)
{
    Load({"old text"});
    Put("r.txt", "new\r\ntext\r\n");
    SetModified(&buffer);
    EXPECT_EQ(Answer(ReadFile, "r.txt\rn\r"), UnwindError);  // modified: asked, and no
    EXPECT_EQ(Text(), "old text");
    EXPECT_EQ(Answer(ReadFile, "r.txt\ry\r"), -1);
    EXPECT_EQ(Text(), "new\ntext\n");
    EXPECT_STREQ(buffer.file_name, "r.txt");
    EXPECT_EQ(buffer.modified, 0);

    // insert-file marks the buffer modified; the default is the file.
    EXPECT_EQ(Answer(InsertFile, "\r"), -1);
    EXPECT_EQ(Text(), "new\ntext\nnew\ntext\n");
    EXPECT_EQ(buffer.modified, 1);
    SetUnmodified(&buffer);
    EXPECT_EQ(Answer(WriteNamedFile, "\r"), -1);
    EXPECT_EQ(Get("r.txt"), "new\r\ntext\r\nnew\r\ntext\r\n");
}

}  // namespace

namespace {

// What someone else does to the file between the read and the save.
struct DiskChange {
    const char* what;
    void (*change)(const std::string& name);
    bool asks;
};

void Unchanged(const std::string&) {}
void AppendedInPlace(const std::string& name)
{
    std::ofstream(name, std::ios::binary | std::ios::app) << "two\n";
}
void ReplacedBySameSizeFile(const std::string& name)
{
    std::ofstream(name + ".new", std::ios::binary) << "ONE\n";
    std::filesystem::rename(name + ".new", name);
}
void OnlyTimeChanged(const std::string& name)
{
    std::filesystem::last_write_time(name, std::filesystem::last_write_time(name) - std::chrono::hours(1));
}
void Removed(const std::string& name)
{
    std::filesystem::remove(name);
}

const DiskChange disk_changes[] = {
    {"unchanged", Unchanged, false},
    {"appended to in place", AppendedInPlace, true},
    {"replaced by another file of the same size", ReplacedBySameSizeFile, true},
    {"given another time", OnlyTimeChanged, true},
    {"removed: written as new", Removed, false},
};

}  // namespace

// Each save of the whole buffer asks before it replaces a file changed
// since it was read; n leaves file and buffer as they are.
TEST_F(FileCommandTest, SaveOverAFileChangedOnDiskAsksFirst)
{
    const char* question = "\"file.txt\" changed on disk since it was read; replace it? ";
    struct Save {
        const char*    name;
        CommandRoutine command;
        const char*    keys;  // before the answer to the question
    };
    const Save saves[] = {
        {"write-current-file", WriteCurrentFile, ""},
        {"write-modified-files", WriteModifiedFiles, ""},
        {"write-named-file to its own name", WriteNamedFile, "\r"},
    };
    for (const Save& save : saves) {
        for (const DiskChange& disk : disk_changes) {
            SCOPED_TRACE(std::string(save.name) + ", file " + disk.what);
            VisitOwnFile("one\n");
            SetModified(&buffer);
            disk.change(file_name);
            std::string before = Get(file_name);
            if (disk.asks) {
                EXPECT_EQ(Answer(save.command, std::string(save.keys) + "n\r"), UnwindError);
                EXPECT_EQ(std::string(message_text), std::string(question) + "n");
                EXPECT_EQ(Get(file_name), before);
                EXPECT_EQ(buffer.modified, 1);
                // One question, even where the file is no longer the one
                // the buffer named.
                EXPECT_EQ(Answer(save.command, std::string(save.keys) + "y\r"), -1) << message_text;
            } else {
                EXPECT_EQ(Answer(save.command, save.keys), -1) << message_text;
            }
            EXPECT_EQ(Get(file_name), "one\n");
            EXPECT_EQ(buffer.modified, 0);
            // Written, the file is the buffer's again: no question.
            SetModified(&buffer);
            EXPECT_EQ(Answer(save.command, save.keys), -1) << message_text;
        }
    }
}

// A file that appeared where the buffer found none is someone else's.
TEST_F(FileCommandTest, SaveOverAFileThatAppearedAsksFirst)
{
    Load({""});
    SetBufferFileName(&buffer, file_name.c_str());
    ReadFileAtPoint(buffer.file_name);  // "Couldn't open"
    Type("mine");
    Put(file_name, "theirs\n");
    EXPECT_EQ(Answer(WriteCurrentFile, "n\r"), UnwindError);
    EXPECT_EQ(Get(file_name), "theirs\n");
    EXPECT_EQ(Answer(WriteCurrentFile, "y\r"), -1);
    EXPECT_EQ(Get(file_name), "mine\n");
}

// Appending to the buffer's file loses nothing that someone else put there.
TEST_F(FileCommandTest, AppendingToAChangedFileAsksNothing)
{
    VisitOwnFile("one\n");
    SetModified(&buffer);
    AppendedInPlace(file_name);
    EXPECT_EQ(Answer(WriteNamedFile, "\r", true), -1) << message_text;
    EXPECT_EQ(Get(file_name), "one\ntwo\none\n");
}
