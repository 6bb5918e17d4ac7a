// platform/process.cpp
// Exit, signals and job control.  Handlers do as little as a handler
// may: a termination signal only records the request and wakes the
// key wait, and the editor leaves through its own exit from ordinary
// code, saving the user's work; a fatal signal puts the terminal back,
// removes the swap file and lets the signal end the process.
#include "platform/process.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

#include "platform/console.h"
#include "platform/keyboard.h"

namespace {

volatile sig_atomic_t termination_requested = 0;
volatile sig_atomic_t stop_requested = 0;
volatile sig_atomic_t resumed_from_stop = 0;
volatile sig_atomic_t resize_requested = 0;
int termination_pipe[2] = {-1, -1};
void (*fatal_cleanup_routine)() = nullptr;

void WakeKeyWait()
{
    if (termination_pipe[1] >= 0) {
        char byte = 1;
        ssize_t ignored = write(termination_pipe[1], &byte, 1);
        (void)ignored;
    }
}

void OnTermination(int)
{
    int saved_errno = errno;
    termination_requested = 1;
    WakeKeyWait();
    errno = saved_errno;
}

// The terminal changed size: the key wait, woken, lays the screen out
// again; a handler may not draw.
void OnResize(int)
{
    int saved_errno = errno;
    resize_requested = 1;
    WakeKeyWait();
    errno = saved_errno;
}

void OnFatalSignal(int signal_number)
{
    KeyboardRestore();
    if (fatal_cleanup_routine != nullptr)
        fatal_cleanup_routine();
    // The default action now ends the process with the signal's own status.
    std::signal(signal_number, SIG_DFL);
    raise(signal_number);
}

// A stop from outside (kill -TSTP): only noted, and the key wait woken.
// Giving the shell its terminal back takes the driver's reset sequence
// as well as the modes, which a handler may not send; the key reader
// stops the process once the terminal is reset (TakeStopRequest).
void OnStop(int)
{
    int saved_errno = errno;
    stop_requested = 1;
    WakeKeyWait();
    errno = saved_errno;
}

void Handle(int signal_number, void (*handler)(int), int flags)
{
    struct sigaction action = {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = flags;
    sigaction(signal_number, &action, nullptr);
}

void RestoreAtExit()
{
    KeyboardRestore();
}

}  // namespace

void PlatformExit(int status)
{
    ConsoleFlush();
    HoldKeyboardSignals();
    KeyboardRestore();
    std::exit(status);
}

void InstallSignalHandlers(void (*fatal_cleanup)())
{
    fatal_cleanup_routine = fatal_cleanup;
    std::atexit(RestoreAtExit);
    if (termination_pipe[0] < 0 && pipe(termination_pipe) == 0) {
        for (int fd : termination_pipe) {
            fcntl(fd, F_SETFD, FD_CLOEXEC);
            fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
        }
    }
    // No SA_RESTART: a termination interrupts the wait for a key.
    Handle(SIGHUP, OnTermination, 0);
    Handle(SIGTERM, OnTermination, 0);
    Handle(SIGINT, OnTermination, 0);
    for (int fatal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT, SIGTRAP, SIGSYS, SIGXCPU, SIGXFSZ})
        Handle(fatal, OnFatalSignal, SA_RESETHAND);
    Handle(SIGTSTP, OnStop, SA_RESTART);
    Handle(SIGWINCH, OnResize, SA_RESTART);
    // A terminal that went away makes writes fail, which the console
    // handles; the signal would end the process without saving.
    std::signal(SIGPIPE, SIG_IGN);
}

// Blocked, not ignored: a signal held at the end goes with the process,
// and one sent from outside until now has had its handler.
void HoldKeyboardSignals()
{
    sigset_t keys;
    sigemptyset(&keys);
    sigaddset(&keys, SIGINT);
    sigaddset(&keys, SIGQUIT);
    sigaddset(&keys, SIGTSTP);
    sigprocmask(SIG_BLOCK, &keys, nullptr);
}

bool TerminationRequested()
{
    return termination_requested != 0;
}

bool TakeResumeRequest()
{
    if (resumed_from_stop == 0)
        return false;
    resumed_from_stop = 0;
    return true;
}

bool TakeStopRequest()
{
    if (stop_requested == 0)
        return false;
    stop_requested = 0;
    return true;
}

void NoteResumed()
{
    resumed_from_stop = 1;
}

bool TakeResizeRequest()
{
    if (resize_requested == 0)
        return false;
    resize_requested = 0;
    return true;
}

int TerminationWaitFd()
{
    return termination_pipe[0];
}

void SuspendProcess()
{
    ConsoleFlush();
    KeyboardRestore();
    // SIGTSTP with its default action: the shell takes over.  In an
    // orphaned process group (no job-control shell) the kernel drops
    // it and the editor simply goes on.
    struct sigaction previous = {};
    struct sigaction stop = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &previous);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &previous, nullptr);
    KeyboardOpen();
}

long ElapsedHundredths()
{
    timespec now = {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return long(now.tv_sec) * 100 + now.tv_nsec / 10000000;
}
