// tests/unit/text_swap_file_test.cpp
// The swap file's layout, its cache and its limits, and how the file
// is created: the addresses and byte counts are the contract.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>

#include "text/buffer.h"
#include "text/settings.h"
#include "text_fixture.h"

namespace {

using SwapFileTest = TextTest;

std::string Repeat(int count)
{
    std::string text;
    for (int i = 0; i < count; i++)
        text += static_cast<char>('a' + i % 26);
    return text;
}

long FileSize(const char* name)
{
    struct stat info = {};
    return stat(name, &info) == 0 ? static_cast<long>(info.st_size) : -1;
}

std::string Contents(const std::filesystem::path& name)
{
    std::ifstream in(name, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST_F(SwapFileTest, WorkedExampleAbcTwice)
{
    EXPECT_EQ(StoreText("abc"), 3u);
    EXPECT_EQ(swap_next, 4u);
    EXPECT_EQ(StoreText("abc"), 5u);
    EXPECT_EQ(swap_next, 6u);
    EXPECT_EQ(Read(3), "abc");
    EXPECT_EQ(Read(5), "abc");
}

// A text takes its characters and the NUL, rounded up to 8 bytes.
TEST_F(SwapFileTest, SpaceTakenByLength)
{
    struct Case {
        int         length;
        SwapAddress units;
    } cases[] = {{0, 1}, {1, 1}, {7, 1}, {8, 2}, {15, 2}, {16, 3}, {100, 13}};
    for (const Case& c : cases) {
        std::string text = Repeat(c.length);
        SwapAddress before = swap_next;
        SwapAddress address = StoreText(text.c_str());
        EXPECT_EQ(address, before | 1) << c.length;
        EXPECT_EQ(swap_next - before, 2 * c.units) << c.length;
        EXPECT_EQ(Read(address), text) << c.length;
    }
}

TEST_F(SwapFileTest, NewlineEndsTheText)
{
    SwapAddress address = StoreText("ab\ncd");
    EXPECT_EQ(swap_next, 4u);
    EXPECT_EQ(Read(address), "ab");
}

TEST_F(SwapFileTest, LongTextAcrossBlockEndReadBackWhole)
{
    StoreText("x");
    std::string text = Repeat(511);
    SwapAddress address = StoreText(text.c_str());
    EXPECT_EQ(address, 5u);
    EXPECT_EQ(swap_next, 4u + 128u);  // 512 bytes: on into block 1
    // Block 0 went to the file when block 1 was started: its half is
    // read back from there, the other half comes from the block being
    // filled.
    EXPECT_EQ(Read(address), text);
    EXPECT_EQ(swap_block_reads, 1);
    // Two more blocks push the second half out to the file as well.
    StoreText(Repeat(511).c_str());
    StoreText(Repeat(511).c_str());
    EXPECT_EQ(Read(address), text);
    EXPECT_EQ(swap_block_reads, 2);
}

// Texts of any length outside the H19: stored contiguously and read
// back whole, each of their blocks read once; the H19 keeps 511.
TEST_F(SwapFileTest, TextsOfAnyLengthOutsideTheH19)
{
    struct Row {
        TextProfile profile;
        int         length;
        size_t      kept;
    };
    const Row rows[] = {
        {TextProfile::today, 511, 511},      {TextProfile::today, 512, 512},
        {TextProfile::today, 513, 513},      {TextProfile::today, 100000, 100000},
        {TextProfile::today, 1 << 20, 1 << 20}, {TextProfile::h19, 513, 511},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        text_profile = row.profile;
        std::string text = Repeat(row.length);
        SwapAddress address = StoreText(text.c_str());
        SwapAddress end = swap_next;
        StoreText(Repeat(511).c_str());  // the text's last block goes to the file
        StoreText(Repeat(511).c_str());
        long reads = swap_block_reads;
        EXPECT_EQ(Read(address), text.substr(0, row.kept));
        long blocks = long((end - 1) >> 7) - long(address >> 7) + 1;
        EXPECT_LE(swap_block_reads - reads, blocks);
    }
}

// Outside the H19 a text starts with its length, seven bits a byte,
// and holds NULs like any other byte; below 128 bytes it takes the room
// it takes on the H19.
TEST_F(SwapFileTest, TextsCarryTheirLengthOutsideTheH19)
{
    text_profile = TextProfile::today;
    struct Case {
        std::string text;
        SwapAddress units;
    };
    const Case cases[] = {
        {"", 1},
        {std::string(1, '\0'), 1},
        {std::string("a\0b\0", 4), 1},
        {std::string(7, '\0'), 1},
        {std::string(8, 'x'), 2},
        {std::string(127, '\0'), 16},
        {std::string(128, '\0'), 17},   // two bytes of length from here
        {std::string(16382, 'y'), 2048},
        {std::string(16383, 'y'), 2049},
        {std::string(16384, '\0'), 2049},  // three from here
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.size());
        SwapAddress before = swap_next;
        SwapAddress address = StoreText(c.text);
        EXPECT_EQ(address, before | 1);
        EXPECT_EQ(swap_next - before, 2 * c.units);
        EXPECT_EQ(Read(address), c.text);
    }
}

// A text with NULs across block ends, read back after its blocks went to
// the file; a line end still ends a text.
TEST_F(SwapFileTest, NulBytesAcrossBlocksOutsideTheH19)
{
    text_profile = TextProfile::today;
    std::string text;
    for (int i = 0; i < 3000; i++)
        text += i % 3 == 0 ? '\0' : char('a' + i % 26);
    StoreText("x");
    SwapAddress address = StoreText(text);
    StoreText(std::string(511, 'z'));
    StoreText(std::string(511, 'z'));
    EXPECT_EQ(Read(address), text);
    EXPECT_EQ(Read(StoreText(std::string("a\0b\nc", 5))), std::string("a\0b", 3));
}

// The H19 keeps its format: a text ends at its first NUL.
TEST_F(SwapFileTest, NulEndsATextOnTheH19)
{
    SwapAddress address = StoreText(std::string("ab\0cd", 5));
    EXPECT_EQ(swap_next, 4u);
    EXPECT_EQ(Read(address), "ab");
}

// The working line keeps its length, NULs and all, through a fetch and
// a store.
TEST_F(SwapFileTest, WorkingLineKeepsNulBytes)
{
    text_profile = TextProfile::today;
    Buffer* buffer = GetBuffer(nullptr, "Main");
    current_buffer = buffer;
    std::string text("\0one\0two\0", 9);
    SetLineText(buffer->point_line, text);
    FetchLineBuffer();
    EXPECT_EQ(line_buffer_length, text.size());
    EXPECT_EQ(WorkingLine(), text);
    SetWorkingLine(std::string(WorkingLine()) + '\0');
    line_buffer_changed = 1;
    SaveLineBuffer();
    EXPECT_EQ(Read(buffer->point_line->text_address), text + '\0');
}

// The working line grows to take a long line and keeps its text.
TEST_F(SwapFileTest, WorkingLineGrowsForALongLine)
{
    text_profile = TextProfile::today;
    Buffer* buffer = GetBuffer(nullptr, "Main");
    current_buffer = buffer;
    std::string text = Repeat(300000);
    SetLineText(buffer->point_line, text.c_str());
    FetchLineBuffer();
    EXPECT_GE(line_buffer_capacity, text.size() + 1);
    EXPECT_EQ(std::string(line_buffer), text);
    GrowLineBuffer(700000);
    EXPECT_EQ(std::string(line_buffer), text);
    SetWorkingLine(std::string(WorkingLine()) + "z");
    line_buffer_changed = 1;
    SaveLineBuffer();
    EXPECT_EQ(Read(buffer->point_line->text_address), text + "z");
}

TEST_F(SwapFileTest, ReadFromTheBlockBeingFilled)
{
    SwapAddress address = StoreText("hello");
    EXPECT_EQ(FileSize(swap_file_name), 0);  // nothing written yet
    EXPECT_EQ(Read(address), "hello");
    EXPECT_EQ(swap_block_reads, 0);
}

TEST_F(SwapFileTest, StoreEndingAtBlockEnd)
{
    StoreText(Repeat(503).c_str());  // bytes 8..511
    EXPECT_EQ(swap_next, 128u);      // the start of block 1
    EXPECT_EQ(swap_block_writes, 0);
    EXPECT_EQ(StoreText("a"), 129u);
    // Block 0 went out; block 1 was claimed without reading anything.
    EXPECT_EQ(swap_block_writes, 1);
    EXPECT_EQ(swap_block_reads, 0);
    EXPECT_EQ(FileSize(swap_file_name), 512);
}

TEST_F(SwapFileTest, BlockLimitStopsStoresNotReads)
{
    swap_block_limit = 506;
    SwapAddress first = StoreText(Repeat(503).c_str());
    SwapAddress last = 0;
    for (int i = 0; i < 505; i++)
        last = StoreText(Repeat(511).c_str());
    ASSERT_EQ(swap_next, 506u * 128u);
    for (const char* text : {"", "more"}) {
        EXPECT_EQ(Unwound([&] { StoreText(text); }), UnwindReload);
        EXPECT_STREQ(message_text, "Tmp file too large.  Get help");
        EXPECT_EQ(swap_next, 506u * 128u);
    }
    EXPECT_EQ(Read(first), Repeat(503));
    EXPECT_EQ(Read(last), Repeat(511));
}

TEST_F(SwapFileTest, StoreCrossingTheLimitLeavesSwapNext)
{
    swap_block_limit = 1;
    StoreText(Repeat(400).c_str());
    SwapAddress before = swap_next;
    EXPECT_EQ(Unwound([] { StoreText(Repeat(200).c_str()); }), UnwindReload);
    EXPECT_EQ(swap_next, before);
    EXPECT_EQ(StoreText("fits"), before | 1);
}

TEST_F(SwapFileTest, FreeLineAddress)
{
    EXPECT_EQ(Unwound([] { Read(0); }), UnwindError);
    EXPECT_STREQ(message_text, "Free line in list!!!");
}

TEST_F(SwapFileTest, CreatedOwnerOnlyAndRemovedAtClose)
{
    struct stat info = {};
    ASSERT_EQ(lstat(swap_file_name, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    CloseSwapFile();
    EXPECT_FALSE(std::filesystem::exists(swap_file_name));
}

// What is already under the name decides where the swap file goes; a
// file that is not plainly ours and free is never changed.
TEST_F(SwapFileTest, ExistingNameLeftAloneUnlessStaleAndOurs)
{
    CloseSwapFile();
    struct Case {
        const char* what;
        bool        symlink;
        bool        locked;
        bool        used_in_place;
    } cases[] = {
        {"a symbolic link", true, false, false},
        {"a file another editor holds", false, true, false},
        {"a stale file of ours", false, false, true},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(swap_file_name);
        std::filesystem::remove("target");
        {
            std::ofstream("target") << "precious";
        }
        int holder = -1;
        if (c.symlink) {
            std::filesystem::create_symlink("target", swap_file_name);
        } else {
            std::filesystem::copy_file("target", swap_file_name);
            chmod(swap_file_name, 0644);
            if (c.locked) {
                holder = open(swap_file_name, O_RDWR);
                ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
            }
        }
        std::string chosen;
        int fd = SwapFileOpen(swap_file_name, &chosen);
        ASSERT_GE(fd, 0) << c.what;
        struct stat info = {};
        ASSERT_EQ(lstat(chosen.c_str(), &info), 0) << c.what;
        EXPECT_EQ(info.st_mode & 0777, 0600u) << c.what;
        EXPECT_EQ(info.st_size, 0) << c.what;
        if (c.used_in_place) {
            EXPECT_EQ(chosen, swap_file_name) << c.what;
        } else {
            EXPECT_EQ(chosen.rfind((directory.path / "tmp").string(), 0), 0u) << c.what << ": " << chosen;
            EXPECT_EQ(Contents(swap_file_name), "precious") << c.what;
        }
        EXPECT_EQ(Contents("target"), "precious") << c.what;
        SwapFileRemove();
        SwapFileClose(fd);
        EXPECT_FALSE(std::filesystem::exists(chosen)) << c.what;
        if (holder >= 0) {
            EXPECT_TRUE(std::filesystem::exists(swap_file_name)) << c.what;
            close(holder);
        }
    }
}

}  // namespace
