// tests/unit/core_loop_test.cpp
// The command loop run for real on keys from standard input: an error
// inside a recursive edit stays inside it, exit-mirl leaves only the
// innermost loop, and a confirmation goes on only after a yes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/prompt.h"
#include "display/message.h"
#include "display/terminal.h"
#include "extended/macros.h"
#include "text/buffer.h"
#include "text/swap_file.h"
#include "tests/unit/core_test_keys.h"
#include "tests/unit/temporary_directory.h"

namespace {

// What the probe commands saw, one word each, in the order they ran.
std::string events;

void Note(const std::string& word)
{
    events += events.empty() ? word : " " + word;
}

void RecursiveEditProbe()
{
    Note("enter");
    EnterRecursiveEdit();
    Note("back");
}

void DepthProbe()
{
    Note("depth" + std::to_string(recursive_edit_depth));
}

void FailingProbe()
{
    Note("fail");
    AbortCommand("inner error");
}

void ConfirmProbe()
{
    ConfirmOrAbort("Sure %s? ", "of it");
    Note("confirmed");
}

void CountProbe()
{
    Note("count" + std::to_string(repeat_count));
}

// Typing into the working line, then an error whose reload takes the
// line back to its stored text, which is shorter.
void ReloadProbe()
{
    SetWorkingLine("typed into");
    current_buffer->point_index = 10;
    AbortWithReload("reload");
}

void PointProbe()
{
    Note(std::string(line_buffer) + "@" + std::to_string(current_buffer->point_index));
}

Definition probes[] = {
    {"recursive-edit-probe", RecursiveEditProbe, nullptr, nullptr, KindCommand},
    {"depth-probe", DepthProbe, nullptr, nullptr, KindCommand},
    {"failing-probe", FailingProbe, nullptr, nullptr, KindCommand},
    {"confirm-probe", ConfirmProbe, nullptr, nullptr, KindCommand},
    {"count-probe", CountProbe, nullptr, nullptr, KindCommand},
    {"reload-probe", ReloadProbe, nullptr, nullptr, KindCommand},
    {"point-probe", PointProbe, nullptr, nullptr, KindCommand},
};

// The loop reads its keys from standard input, here a pipe holding the
// whole script; every script ends by leaving the outermost loop, since
// the end of input would end the process.
class CommandLoopTest : public ::testing::Test {
protected:
    int saved_stdin = -1;

    void SetUp() override
    {
        StartTablesAndBindings();
        main_keymap['r'] = &probes[0];
        main_keymap['d'] = &probes[1];
        main_keymap['e'] = &probes[2];
        main_keymap['c'] = &probes[3];
        main_keymap['n'] = &probes[4];
        main_keymap['l'] = &probes[5];
        main_keymap['p'] = &probes[6];
        InitMacros();
        events.clear();
        saved_stdin = dup(STDIN_FILENO);
    }
    void TearDown() override
    {
        dup2(saved_stdin, STDIN_FILENO);
        close(saved_stdin);
    }

    void Run(const std::string& keys)
    {
        int pipe_ends[2];
        ASSERT_EQ(pipe(pipe_ends), 0);
        ASSERT_EQ(write(pipe_ends[1], keys.data(), keys.size()), ssize_t(keys.size()));
        close(pipe_ends[1]);
        dup2(pipe_ends[0], STDIN_FILENO);
        close(pipe_ends[0]);
        RunCommandLoop(false);
    }
};

const std::string exit_keys = "\x18\x03";  // C-X C-C

TEST_F(CommandLoopTest, RecursiveEditSurvivesItsErrorsAndLeavesToItsCaller)
{
    Run("d" "r" "d" "e" "d" + exit_keys + "d" + exit_keys);
    EXPECT_EQ(events, "depth0 enter depth1 fail depth1 back depth0");
    EXPECT_EQ(recursive_edit_depth, 0);
}

// Only the outermost exit asks about unsaved work; inside a recursive
// edit C-X C-C just goes back.  Spare exits at the end keep a wrong
// answer from running the script dry.
TEST_F(CommandLoopTest, OnlyTheOutermostExitAsksAboutModifiedBuffers)
{
    Line line{};
    Buffer modified{};
    modified.first_line = &line;
    modified.modified = 1;
    modified.kind = BufferFile;
    buffer_list = &modified;
    std::string leave = exit_keys + "y\r";
    Run("r" + exit_keys + "d" + leave + leave + leave);
    buffer_list = nullptr;
    EXPECT_EQ(events, "enter back depth0");
}

TEST_F(CommandLoopTest, ConfirmationGoesOnOnlyAfterAYes)
{
    struct Case {
        const char* answer;
        bool        goes_on;
    } cases[] = {
        {"y", true}, {"Yes", true}, {"yonder", true}, {"n", false}, {"", false}, {" y", false},
    };
    for (const Case& c : cases) {
        events.clear();
        bell_pending = 0;
        Run(std::string("c") + c.answer + "\r" + exit_keys);
        EXPECT_EQ(events, c.goes_on ? "confirmed" : "") << c.answer;
        EXPECT_EQ(bell_pending, 0) << c.answer;  // a no is silent
    }
}

TEST_F(CommandLoopTest, CountLastsForOneCommand)
{
    // ESC 5 n: five; then n alone is one again.  ESC 3 C-X 3: the
    // count goes to C-X, whose unbound key drops it.
    Run("\x1b" "5n" "n" "\x1b" "3\x18" "3" "n" + exit_keys);
    EXPECT_EQ(events, "count5 count1 count1");
}

// The point stays within the line the reload leaves.
TEST_F(CommandLoopTest, ReloadKeepsThePointWithinTheLine)
{
    TemporaryDirectory directory;
    ASSERT_TRUE(directory.Make("mirl-loop"));
    directory.Enter();
    OpenSwapFile();
    Line line{};
    line.text_address = StoreText("ty");
    Buffer buffer{};
    buffer.first_line = buffer.point_line = buffer.last_line = &line;
    buffer.kind = BufferFile;
    current_buffer = &buffer;
    Run("l" "p" + exit_keys);
    current_buffer = nullptr;
    CloseSwapFile();
    directory.Remove();
    EXPECT_EQ(events, "ty@2");
}

}  // namespace
