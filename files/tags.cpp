// files/tags.cpp
#include "core/commands.h"
#include "files/tags.h"
#include "display/message.h"

// Not built yet: these commands only ring the bell.

void FindTagCommand() { RequestBell(); }

// The "-t" option reaches here before the tags lookup is built.
void FindTag(const char*) { RequestBell(); }
