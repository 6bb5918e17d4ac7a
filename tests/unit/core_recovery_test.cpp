// tests/unit/core_recovery_test.cpp
// The command loop when the screen itself cannot be drawn: a line on
// the screen whose record has no stored text makes every redisplay
// raise, the one that follows an error included.  The loop must report
// that and go on reading keys, and a termination request must end the
// editor through the failure exit whatever the loop was doing.  Each
// run is in a child process with an alarm, so a loop that goes round
// for ever fails the test instead of hanging it.
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <thread>

#include "core/commands.h"
#include "core/startup.h"
#include "edit/insert.h"
#include "platform/process.h"
#include "tests/unit/display_fixture.h"

namespace {

constexpr unsigned alarm_seconds = 10;

class RecoveryDeathTest : public DisplayTest {
protected:
    void SetUp() override
    {
        DisplayTest::SetUp();
        // "two" keeps its record but loses its text, as a line half
        // made by an interrupted read would.
        SetLines({"one", "two", "three"});
        LineAt(1)->text_address = 0;
    }

    // Types each key only once the loop waits for one: the keyboard is
    // empty and the main thread asleep, so every key finds nothing typed
    // ahead and is preceded by a redisplay, as keys typed one by one
    // are.  After the keys the keyboard ends: reading past them ends the
    // child through the failure exit, which its status shows.
    void TypeEachWhenAsked(const std::string& keys)
    {
        pid_t loop_thread = pid_t(syscall(SYS_gettid));
        int   fd = keyboard[1];
        keyboard[1] = -1;
        std::thread([keys, loop_thread, fd] {
            for (char key : keys) {
                WaitUntilWaiting(loop_thread);
                ssize_t written = write(fd, &key, 1);
                (void)written;
            }
            WaitUntilWaiting(loop_thread);
            close(fd);
        }).detach();
    }

    static void WaitUntilWaiting(pid_t thread)
    {
        std::string stat_path = "/proc/self/task/" + std::to_string(thread) + "/stat";
        for (;;) {
            int queued = 0;
            ioctl(STDIN_FILENO, FIONREAD, &queued);
            std::ifstream stat(stat_path);
            std::string line;
            std::getline(stat, line);
            // The state follows the parenthesised name.
            size_t close = line.rfind(')');
            if (queued == 0 && close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'S')
                return;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    static int Count(const std::string& text, const std::string& piece)
    {
        int count = 0;
        for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
            count++;
        return count;
    }
};

TEST_F(RecoveryDeathTest, AnErrorWhileRecoveringIsReportedOnceAndKeysAreReadAgain)
{
    EXPECT_EXIT(
        {
            alarm(alarm_seconds);
            // C-E runs between two failing redisplays; C-X C-C then
            // leaves, its two keys read without a redisplay.
            TypeEachWhenAsked("\x05\x18\x03");
            RunCommandLoop(false);
            std::fprintf(stderr, "left; point %d; bells %d; message [%s] shown %d\n", buffer->point_index,
                         Count(bytes, "\a"), message_text, Count(bytes, "list!!!"));
            std::exit(0);
        },
        // Two tries at the screen, before C-E and before C-X, each with
        // its failure reported once, one bell and the message; the key
        // after it clears the message as after any error.
        ::testing::ExitedWithCode(0), "left; point 3; bells 2; message \\[\\] shown 2\n$");
}

TEST_F(RecoveryDeathTest, TerminationEndsTheEditorThroughTheFailureExit)
{
    Buffer* kept = GetBuffer(nullptr, "kept");
    kept->kind = BufferFile;
    SwitchToBuffer(kept);
    InsertString("work to keep");
    SwitchToBuffer(buffer);
    ASSERT_TRUE(kept->modified);
    EXPECT_EXIT(
        {
            alarm(alarm_seconds);
            InstallSignalHandlers(nullptr);
            raise(SIGTERM);  // the keyboard stays open and silent
            RunCommandLoop(false);
            std::exit(0);
        },
        ::testing::ExitedWithCode(255), "ABORT:- \n$");
    std::ifstream saved(directory.path / "_kept");
    std::stringstream text;
    text << saved.rdbuf();
    EXPECT_EQ(text.str(), "work to keep\n");
}

}  // namespace
