// tests/unit/core_platform_test.cpp
// The keyboard and console as the key reader and the display use them:
// bytes come through whole, the waiting test never blocks, the end of
// input is reported, and output is held until a flush.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

#include "platform/console.h"
#include "platform/keyboard.h"
#include "platform/process.h"

namespace {

// Puts a pipe in place of a standard descriptor for one test.
struct Replaced {
    int target;
    int saved;
    int other_end;
    Replaced(int fd, bool reading) : target(fd)
    {
        int ends[2];
        EXPECT_EQ(pipe(ends), 0);
        saved = dup(fd);
        dup2(reading ? ends[0] : ends[1], fd);
        close(reading ? ends[0] : ends[1]);
        other_end = reading ? ends[1] : ends[0];
    }
    ~Replaced()
    {
        dup2(saved, target);
        close(saved);
        if (other_end >= 0)
            close(other_end);
    }
    void CloseOtherEnd()
    {
        close(other_end);
        other_end = -1;
    }
};

TEST(PlatformKeyboard, BytesArriveWholeAndTheEndIsReported)
{
    Replaced input(STDIN_FILENO, true);
    EXPECT_FALSE(KeyWaiting());  // nothing there, and no waiting for it
    const unsigned char keys[] = {0x00, 0x03, 0x0d, 0x1a, 0xe9};
    ASSERT_EQ(write(input.other_end, keys, sizeof keys), ssize_t(sizeof keys));
    long before = KeyboardBytesRead();
    for (unsigned char key : keys) {
        EXPECT_TRUE(KeyWaiting());
        EXPECT_EQ(KeyboardReadByte(), key);
    }
    EXPECT_EQ(KeyboardBytesRead(), before + long(sizeof keys));
    EXPECT_FALSE(KeyWaiting());
    input.CloseOtherEnd();
    EXPECT_TRUE(KeyWaiting());  // the end is there to be read at once
    EXPECT_EQ(KeyboardReadByte(), -1);
}

// A burst is taken from the system in one read: once the first byte is
// read, the rest is already held, so it is waiting, for the timed wait
// too, and comes out in order even when the descriptor it came from has
// nothing more.
TEST(PlatformKeyboard, ABurstIsTakenInOneRead)
{
    std::string burst;
    for (int i = 0; i < 3000; i++)
        burst.push_back(char('a' + i % 26));
    Replaced input(STDIN_FILENO, true);
    ASSERT_EQ(write(input.other_end, burst.data(), burst.size()), ssize_t(burst.size()));
    EXPECT_EQ(KeyboardReadByte(), 'a');
    {
        Replaced quiet(STDIN_FILENO, true);
        EXPECT_TRUE(KeyWaitingWithin(5000));  // at once: the bytes are held
        std::string rest;
        while (KeyWaiting())
            rest.push_back(char(KeyboardReadByte()));
        EXPECT_EQ(rest, burst.substr(1));
    }
    EXPECT_FALSE(KeyWaiting());
}

// Bytes taken in bulk are not typed once a termination is requested:
// the next read reports the end, as it would with the bytes unread.
TEST(PlatformKeyboardDeathTest, HeldBytesStopAtATerminationRequest)
{
    EXPECT_EXIT(
        {
            Replaced input(STDIN_FILENO, true);
            if (write(input.other_end, "abcdef", 6) != 6)
                std::exit(2);
            int first = KeyboardReadByte();
            InstallSignalHandlers(nullptr);
            raise(SIGTERM);
            int next = KeyboardReadByte();
            std::fprintf(stderr, "first %c next %d\n", first, next);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "first a next -1\n$");
}

TEST(PlatformConsole, OutputWaitsForTheFlush)
{
    Replaced output(STDOUT_FILENO, false);
    fcntl(output.other_end, F_SETFL, O_NONBLOCK);
    std::string* saved_capture = console_capture;
    console_capture = nullptr;
    ConsoleWrite("\x1bH", 2);
    ConsoleWriteByte('x');
    char seen[16];
    EXPECT_EQ(read(output.other_end, seen, sizeof seen), -1);  // nothing yet
    ConsoleFlush();
    ASSERT_EQ(read(output.other_end, seen, sizeof seen), 3);
    EXPECT_EQ(std::string(seen, 3), "\x1bHx");

    std::string captured;
    console_capture = &captured;
    ConsoleWrite("ab", 2);
    ConsoleFlush();
    EXPECT_EQ(captured, "ab");
    EXPECT_EQ(read(output.other_end, seen, sizeof seen), -1);
    console_capture = saved_capture;
}

TEST(Keyboard, TimedWaitEndsWhenAByteArrivesOrTheTimeIsUp)
{
    Replaced input(STDIN_FILENO, true);
    auto elapsed_ms = [](auto since) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
            .count();
    };

    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(KeyWaitingWithin(120));  // nothing comes: the whole wait
    EXPECT_GE(elapsed_ms(start), 120);

    ASSERT_EQ(write(input.other_end, "k", 1), 1);
    start = std::chrono::steady_clock::now();
    EXPECT_TRUE(KeyWaitingWithin(5000));  // a byte waiting: over at once
    EXPECT_LT(elapsed_ms(start), 2500);
    EXPECT_EQ(KeyboardReadByte(), 'k');  // and still there to be read

    EXPECT_FALSE(KeyWaitingWithin(0));
    EXPECT_FALSE(KeyWaitingWithin(-5));
}

}  // namespace
