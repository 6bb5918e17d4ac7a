// tests/unit/files_format_test.cpp
// The text format byte for byte: what a file reads as, what the buffer
// writes back, and the counts of both.  Runs on the edit fixture's
// buffer in a private directory, with real files.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <functional>

#include "platform/files.h"
#include "platform/swap.h"
#include "files_fixture.h"

namespace {

struct ReadCase {
    const char* what;
    std::string bytes;
    std::string text;     // the buffer's lines joined by \n
    int         lines;
    int32_t     chars;
    std::string written;  // what the buffer writes back unchanged
};

TEST_F(FileTest, ReadAndWriteBack)
{
    const std::string z = "\x1a";
    const std::vector<ReadCase> cases = {
        {"plain file", "a\nbc\n", "a\nbc\n", 2, 5, "a\nbc\n"},
        {"DOS file", "a\r\nbc\r\n", "a\nbc\n", 2, 5, "a\r\nbc\r\n"},
        {"DOS file keeps a lone CR", "a\r\nb\rc\r\n", "a\nb\rc\n", 2, 6, "a\r\nb\rc\r\n"},
        {"DOS file ends at ^Z", "a\r\nb" + z + "rest\r\n", "a\nb", 1, 3, "a\r\nb\r\n"},
        {"DOS file, CR LF across a block edge", std::string(510, 'x') + "\r\n" + std::string(509, 'y') + "\r\nz\r\n",
         std::string(510, 'x') + "\n" + std::string(509, 'y') + "\nz\n", 3, 1023,
         std::string(510, 'x') + "\r\n" + std::string(509, 'y') + "\r\nz\r\n"},
        {"DOS file, CR and LF in two blocks", "a\r\n" + std::string(508, 'y') + "\r\nz\r\n",
         "a\n" + std::string(508, 'y') + "\nz\n", 3, 513, "a\r\n" + std::string(508, 'y') + "\r\nz\r\n"},
        {"plain file keeps CRs and ^Z", "a\nb\r\nc" + z + "d\n", "a\nb\r\nc" + z + "d\n", 3, 9,
         "a\nb\r\nc" + z + "d\n"},
        {"first line decides", "a\nb\r\n", "a\nb\r\n", 2, 5, "a\nb\r\n"},
        {"no final line end", "a\nb", "a\nb", 1, 3, "a\nb\n"},
        {"empty file", "", "", 0, 0, ""},
        {"NUL bytes are dropped", std::string("a\0b\n", 4), "ab\n", 1, 3, "ab\n"},
        {"a line of 511 and its line end is too long", std::string(511, 'w') + "\nv\n", std::string(511, 'w'), 0,
         511, std::string(511, 'w') + "\n"},
        {"a dropped NUL takes no room", std::string(509, 'n') + std::string("\0b\nv\n", 5),
         std::string(509, 'n') + "b\nv\n", 2, 513, std::string(509, 'n') + "b\nv\n"},
        {"a line of 510 is whole", std::string(510, 'w') + "\nv\n", std::string(510, 'w') + "\nv\n", 2, 513,
         std::string(510, 'w') + "\nv\n"},
        // The same limits for a line after the first, inside one read.
        {"a later line of 511 is too long", "a\n" + std::string(511, 'w') + "\nv\n", "a\n" + std::string(511, 'w'), 1,
         513, "a\n" + std::string(511, 'w') + "\n"},
        {"a later line of 510 is whole", "a\n" + std::string(510, 'w') + "\nv\n", "a\n" + std::string(510, 'w') + "\nv\n",
         3, 515, "a\n" + std::string(510, 'w') + "\nv\n"},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.what);
        Visit(c.bytes);
        EXPECT_EQ(Text(), c.text);
        EXPECT_EQ(file_lines, c.lines);
        EXPECT_EQ(file_chars, c.chars);
        EXPECT_EQ(Point(), "1:0");
        // Not modified: the buffer writes back what it holds (plus the
        // final line end); no question is asked of a whole read.
        EXPECT_EQ(Write("copy.txt"), -1) << message_text;
        EXPECT_EQ(Get("copy.txt"), c.written);
        FreeChain(buffer.first_line);
        buffer.first_line = nullptr;
    }
}

TEST_F(FileTest, WithoutFinalLineEndWhenAsked)
{
    files_should_end_with_newline = 0;
    Visit("a\r\nb");
    EXPECT_EQ(Write("copy.txt"), -1);
    EXPECT_EQ(Get("copy.txt"), "a\r\nb");
    EXPECT_EQ(Text(), "a\nb");

    files_should_end_with_newline = 1;
    EXPECT_EQ(Write("copy.txt"), -1);
    EXPECT_EQ(Get("copy.txt"), "a\r\nb\r\n");
    EXPECT_EQ(Text(), "a\nb\n");  // the empty last line is added to the buffer
    EXPECT_EQ(Point(), "1:0");
    EXPECT_EQ(file_lines, 2);
    EXPECT_EQ(file_chars, 4);
}

TEST_F(FileTest, InsertIntoTheMiddleOfALine)
{
    Load({"XYZ"});
    SetPoint(1, 2);
    Mark* after = NewMark(buffer.point_line, 3);
    Put("two.txt", "a\nb\n");
    ReadFileAtPoint("two.txt");
    EXPECT_EQ(Text(), "XYa\nb\nZ");
    EXPECT_EQ(Point(), "1:2");
    EXPECT_EQ(file_lines, 2);
    EXPECT_EQ(file_chars, 4);
    EXPECT_STREQ(message_text, "\"two.txt\" 2 lines 4 characters");
    EXPECT_EQ(MarkAt(after), "3:1");  // still before the Z

    // No line feed: into the line itself; an empty file: nothing.
    Put("word.txt", "in");
    ReadFileAtPoint("word.txt");
    EXPECT_EQ(Text(), "XYina\nb\nZ");
    Put("empty.txt", "");
    ReadFileAtPoint("empty.txt");
    EXPECT_EQ(Text(), "XYina\nb\nZ");
    EXPECT_EQ(file_lines, 0);
}

TEST_F(FileTest, InsertKeepsTheBufferKind)
{
    Visit("a\nb\n");
    Put("dos.txt", "c\r\n");
    ReadFileAtPoint("dos.txt");
    EXPECT_EQ(Text(), "c\na\nb\n");
    EXPECT_EQ(Write("copy.txt"), -1);
    EXPECT_EQ(Get("copy.txt"), "c\na\nb\n");
}

// A killed buffer's record comes back as a new buffer: it writes plain
// line ends and guards no file, whatever the old buffer had read.
TEST_F(FileTest, ReusedRecordStartsAfresh)
{
    Put("other.txt", "x\n");
    std::string original = std::string(600, 'L') + "\r\n";
    // The same when the new buffer happens to get the old name.
    for (const char* name : {"reused", "notes"}) {
        SCOPED_TRACE(name);
        Load({""});
        Put(file_name, original);
        Buffer* notes = VisitInRecord("notes");
        KillRecord("notes");
        Buffer* reused = GetBuffer(nullptr, name);
        ASSERT_EQ(reused, notes);
        ShowAndSwitch(reused);
        SetLineText(reused->first_line, std::string(511, 'L').c_str());
        FetchLineBuffer();
        EXPECT_EQ(Write(file_name), -1);  // no question
        EXPECT_EQ(Get(file_name), std::string(511, 'L') + "\n");
        ReleaseRecords();
    }
}

// What a read leaves on a buffer's record, its line ends and its guard
// on a file not read whole, stays with the buffer under any name and
// goes when the record is taken up again or the buffer is read afresh.
TEST_F(FileTest, LineEndsAndGuardWhenARecordIsReused)
{
    const std::string z = "\x1a";
    const std::string dos_not_whole = "a\r\nb" + z + "rest\r\n";
    auto Guards = [&](Buffer* record) {
        FileIdentity file = FileId(file_name.c_str());
        return std::any_of(record->not_read_whole.begin(), record->not_read_whole.end(),
                           [&](const FileIdentity& identity) { return SameFile(identity, file); });
    };
    struct Case {
        const char*                     what;
        std::string                     bytes;  // what "notes" read, leaving it
        bool                            read_crlf;
        bool                            read_guarded;  // against replacing file.txt
        std::function<Buffer*(Buffer*)> step;          // the record's buffer after it
        bool                            crlf;
        bool                            guarded;
    };
    const Case cases[] = {
        {"same name: the buffer asked for again", dos_not_whole, true, true,
         [](Buffer*) { return GetBuffer(nullptr, "notes"); }, true, true},
        {"new name: the buffer renamed", dos_not_whole, true, true,
         [](Buffer* notes) {
             SetBufferName(notes, "renamed");
             return FindBuffer("renamed");
         },
         true, true},
        {"killed and taken again under its name", "a\r\nb\r\n", true, false,
         [&](Buffer*) {
             KillRecord("notes");
             return GetBuffer(nullptr, "notes");
         },
         false, false},
        {"rebuilt: read-file of a plain file", dos_not_whole, true, true,
         [&](Buffer*) {
             Put("plain.txt", "a\nb\n");
             test_keys = {'p', 'l', 'a', 'i', 'n', '.', 't', 'x', 't', '\r'};
             EXPECT_EQ(Run(ReadFile), -1) << message_text;
             return current_buffer;
         },
         false, false},
        {"not read whole, killed and taken again under another name", std::string("a\0b\n", 4), false, true,
         [&](Buffer*) {
             KillRecord("notes");
             return GetBuffer(nullptr, "other");
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load({""});
        Put(file_name, c.bytes);
        Buffer* notes = VisitInRecord("notes");
        EXPECT_EQ(notes->writes_crlf, c.read_crlf);
        EXPECT_EQ(Guards(notes), c.read_guarded);
        Buffer* after = c.step(notes);
        ASSERT_EQ(after, notes);  // one record throughout
        EXPECT_EQ(after->writes_crlf, c.crlf);
        EXPECT_EQ(Guards(after), c.guarded);
        ReleaseRecords();
    }
}

TEST_F(FileTest, MissingFileLeavesTheBufferEmpty)
{
    Load({""});
    buffer.file_name = file_name.data();
    ReadFileAtPoint("none.txt");
    EXPECT_EQ(Text(), "");
    EXPECT_FALSE(buffer.file_id.known);
    EXPECT_EQ(Write(file_name), -1);  // writing later creates it
    EXPECT_EQ(Get(file_name), "");

    ASSERT_EQ(mkdir("dir", 0755), 0);
    ReadFileAtPoint("dir");
    EXPECT_STREQ(message_text, "Couldn't open \"dir\"");
    EXPECT_EQ(Write("dir"), UnwindError);
    EXPECT_STREQ(message_text, "Couldn't create \"dir\"");

    // Text that never ends is no file to read: a FIFO would block the
    // open and /dev/zero would be read for ever.
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    for (const char* name : {"fifo", "/dev/zero"}) {
        ReadFileAtPoint(name);
        EXPECT_EQ(message_text, "Couldn't open \"" + std::string(name) + "\"");
        EXPECT_EQ(Text(), "");
    }
}

TEST_F(FileTest, TailThatDoesNotFitKeepsItsOwnLine)
{
    Load({"ab" + std::string(300, 't')});
    SetPoint(1, 2);
    Put("long.txt", "x\n" + std::string(300, 'y'));
    EXPECT_EQ(Try([&] { ReadFileAtPoint("long.txt"); }), UnwindReload);
    EXPECT_STREQ(message_text, "line too long");
    EXPECT_EQ(Text(), "abx\n" + std::string(300, 'y') + "\n" + std::string(300, 't'));

    // Head and first line too long together: nothing changes at all.
    Load({std::string(300, 'h')});
    SetPoint(1, 300);
    Put("first.txt", std::string(300, 'f') + "\nmore\n");
    EXPECT_EQ(Try([&] { ReadFileAtPoint("first.txt"); }), UnwindReload);
    EXPECT_EQ(Text(), std::string(300, 'h'));
}

TEST_F(FileTest, LongLineStopsTheReadAndGuardsTheFile)
{
    std::string original = "short\n" + std::string(600, 'L') + "\nafter\n";
    Visit(original);
    EXPECT_STREQ(message_text, "\"file.txt\" 1 lines 517 characters");
    EXPECT_EQ(Text(), "short\n" + std::string(511, 'L'));
    EXPECT_EQ(file_lines, 1);
    EXPECT_EQ(file_chars, 6 + 511);

    // Replacing the file asks first; anything but y writes nothing.
    test_keys = {'n', '\r'};
    EXPECT_EQ(Write(file_name), UnwindError);
    EXPECT_EQ(Get(file_name), original);
    test_keys = {'\r'};
    EXPECT_EQ(Write(file_name), UnwindError);
    EXPECT_EQ(Get(file_name), original);

    // Another file is no concern of the guard.
    EXPECT_EQ(Write("other.txt"), -1);
    EXPECT_EQ(Get("other.txt"), "short\n" + std::string(511, 'L') + "\n");

    // Appending loses nothing either.
    EXPECT_EQ(Try([&] { WriteFile(file_name.c_str(), true); }), -1);
    EXPECT_EQ(Get(file_name), original + "short\n" + std::string(511, 'L') + "\n");

    Put(file_name, original);
    buffer.file_id = FileId(file_name.c_str());
    test_keys = {'y', '\r'};
    EXPECT_EQ(Write(file_name), -1);
    EXPECT_EQ(Get(file_name), "short\n" + std::string(511, 'L') + "\n");
    EXPECT_TRUE(test_keys.empty());
    // Once written over, the file is the buffer's: no second question.
    EXPECT_EQ(Write(file_name), -1);
}

// The reads that leave a file not read whole, so that replacing it asks
// first (here answered no), and those that do not.  The switches stand
// for a file we may not read (which the superuser could read whatever
// its mode) and for an I/O error.
TEST_F(FileTest, WhatCountsAsNotReadWhole)
{
    const std::string z = "\x1a";
    std::string big;
    for (int i = 0; i < 1000; ++i)
        big += std::string(99, char('a' + i % 26)) + "\n";  // more than one read's worth
    struct Case {
        const char* what;
        std::string bytes;
        bool        refused;
        long        reads_before_error;
        bool        asks;
    };
    const Case cases[] = {
        {"DOS file, bytes after ^Z", "a\r\nb" + z + "c\r\n", false, -1, true},
        {"DOS file, a lone ^Z at the end", "a\r\nb\r\n" + z, false, -1, false},
        {"plain file, ^Z is a character", "a\n" + z + "b\n", false, -1, false},
        {"a file that would not open", "a\n", true, -1, true},
        {"an I/O error at the first read", "a\n", false, 0, true},
        {"an I/O error part-way", big, false, 1, true},
        {"a whole read", big, false, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put(file_name, c.bytes);
        Load({""});
        buffer.file_name = file_name.data();
        file_read_refused = c.refused;
        file_reads_before_error = c.reads_before_error;
        ReadFileAtPoint(file_name.c_str());
        file_read_refused = false;
        file_reads_before_error = -1;
        if (c.refused) {
            EXPECT_EQ(message_text, "Couldn't open \"" + file_name + "\"");
        }
        test_keys = {'n', '\r'};
        int code = Write(file_name);
        if (c.asks) {
            EXPECT_EQ(code, UnwindError);
            EXPECT_TRUE(test_keys.empty());
            EXPECT_EQ(Get(file_name), c.bytes);
        } else {
            EXPECT_EQ(code, -1) << message_text;
            EXPECT_EQ(test_keys.size(), 2u);
        }
        test_keys.clear();
    }
}

// A swap file that fills up part-way through a read ends the command,
// but every line made so far has its text and the file counts as not
// read whole.
TEST_F(FileTest, SwapFullPartWayThroughARead)
{
    std::string original;
    for (int i = 0; i < 40; ++i)
        original += std::string(100, char('a' + i % 26)) + "\n";
    Put(file_name, original);
    Load({""});
    buffer.file_name = file_name.data();
    long saved_limit = swap_block_limit;
    swap_block_limit = (swap_next >> 7) + 4;  // room for a dozen lines
    int code = Try([&] { ReadFileAtPoint(file_name.c_str()); });
    swap_block_limit = saved_limit;
    EXPECT_EQ(code, UnwindReload);
    EXPECT_STREQ(message_text, "Tmp file too large.  Get help");
    CloseFileHandle();

    for (Line* line = buffer.first_line; line != nullptr; line = line->next)
        ASSERT_NE(line->text_address, 0);
    std::string text = Text();
    EXPECT_GT(text.size(), 500u);
    EXPECT_LT(text.size(), original.size());
    EXPECT_EQ(original.substr(0, text.size()), text);

    test_keys = {'n', '\r'};
    EXPECT_EQ(Write(file_name), UnwindError);
    EXPECT_TRUE(test_keys.empty());
    EXPECT_EQ(Get(file_name), original);
}

// Counts of characters run past 2 GiB, as the swap file lets a buffer do.
TEST_F(FileTest, CharacterCountPastTwoGigabytes)
{
    Put(file_name, "abcd\n");
    ASSERT_TRUE(OpenFileForReading(file_name.c_str()));
    file_chars = 2147483647;
    std::string area;
    EXPECT_EQ(ReadFileLine(area), 0);
    EXPECT_EQ(static_cast<long long>(file_chars), 2147483652LL);
    CloseFileHandle();
}

TEST_F(FileTest, DroppedNulsGuardTheFileToo)
{
    std::string original("a\0b\n", 4);
    Visit(original);
    test_keys = {'n', '\r'};
    EXPECT_EQ(Write(file_name), UnwindError);
    EXPECT_EQ(Get(file_name), original);
}

TEST_F(FileTest, WritingKeepsModeAndLeavesNoTemporaryFile)
{
    Visit("one\n");
    ASSERT_EQ(chmod(file_name.c_str(), 0640), 0);
    FileIdentity before = FileId(file_name.c_str());
    EXPECT_EQ(buffer.file_id, before);
    EXPECT_EQ(Write(file_name), -1);
    struct stat status;
    ASSERT_EQ(stat(file_name.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    // The buffer still knows its file, now a new one on the disk.
    EXPECT_EQ(buffer.file_id, FileId(file_name.c_str()));
    int entries = 0;
    for (const auto& entry : std::filesystem::directory_iterator("."))
        if (entry.path().filename().string().rfind("mirlswap", 0) != 0)
            entries++;
    EXPECT_EQ(entries, 1);
}

TEST_F(FileTest, ReadOnlyFileIsNotReplaced)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "permissions do not bind the superuser";
    Visit("one\n");
    ASSERT_EQ(chmod(file_name.c_str(), 0444), 0);
    EXPECT_EQ(Write(file_name), UnwindError);
    EXPECT_EQ(std::string(message_text), "Couldn't create \"file.txt\"");
    EXPECT_EQ(Get(file_name), "one\n");
}

// A file that would take no more (here the file size limit, as a full
// disk would) is a write error.
TEST_F(FileTest, WriteErrorLeavesTheBufferModified)
{
    Visit(std::string(300, 'o') + "\n" + std::string(300, 'p') + "\n");
    SetModified(&buffer);
    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 100;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int code = Write("full.txt");
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(code, UnwindReload);
    EXPECT_STREQ(message_text, "Write error");
    EXPECT_TRUE(buffer.modified);
}

// Only a regular file (or a new name) is written: opening a FIFO for
// writing would wait for a reader for ever, and a device is no file to
// keep text in.  Both are refused at once, appending included.
TEST_F(FileTest, FifoAndDeviceAreRefusedAtOnce)
{
    Visit("one\n");
    SetModified(&buffer);
    ASSERT_EQ(mkfifo("fifo", 0600), 0);
    alarm(20);  // a write that blocks ends the test run instead of hanging it
    for (bool append : {false, true})
        for (const char* name : {"fifo", "/dev/null", "/dev/full"}) {
            SCOPED_TRACE(std::string(name) + (append ? ", appending" : ""));
            EXPECT_EQ(Try([&] { WriteFile(name, append); }), UnwindError);
            EXPECT_EQ(message_text, "Couldn't create \"" + std::string(name) + "\"");
            EXPECT_TRUE(buffer.modified);
        }
    alarm(0);
    struct stat status;
    ASSERT_EQ(lstat("fifo", &status), 0);
    EXPECT_TRUE(S_ISFIFO(status.st_mode));
}

// A write that fails part-way (here the file size limit, as a full
// disk would) leaves the old file whole and no temporary file behind.
TEST_F(FileTest, FailedWriteKeepsTheOldFile)
{
    std::string big;
    for (int i = 0; i < 200; ++i)
        big += std::string(60, char('a' + i % 26)) + "\n";
    Visit(big);
    Put(file_name, "the old text\n");
    buffer.file_id = FileId(file_name.c_str());
    SetModified(&buffer);

    rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    int code = Write(file_name);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    EXPECT_EQ(code, UnwindReload);
    EXPECT_STREQ(message_text, "Write error");
    EXPECT_EQ(Get(file_name), "the old text\n");
    EXPECT_TRUE(buffer.modified);
    for (const auto& entry : std::filesystem::directory_iterator("."))
        EXPECT_EQ(entry.path().filename().string().find(".mirl-"), std::string::npos) << entry.path();
}

// The failure exit's files replace whatever has their name: a link
// planted there is not followed.
TEST_F(FileTest, EmergencyFileReplacesALink)
{
    Put("victim.txt", "keep\n");
    ASSERT_EQ(symlink("victim.txt", "_test"), 0);
    Visit("saved\n");
    EXPECT_TRUE(WriteEmergencyFile("_test"));
    struct stat status;
    ASSERT_EQ(lstat("_test", &status), 0);
    EXPECT_TRUE(S_ISREG(status.st_mode));
    EXPECT_EQ(Get("_test"), "saved\n");
    EXPECT_EQ(Get("victim.txt"), "keep\n");
}

TEST_F(FileTest, LinksAreWrittenThrough)
{
    Put("target.txt", "old\n");
    ASSERT_EQ(symlink("target.txt", "link.txt"), 0);
    ASSERT_EQ(link("target.txt", "hard.txt"), 0);
    Visit("new\n");
    EXPECT_EQ(Write("link.txt"), -1);
    struct stat status;
    ASSERT_EQ(lstat("link.txt", &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(Get("target.txt"), "new\n");
    EXPECT_EQ(Get("hard.txt"), "new\n");  // one file under two names stays one

    // A link to a file of its own, from another directory: the file it
    // names is replaced where it is, with its mode, and the link stays.
    Put("solo.txt", "old\n");
    ASSERT_EQ(chmod("solo.txt", 0600), 0);
    ASSERT_EQ(mkdir("sub", 0755), 0);
    ASSERT_EQ(symlink("../solo.txt", "sub/link.txt"), 0);
    EXPECT_EQ(Write("sub/link.txt"), -1);
    ASSERT_EQ(lstat("sub/link.txt", &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
    EXPECT_EQ(Get("solo.txt"), "new\n");
    ASSERT_EQ(stat("solo.txt", &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    // Nothing was left beside the link.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("sub"), std::filesystem::directory_iterator()), 1);
}

TEST_F(FileTest, AppendCreatesAMissingFile)
{
    Visit("x\n");
    EXPECT_EQ(Try([&] { WriteFile("fresh.txt", true); }), -1);
    EXPECT_EQ(Get("fresh.txt"), "x\n");
    EXPECT_EQ(Try([&] { WriteFile("fresh.txt", true); }), -1);
    EXPECT_EQ(Get("fresh.txt"), "x\nx\n");
    EXPECT_EQ(Try([&] { WriteFile("", false); }), UnwindError);
    EXPECT_STREQ(message_text, "I need a file name");
}

TEST_F(FileTest, FileIdentity)
{
    Put("a.txt", "");
    Put("b.txt", "");
    ASSERT_EQ(mkdir("sub", 0755), 0);
    Put("sub/a.txt", "");
    EXPECT_TRUE(FileId("a.txt").known);
    EXPECT_EQ(FileId("a.txt"), FileId("./a.txt"));
    EXPECT_EQ(FileId("a.txt"), FileId("sub/../a.txt"));
    EXPECT_NE(FileId("a.txt"), FileId("b.txt"));
    EXPECT_NE(FileId("a.txt"), FileId("sub/a.txt"));
    EXPECT_FALSE(FileId("missing.txt").known);
    EXPECT_FALSE(FileId("").known);
    char name[] = "a.txt";
    FileId(name);
    EXPECT_STREQ(name, "a.txt");  // no capitals

    // Device and inode are kept whole and compared as a pair: an
    // identity that differs in high bits only is another file, so a
    // buffer of that file is not the buffer of a.txt, and writing its
    // text over a.txt asks first.
    FileIdentity a = FileId("a.txt");
    struct stat status;
    ASSERT_EQ(stat("a.txt", &status), 0);
    EXPECT_EQ(a.device, static_cast<unsigned long long>(status.st_dev));
    EXPECT_EQ(a.inode, static_cast<unsigned long long>(status.st_ino));
    FileIdentity other_device = a;
    other_device.device ^= 1ULL << 40;
    FileIdentity other_inode = a;
    other_inode.inode ^= 1ULL << 50;
    EXPECT_TRUE(SameFile(a, FileId("./a.txt")));
    EXPECT_FALSE(SameFile(a, no_file_identity));
    EXPECT_FALSE(SameFile(no_file_identity, no_file_identity));
    Load({""});
    buffer_list = &buffer;
    for (const FileIdentity& other : {other_device, other_inode}) {
        buffer.file_id = other;
        EXPECT_EQ(FindFileBuffer("a.txt"), nullptr);
        test_keys = {'n', '\r'};
        EXPECT_EQ(Try([] { ConfirmOverwrite("a.txt"); }), UnwindError);
        EXPECT_TRUE(test_keys.empty());
    }
    buffer.file_id = a;
    EXPECT_EQ(FindFileBuffer("a.txt"), &buffer);
    buffer_list = nullptr;
}

TEST_F(FileTest, FileNameModes)
{
    struct ModeCase {
        const char* name;
        int16_t     show_match;
        int16_t     c_mode;
    };
    const ModeCase cases[] = {
        {"x.c", 1, 1},    {"X.C", 1, 1},   {".c", 1, 1},    {"ab", 1, 0},   {"c", 0, 0},    {nullptr, 0, 0},
        // The endings of C++ and of headers are C text too.
        {"x.h", 1, 1},    {"x.cc", 1, 1},  {"x.cpp", 1, 1}, {"x.cxx", 1, 1}, {"x.hh", 1, 1}, {"x.hpp", 1, 1},
        {"X.HPP", 1, 1},  {"x.Cpp", 1, 1}, {"x.ccc", 1, 0}, {"x.hx", 1, 0},  {"cpp", 1, 0},  {"x.cs", 1, 0},
    };
    Load({""});
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name != nullptr ? c.name : "(none)");
        current_modes = Modes{};
        std::string name = c.name != nullptr ? c.name : "";
        buffer.file_name = c.name != nullptr ? name.data() : nullptr;
        ApplyFileNameModes();
        EXPECT_EQ(current_modes.show_match, c.show_match);
        EXPECT_EQ(current_modes.c_mode, c.c_mode);
    }
    buffer.file_name = nullptr;
}

}  // namespace
