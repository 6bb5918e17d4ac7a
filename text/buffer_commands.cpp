// text/buffer_commands.cpp
// The commands that find, make, list and kill buffers.
#include "core/commands.h"

void EraseBuffer() {}
void FindFileCommand() {}
void KillBuffer() {}
void ListBuffers() {}
void MakeBufferUnmodified() {}
void SelectBuffer() {}
void VisitFile() {}
