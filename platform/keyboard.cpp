// platform/keyboard.cpp
// The keyboard is the terminal: standard input when it is one, else the
// process's own terminal, so that text piped to the editor is never
// typed as keys.  It is put in raw mode, so every key the editor binds
// (C-C, C-Z, C-S, C-Q, C-\, RETURN as 13) reaches it as a byte instead
// of being turned into a signal, flow control or a line end; the saved
// modes are put back from every way out.
#include "platform/keyboard.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"

bool keys_from_standard_input;

namespace {

// Where keys are read from; standard input until KeyboardFindTerminal
// chooses.  An opened terminal stays open for the life of the process.
int key_fd = STDIN_FILENO;

termios saved_modes;
volatile sig_atomic_t raw_mode_set = 0;
long bytes_read = 0;

// Bytes taken from standard input and not yet given out.  A paste or a
// burst of typeahead arrives thousands of bytes at a time; taking them
// in one read, and answering "is a key waiting" from here first, spares
// the two system calls per key that would otherwise cost more than
// everything the editor does with the key.
constexpr int held_size = 4096;
unsigned char held[held_size];
int held_next;
int held_end;

// Test hook for the end-to-end runner: when MIRL_IDLE_FD names an open
// descriptor, every time the keyboard is about to wait because no byte
// is there, the output is flushed and the number of input bytes read so
// far is written to it as a decimal line.  The runner then knows the
// editor has taken all it was given and is idle, without sleeping.
// Looked up before main runs, while the number can only be the
// runner's descriptor and not one the editor opened itself.
int LookUpIdleDescriptor()
{
    const char* text = std::getenv("MIRL_IDLE_FD");
    if (text == nullptr || *text == '\0')
        return -1;
    char* end = nullptr;
    long value = std::strtol(text, &end, 10);
    if (*end != '\0' || value < 0 || value > INT_MAX)
        return -1;
    if (fcntl(int(value), F_GETFD) == -1)
        return -1;
    return int(value);
}

int idle_fd = LookUpIdleDescriptor();

void ReportIdle()
{
    int fd = idle_fd;
    if (fd < 0)
        return;
    char line[32];
    int length = std::snprintf(line, sizeof line, "%ld\n", bytes_read);
    if (length > 0 && WriteEvery(fd, line, size_t(length)) < size_t(length))
        idle_fd = -1;  // the runner went away; stop reporting
}

// Puts the terminal in the mode the editor reads keys in.  Every flag
// cleared here is a key the editor would otherwise never see as typed.
void SetRawMode()
{
    termios raw = saved_modes;
    // ECHO: the editor draws every character itself.
    // ICANON: keys arrive one at a time, not as edited lines.
    // ISIG: C-C, C-Z and C-\ are commands (set-mark, scroll-up,
    //       search-forward), not interrupt, suspend and quit.
    // IEXTEN: C-V and C-O are commands, not literal-next and discard.
    raw.c_lflag &= ~tcflag_t(ECHO | ICANON | ISIG | IEXTEN);
    // IXON: C-S and C-Q are search-forward and quote-char, not flow control.
    // ICRNL: RETURN arrives as 13 (C-M, newline), apart from C-J
    //        (newline-and-indent); INLCR and IGNCR likewise leave them alone.
    // ISTRIP, INPCK, BRKINT: bytes arrive whole; a break is no signal.
    raw.c_iflag &= ~tcflag_t(IXON | ICRNL | INLCR | IGNCR | ISTRIP | INPCK | BRKINT);
    // OPOST: the terminal driver sends exactly the bytes it means;
    //        a line feed is not turned into carriage return and line feed.
    raw.c_oflag &= ~tcflag_t(OPOST);
    raw.c_cflag |= CS8;
    // A read waits for one byte, however long it takes.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(key_fd, TCSANOW, &raw) == 0)
        raw_mode_set = 1;
}

// Set while the resize routine says the terminal is too small: the wait
// then takes no key, only the signals.
bool keys_held;

void Resize()
{
    if (keyboard_resize_routine != nullptr) {
        keys_held = !keyboard_resize_routine();
        ConsoleFlush();
    }
}

// A stop asked for from outside: the terminal is reset as for the
// editor's own suspend, the process stops, and once it goes on the
// repaint below follows.
void TakeStop()
{
    if (!TakeStopRequest())
        return;
    if (keyboard_stop_routine != nullptr)
        keyboard_stop_routine();
    SuspendProcess();
    NoteResumed();
}

// The resumed editor repaints before it waits on; a new size first.
void TakeResume()
{
    TakeStop();
    if (TakeResumeRequest()) {
        Resize();
        if (!keys_held && keyboard_resume_routine != nullptr) {
            keyboard_resume_routine();
            ConsoleFlush();
        }
    }
    if (TakeResizeRequest())
        Resize();
}

}  // namespace

void (*keyboard_stop_routine)();
void (*keyboard_resume_routine)();
bool (*keyboard_resize_routine)();

void ResetKeyboardHooks()
{
    keyboard_stop_routine = nullptr;
    keyboard_resume_routine = nullptr;
    keyboard_resize_routine = nullptr;
    keys_held = false;
    held_next = 0;
    held_end = 0;
    keys_from_standard_input = false;
}

bool KeyboardFindTerminal()
{
    if (keys_from_standard_input || isatty(STDIN_FILENO)) {
        key_fd = STDIN_FILENO;
        return true;
    }
    int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return false;
    if (!isatty(fd)) {
        close(fd);
        return false;
    }
    key_fd = fd;
    return true;
}

int KeyboardDescriptor()
{
    return key_fd;
}

void KeyboardOpen()
{
    if (!isatty(key_fd))
        return;
    if (!raw_mode_set && tcgetattr(key_fd, &saved_modes) != 0)
        return;
    SetRawMode();
}

// Only async-signal-safe calls: the fatal-signal handler comes here.
void KeyboardRestore()
{
    if (!raw_mode_set)
        return;
    tcsetattr(key_fd, TCSANOW, &saved_modes);
    raw_mode_set = 0;
}

bool KeyWaiting()
{
    if (held_next < held_end)
        return true;
    pollfd wait = {key_fd, POLLIN, 0};
    // A hang-up or an end of input counts as waiting: the read that
    // follows reports it at once instead of the editor blocking.
    return poll(&wait, 1, 0) > 0;
}

bool KeyWaitingWithin(int milliseconds)
{
    if (held_next < held_end)
        return true;
    timespec start = {};
    clock_gettime(CLOCK_MONOTONIC, &start);
    for (;;) {
        if (TerminationRequested())
            return true;
        timespec now = {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        long elapsed = long(now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
        if (elapsed >= milliseconds)
            return false;
        // The termination pipe is watched too, so a signal during the
        // wait ends it; the key reader then drains the pipe.
        pollfd waits[2] = {{key_fd, POLLIN, 0}, {TerminationWaitFd(), POLLIN, 0}};
        int count = waits[1].fd >= 0 ? 2 : 1;
        int ready = poll(waits, nfds_t(count), int(milliseconds - elapsed));
        if (ready > 0)
            return true;
        // A signal (a new size, a resume) ends the wait as a key would:
        // the key reader that follows repaints at once.
        if (ready < 0)
            return errno == EINTR;
    }
}

int KeyboardReadByte()
{
    if (!KeyWaiting()) {
        ConsoleFlush();
        ReportIdle();
    }
    for (;;) {
        if (TerminationRequested())
            return -1;
        TakeResume();
        // A byte already taken is given out as one just read would be:
        // not after a termination request, not before the repaint a
        // resume or a new size asks for, and not while the terminal is
        // too small to show what it does.
        if (!keys_held && held_next < held_end) {
            bytes_read++;
            return held[held_next++];
        }
        // Wait for a key or for a termination signal, whose handler
        // writes to the termination pipe so the wait cannot miss it.
        // A negative descriptor is left out of the wait.
        pollfd waits[2] = {{keys_held ? -1 : key_fd, POLLIN, 0}, {TerminationWaitFd(), POLLIN, 0}};
        int count = waits[1].fd >= 0 ? 2 : 1;
        int ready = poll(waits, nfds_t(count), -1);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (count == 2 && waits[1].revents != 0) {
            char drained[16];
            while (read(waits[1].fd, drained, sizeof drained) > 0) {
            }
            continue;  // the loop top sees the request
        }
        ssize_t got = read(key_fd, held, sizeof held);
        if (got > 0) {
            held_next = 0;
            held_end = int(got);
            continue;
        }
        if (got < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        return -1;  // end of input, hang-up or a read error
    }
}

bool KeyboardWaitForKey(int milliseconds)
{
    if (KeyWaiting() || TerminationRequested())
        return true;
    ConsoleFlush();
    ReportIdle();
    TakeResume();
    return KeyWaitingWithin(milliseconds);
}

long KeyboardBytesRead()
{
    return bytes_read;
}
