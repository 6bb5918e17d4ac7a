// tests/unit/core_platform_test.cpp
// The keyboard and console as the key reader and the display use them:
// bytes come through whole, the waiting test never blocks, the end of
// input is reported, and output is held until a flush.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <chrono>
#include <string>
#include <unistd.h>

#include "platform/console.h"
#include "platform/keyboard.h"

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
