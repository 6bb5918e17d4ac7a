// files/file_commands.cpp (stub)
#include "core/commands.h"

void AppendRegion() {}
void InsertFile() {}
void ReadFile() {}
void WriteCurrentFile() {}
void WriteModifiedFiles() {}
void WriteNamedFile() {}
void WriteRegion() {}
