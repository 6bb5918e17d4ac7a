// tests/unit/text_swap_write_behind_test.cpp
// Block writes to the swap file may be held back and sent together:
// whatever is held, a read must see the last bytes written at every
// position, the file must hold them all once closed, and a write that
// fails when held blocks are sent must be reported, not lost.
#include <signal.h>
#include <sys/resource.h>

#include <fstream>
#include <sstream>

#include "text_fixture.h"

namespace {

class WriteBehindTest : public TextTest {
protected:
    int         handle = -1;
    std::string name;

    void SetUp() override
    {
        TextTest::SetUp();
        CloseSwapFile();  // the platform layer alone, on a file of our own
        handle = SwapFileOpen("held", &name);
        ASSERT_GE(handle, 0);
    }

    void TearDown() override
    {
        if (handle >= 0) {
            SwapFileRemove();
            SwapFileClose(handle);
        }
        TextTest::TearDown();
    }

    static std::string Block(unsigned seed)
    {
        std::string bytes(swap_block_size, '\0');
        for (int i = 0; i < swap_block_size; i++) {
            seed = seed * 1103515245u + 12345u;
            bytes[size_t(i)] = char(seed >> 16);
        }
        return bytes;
    }

    long Write(long block, const std::string& bytes)
    {
        return SwapFileWrite(handle, block * swap_block_size, bytes.data(), bytes.size());
    }

    std::string Read(long block, int blocks = 1)
    {
        std::string bytes(size_t(blocks * swap_block_size), '\0');
        long got = SwapFileRead(handle, block * swap_block_size, bytes.data(), bytes.size());
        return got == long(bytes.size()) ? bytes : "short read";
    }

    std::string OnDisk()
    {
        std::ifstream in(name, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

// The editor's pattern, more than twice the amount that can be held:
// blocks appended in order, earlier blocks written again in place,
// reads anywhere, a read of two blocks across the edge of what is
// held.  A picture of the file says what each read must give.
TEST_F(WriteBehindTest, ReadsSeeEveryWrite)
{
    std::string image;
    unsigned    state = 7;
    auto        Next = [&](unsigned range) {
        state = state * 1103515245u + 12345u;
        return (state >> 16) % range;
    };
    for (long block = 0; block < 300; block++) {
        std::string bytes = Block(unsigned(block) * 31u + 1u);
        ASSERT_EQ(Write(block, bytes), swap_block_size) << block;
        image += bytes;
        long earlier = long(Next(unsigned(block + 1)));
        if (block % 3 == 0) {
            std::string again = Block(unsigned(block) * 77u + 5u);
            ASSERT_EQ(Write(earlier, again), swap_block_size) << earlier;
            image.replace(size_t(earlier * swap_block_size), size_t(swap_block_size), again);
        }
        for (long wanted : {block, earlier, long(Next(unsigned(block + 1)))})
            ASSERT_EQ(Read(wanted), image.substr(size_t(wanted * swap_block_size), size_t(swap_block_size)))
                << "block " << wanted << " after " << block;
        if (block > 0) {
            ASSERT_EQ(Read(block - 1, 2), image.substr(size_t((block - 1) * swap_block_size), size_t(2 * swap_block_size)))
                << "blocks " << block - 1 << " and " << block;
        }
    }
    SwapFileClose(handle);
    handle = -1;
    EXPECT_TRUE(OnDisk() == image);
    SwapFileRemove();
}

// Reading in order, as a save does, while blocks just ahead of the
// reads are written again in place and new blocks are appended behind
// them: every read gives the last bytes written there, never an older
// copy read ahead of it.
TEST_F(WriteBehindTest, ReadsInOrderSeeWritesAheadOfThem)
{
    std::string image;
    long        blocks = 300;
    for (long block = 0; block < blocks; block++) {
        std::string bytes = Block(unsigned(block) * 13u + 2u);
        ASSERT_EQ(Write(block, bytes), swap_block_size);
        image += bytes;
    }
    for (long block = 0; block < blocks; block++) {
        if (block % 5 == 0 && block + 3 < blocks) {
            std::string again = Block(unsigned(block) * 91u + 4u);
            ASSERT_EQ(Write(block + 3, again), swap_block_size);
            image.replace(size_t((block + 3) * swap_block_size), size_t(swap_block_size), again);
        }
        if (block % 7 == 0) {
            std::string more = Block(unsigned(blocks) * 5u);
            ASSERT_EQ(Write(blocks, more), swap_block_size);
            image += more;
            blocks++;
        }
        ASSERT_EQ(Read(block), image.substr(size_t(block * swap_block_size), size_t(swap_block_size))) << block;
    }
    SwapFileClose(handle);
    handle = -1;
    EXPECT_TRUE(OnDisk() == image);
    SwapFileRemove();
}

// The disk fills while blocks are held: the write during which they
// are sent reports it, they stay readable, and once there is room
// again they all reach the file.
TEST_F(WriteBehindTest, FailedSendReportedAndKept)
{
    rlimit saved = {};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = 4096;
    void (*previous)(int) = signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);

    std::string image;
    long        failed_at = -1;
    for (long block = 0; block < 400 && failed_at < 0; block++) {
        std::string bytes = Block(unsigned(block) + 3u);
        if (Write(block, bytes) != swap_block_size)
            failed_at = block;
        else
            image += bytes;
    }
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);

    ASSERT_GT(failed_at, 8);  // beyond the 4096 bytes the disk took
    for (long block = 0; block < failed_at; block++)
        ASSERT_EQ(Read(block), image.substr(size_t(block * swap_block_size), size_t(swap_block_size))) << block;
    // The refused block is written again, as the editor would retry it.
    std::string bytes = Block(unsigned(failed_at) + 3u);
    ASSERT_EQ(Write(failed_at, bytes), swap_block_size);
    image += bytes;
    SwapFileClose(handle);
    handle = -1;
    EXPECT_TRUE(OnDisk() == image);
    SwapFileRemove();
}

}  // namespace
