// platform/console.cpp (stub)
#include "platform/console.h"

std::string* console_capture = nullptr;

void ConsoleWrite(const char*, size_t) {}
void ConsoleWriteByte(char) {}
void ConsoleFlush() {}
void ConsoleWriteError(const char*) {}
bool ConsoleSize(int*, int*) { return false; }
const char* TerminalType() { return ""; }
