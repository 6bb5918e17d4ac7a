// platform/process.cpp (stub)
#include "platform/process.h"
#include <cstdlib>

void PlatformExit(int status) { std::_Exit(status); }
void InstallSignalHandlers(void (*)()) {}
bool TerminationRequested() { return false; }
void SuspendProcess() {}
long ElapsedHundredths() { return 0; }
