// core/startup.cpp (stub)
#include "core/startup.h"
#include "core/commands.h"
#include <cstdlib>

std::vector<const char*> argument_words;
int                      argument_cursor = 0;
int16_t                  exit_writing = 0;

int EditorMain(int, char**) { return 0; }
void ProcessCommandLine() {}
void ExitEditor(int failure) { std::exit(failure ? 255 : 0); }
void ExitMirl() {}
void PauseMirl() {}
void SuspendMirl() {}
void ReinitializeTerminal() {}
void RingTheBell() {}
