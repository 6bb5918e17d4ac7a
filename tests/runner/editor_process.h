// tests/runner/editor_process.h
#pragma once
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

#include "tests/runner/terminal_model.h"

// One editor run in a pseudo-terminal, with the pipe on which it says
// it is idle.  The editor writes to that pipe, just before it would wait
// for a key, how many input bytes it has read; when that figure equals
// what was typed and the terminal has nothing more to read, it has done
// everything the keys asked for.  No step of the runner sleeps on a guess.
using Clock = std::chrono::steady_clock;

struct EditorProcess {
    pid_t pid = -1;
    int master = -1;        // the pty; -1 once hung up or at its end
    int idle = -1;          // read end of the idle pipe; -1 at its end
    std::string idle_line;  // a report not yet ended by its newline
    long sent = 0;          // bytes typed so far
    long untyped = 0;       // bytes that could not be typed: the editor had ended
    long reported = -1;     // the figure of the latest idle report
    bool hung_up = false;
    bool exited = false;
    int wait_status = 0;
    std::string output;     // every byte the editor wrote
    TerminalScreen screen;  // every byte written is fed here, in the dialect of the terminal type

    EditorProcess() = default;
    // The pty and the pipe are let go however the run ended: an editor
    // seen to exit before its terminal reached its end (a process that
    // outlives it holds the terminal a moment longer) leaves them open,
    // and a long fuzzing run would use up the system's terminals.
    ~EditorProcess();
    EditorProcess(const EditorProcess&) = default;
    EditorProcess& operator=(const EditorProcess&) = default;
};

struct StartRequest {
    std::string program;
    std::vector<std::string> args;
    std::string directory;
    std::string term;  // the TERM value
    int rows = 25;
    int columns = 80;
    std::vector<std::string> environment;  // NAME=VALUE
};

enum WaitResult { WaitIdleReached, WaitExited, WaitTimedOut };

// Returns an empty string on success, else why the editor could not start.
std::string StartEditor(const StartRequest& request, EditorProcess& editor);

// Types the bytes in one burst, reading the editor's output meanwhile.
// False only when the deadline passed; bytes an ending editor could no
// longer take are counted in `untyped`.
bool TypeBytes(EditorProcess& editor, const std::string& bytes, Clock::time_point deadline);

WaitResult WaitForIdle(EditorProcess& editor, Clock::time_point deadline);

// Closes the pty: the editor's keyboard reaches its end.
void HangUp(EditorProcess& editor);

bool WaitForExit(EditorProcess& editor, Clock::time_point deadline);

// For a run that overstayed its deadline.
void KillEditor(EditorProcess& editor);

// "exit status N" or "killed by signal N".
std::string DescribeStatus(const EditorProcess& editor);
int ExitStatus(const EditorProcess& editor);  // -1 unless it exited
