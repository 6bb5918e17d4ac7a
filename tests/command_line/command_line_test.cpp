// tests/command_line/command_line_test.cpp
// The editor started with a table of command lines, each with its
// standard input: a terminal, a pipe beside a terminal, or no terminal
// at all.  Each row gives the keys typed on the terminal, and what must
// come of it: the status, the text on standard output and standard
// error, and the files of the directory afterwards.  (A directory and a
// read-only file, which show on the screen, are cases and fault tests.)
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/temporary_directory.h"

namespace fs = std::filesystem;

namespace {

enum class Input {
    Terminal,       // a terminal of its own on standard input and output
    PipeBesideTty,  // standard input a pipe holding text; the terminal is still there
    NoTerminal,     // no terminal at all: a pipe on standard input, a session without one
};

constexpr const char* absent = "(absent)";

struct CommandLineCase {
    const char*                        what;
    std::vector<std::string>           args;
    Input                              input;
    std::string                        keys;    // typed on the terminal, when there is one
    int                                status;
    std::string                        output;  // standard output begins with it (no terminal only)
    std::string                        error;   // standard error, whole
    std::map<std::string, std::string> files;   // contents afterwards, or absent
};

struct Outcome {
    int         status = -1;
    std::string output;
    std::string error;
};

std::string Get(const fs::path& name)
{
    std::ifstream in(name, std::ios::binary);
    if (!in)
        return absent;
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads what is there without waiting; false once the other end is closed.
bool Drain(int fd, std::string* into)
{
    char bytes[4096];
    for (;;) {
        ssize_t got = read(fd, bytes, sizeof bytes);
        if (got > 0) {
            if (into != nullptr)
                into->append(bytes, size_t(got));
            continue;
        }
        return got < 0 && errno == EAGAIN;
    }
}

void NonBlocking(int fd)
{
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

Outcome RunEditor(const CommandLineCase& c, const fs::path& directory)
{
    Outcome outcome;
    int error_pipe[2];
    int output_pipe[2];
    int input_pipe[2];
    if (pipe(error_pipe) != 0 || pipe(output_pipe) != 0 || pipe(input_pipe) != 0)
        return outcome;
    // Text on standard input that must never be typed into a buffer.
    if (write(input_pipe[1], "piped\n", 6) != 6)
        return outcome;
    close(input_pipe[1]);

    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(MIRL_PROGRAM));
    for (const std::string& a : c.args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    int master = -1;
    pid_t pid;
    if (c.input == Input::NoTerminal) {
        pid = fork();
    } else {
        // Raw from the start, so keys typed before the editor sets its
        // own modes reach it as they are.
        termios raw = {};
        cfmakeraw(&raw);
        winsize size = {};
        size.ws_row = 25;
        size.ws_col = 80;
        pid = forkpty(&master, nullptr, &raw, &size);
    }
    if (pid < 0)
        return outcome;
    if (pid == 0) {
        if (c.input == Input::NoTerminal) {
            setsid();  // no controlling terminal: /dev/tty opens nothing
            dup2(output_pipe[1], STDOUT_FILENO);
        }
        if (c.input != Input::Terminal)
            dup2(input_pipe[0], STDIN_FILENO);
        dup2(error_pipe[1], STDERR_FILENO);
        for (int fd : {error_pipe[0], error_pipe[1], output_pipe[0], output_pipe[1], input_pipe[0]})
            close(fd);
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        setenv("TERM", "xterm", 1);
        unsetenv("MIRL_IDLE_FD");
        execv(MIRL_PROGRAM, argv.data());
        _exit(127);
    }
    close(error_pipe[1]);
    close(output_pipe[1]);
    close(input_pipe[0]);
    NonBlocking(error_pipe[0]);
    NonBlocking(output_pipe[0]);
    if (master >= 0) {
        NonBlocking(master);
        size_t done = 0;
        while (done < c.keys.size()) {
            ssize_t put = write(master, c.keys.data() + done, c.keys.size() - done);
            if (put > 0)
                done += size_t(put);
            else if (put < 0 && errno != EAGAIN)
                break;
            Drain(master, nullptr);
        }
    }
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    int wait_status = 0;
    for (;;) {
        // The terminal's output is read and dropped, so the editor never
        // waits on a full terminal.
        if (master >= 0)
            Drain(master, nullptr);
        Drain(error_pipe[0], &outcome.error);
        Drain(output_pipe[0], &outcome.output);
        pid_t done = waitpid(pid, &wait_status, WNOHANG);
        if (done == pid)
            break;
        if (std::chrono::steady_clock::now() > deadline) {
            kill(pid, SIGKILL);
            waitpid(pid, &wait_status, 0);
            break;
        }
        poll(nullptr, 0, 10);
    }
    Drain(error_pipe[0], &outcome.error);
    Drain(output_pipe[0], &outcome.output);
    for (int fd : {error_pipe[0], output_pipe[0], master})
        if (fd >= 0)
            close(fd);
    outcome.status = WIFEXITED(wait_status) ? WEXITSTATUS(wait_status) : 128 + WTERMSIG(wait_status);
    return outcome;
}

const char save_and_leave[] = "X\x18\x13\x18\x03";  // X, C-X C-S, C-X C-C
const char usage_line[] = "usage: mirl [-h] [--version] [-t tag] [+N file] [--] [file ...]\n";

const CommandLineCase cases[] = {
    {"-h answers as --help does, before any terminal is needed", {"-h"}, Input::NoTerminal, "", 0,
     "usage: mirl ", "", {{"mirlswap", absent}}},
    {"--help likewise", {"a.txt", "--help"}, Input::NoTerminal, "", 0, "usage: mirl ", "",
     {{"mirlswap", absent}, {"a.txt", absent}}},
    {"an unknown option is refused with one line of usage", {"-x", "a.txt"}, Input::NoTerminal, "", 2, "",
     std::string("mirl: unknown option \"-x\"; ") + usage_line, {{"mirlswap", absent}, {"a.txt", absent}}},
    {"-- ends the options: -x after it is a file", {"--", "-x"}, Input::Terminal, save_and_leave, 0, "", "",
     {{"-x", "X\n"}, {"mirlswap", absent}}},
    {"-- with nothing after it leaves Main", {"--"}, Input::Terminal, "\x18\x03", 0, "", "",
     {{"--", absent}, {"mirlswap", absent}}},
    {"-h after -- is a file too", {"--", "-h"}, Input::Terminal, save_and_leave, 0, "", "", {{"-h", "X\n"}}},
    {"standard input from a pipe: keys come from the terminal, the pipe is never typed", {"a.txt"},
     Input::PipeBesideTty, save_and_leave, 0, "", "", {{"a.txt", "X\n"}, {"mirlswap", absent}}},
    {"no terminal at all: refused before any file is made", {"a.txt"}, Input::NoTerminal, "", 2, "",
     "mirl: no terminal to read keys from\n", {{"a.txt", absent}, {"mirlswap", absent}, {"_a.txt", absent}}},
};

class CommandLine : public ::testing::TestWithParam<CommandLineCase> {
protected:
    void SetUp() override { ASSERT_TRUE(directory.Make("mirl-command-line")); }
    void TearDown() override { directory.Remove(); }
    TemporaryDirectory directory;
};

TEST_P(CommandLine, StatusOutputAndFiles)
{
    const CommandLineCase& c = GetParam();
    SCOPED_TRACE(c.what);
    Outcome outcome = RunEditor(c, directory.path);
    EXPECT_EQ(outcome.status, c.status);
    EXPECT_EQ(outcome.output.substr(0, c.output.size()), c.output) << outcome.output;
    if (c.output.empty() && c.input == Input::NoTerminal) {
        EXPECT_EQ(outcome.output, "");
    }
    EXPECT_EQ(outcome.error, c.error);
    for (const auto& [name, contents] : c.files)
        EXPECT_EQ(Get(directory.path / name), contents) << name;
}

std::string CaseName(const ::testing::TestParamInfo<CommandLineCase>& info)
{
    return "row" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLine, ::testing::ValuesIn(cases), CaseName);

}  // namespace
