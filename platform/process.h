// platform/process.h
#pragma once

// Process life: exit with a status, and the outside events that end
// the editor (hang-up, termination) or suspend it.

[[noreturn]] void PlatformExit(int status);  // output flushed, terminal modes restored
void InstallSignalHandlers(void (*fatal_cleanup)());
// The last step of leaving, before the terminal gets its own modes
// back: from here on C-C, C-\ and C-Z typed behind the exit, which
// those modes turn into signals, end nothing and stop nothing.
void HoldKeyboardSignals();
bool TerminationRequested();  // SIGHUP, SIGTERM or SIGINT arrived
bool TakeStopRequest();       // once after a stop from outside (kill -TSTP) was asked for
void NoteResumed();           // the process was stopped and goes on: TakeResumeRequest says so once
bool TakeResumeRequest();     // once after a stop from outside (kill -TSTP) was resumed
bool TakeResizeRequest();     // once after the terminal changed size (SIGWINCH)
int  TerminationWaitFd();     // readable once termination or a size change is signalled; -1 before set-up
void SuspendProcess();        // job control: stop until resumed
long ElapsedHundredths();     // time of day in hundredths of a second
