// platform/console.h
#pragma once
#include <cstddef>
#include <string>

// Output collects in one buffer and is written at each flush point.
// A test may set console_capture to collect the bytes instead.

extern std::string* console_capture;

void ResetConsoleState();  // no capture, nothing waiting to be written

void ConsoleWrite(const char* bytes, size_t count);
void ConsoleWriteByte(char byte);
void ConsoleFlush();
void ConsoleWriteError(const char* text);  // standard error, unbuffered
bool ConsoleSize(int* rows, int* columns);  // false when unknown
const char* TerminalType();                // TERM, or "" when unset
