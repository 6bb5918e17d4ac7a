// tests/unit/core_exit_test.cpp
// The ways the program ends: the failure exit and its second entry, an
// error during start-up, and the words that answer without starting.
// Each runs in a child process, in an empty directory, with the
// console's bytes sent to standard error where the death test reads them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "core/startup.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "text/swap_file.h"
#include "temporary_directory.h"

namespace {

namespace fs = std::filesystem;

class ExitDeathTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(directory.Make("mirl-exit-test")); }
    void TearDown() override { directory.Remove(); }

    // Runs in the child only, which starts from the start values as the
    // program does: no buffer to save, no tables or keyboard macro yet.
    void EnterChild()
    {
        dup2(STDERR_FILENO, STDOUT_FILENO);
        if (chdir(directory.path.c_str()) != 0)
            std::abort();
    }
    // TypeString writes through the screen image.
    void StartScreen()
    {
        InitTerminalSize();
        ScreenInit();
    }
    void StartWith(const char* word)
    {
        char name[] = "mirl";
        char* argv[] = {name, const_cast<char*>(word), nullptr};
        int status = EditorMain(word != nullptr ? 2 : 1, argv);
        std::exit(fs::exists("mirlswap") ? 3 : status);
    }

    TemporaryDirectory directory;
};

TEST_F(ExitDeathTest, FailureSavesThenReportsAbort)
{
    EXPECT_EXIT(
        {
            EnterChild();
            StartScreen();
            exit_writing = 0;
            ExitEditor(1);
        },
        ::testing::ExitedWithCode(255), "Writing modified MIRL buffers\\.\\.\\.ABORT:- \n$");
}

// The shell's screen comes back with the reset and takes the editor's
// messages with it; the names of the saved files follow the reset, on
// standard error, before the last word.
TEST_F(ExitDeathTest, AnAnsiTerminalIsToldWhereTheWorkWentAfterItsReset)
{
    EXPECT_EXIT(
        {
            EnterChild();
            setenv("TERM", "xterm", 1);
            int keys[2];
            if (pipe(keys) != 0 || write(keys[1], "x", 1) != 1)
                std::abort();
            close(keys[1]);
            dup2(keys[0], STDIN_FILENO);  // one key, then the keyboard ends
            keys_from_standard_input = true;
            StartWith("a\033b.txt");
        },
        ::testing::ExitedWithCode(255),
        "\033\\[\\?1049l[^\033]*Saved \"a\\\\033b\\.txt\" in \"_a\\\\033b\\.txt\"\nABORT:- \n$");
    EXPECT_TRUE(fs::exists(directory.path / "_a\033b.txt"));
}

TEST_F(ExitDeathTest, SecondFailureGivesUp)
{
    EXPECT_EXIT(
        {
            EnterChild();
            StartScreen();
            exit_writing = 1;
            ExitEditor(1);
        },
        ::testing::ExitedWithCode(255), "Complete lossage!ABORT:- \n$");
}

TEST_F(ExitDeathTest, NormalExitIsStatusZero)
{
    EXPECT_EXIT(
        {
            EnterChild();
            ExitEditor(0);
        },
        ::testing::ExitedWithCode(0), "^$");
}

// Nothing is saved: formatting itself has failed.  The swap file still goes.
TEST_F(ExitDeathTest, FormattingOverflowEndsWithStatus240)
{
    EXPECT_EXIT(
        {
            EnterChild();
            OpenSwapFile();
            if (!fs::exists("mirlswap"))
                std::exit(3);
            std::atexit([] {
                if (fs::exists("mirlswap"))
                    std::_Exit(4);
            });
            ExitFormatOverflow();
        },
        ::testing::ExitedWithCode(240), "^MIRLFORMAT$");
}

TEST_F(ExitDeathTest, AnErrorBeforeTheLoopIsAPreError)
{
    EXPECT_EXIT(
        {
            EnterChild();
            allocation_failure_countdown = 0;  // the first allocation fails
            keys_from_standard_input = true;
            StartWith(nullptr);
        },
        // Last of all, after the terminal's reset, so a terminal that
        // gives the editor a screen of its own cannot take it away.
        ::testing::ExitedWithCode(0), "Pre-error: \"out of memory\"; tell Dravik\n$");
}

TEST_F(ExitDeathTest, HelpAndVersionAnswerWithoutStarting)
{
    EXPECT_EXIT(
        {
            EnterChild();
            StartWith("--help");
        },
        ::testing::ExitedWithCode(0), "^usage: mirl ");
    EXPECT_EXIT(
        {
            EnterChild();
            StartWith("--version");
        },
        ::testing::ExitedWithCode(0), "^mirl .*1\\.0\n$");
}

}  // namespace
