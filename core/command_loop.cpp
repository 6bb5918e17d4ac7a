// core/command_loop.cpp (stub)
#include "core/command_loop.h"

int       last_key = 0;
int       pending_key = -1;
KeySource key_source = ReadKey;
int16_t   input_waiting = 0;
int16_t   error_displayed = 0;
int16_t   recursive_edit_depth = 0;
int16_t   sourcing = 0;
int       command_file = 0;

int  ReadKeyboardChar() { return 0; }
int  ReadRawChar() { return -1; }
int  PushBackChar(int) { return -1; }
int  InputPending() { return 0; }
int  ReadKey() { return 0; }
int  NextCommandKey() { return 0; }
void RunCommandLoop(bool) {}
void EnterRecursiveEdit() {}
void AbortCommand(const char*, ...) { throw CommandUnwind{UnwindError}; }
void AbortWithReload(const char*, ...) { throw CommandUnwind{UnwindReload}; }
void Unwind(int code) { throw CommandUnwind{code}; }
void ConfirmOrAbort(const char*, ...) {}
