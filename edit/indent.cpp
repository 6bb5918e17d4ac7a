// edit/indent.cpp
#include "core/commands.h"
#include "core/command_loop.h"
#include "edit/insert.h"

// C indentation, filling and the bracket flash come with the next
// batch.  Until then these keys insert themselves, so TAB, the
// brackets and text typed with text-fill on still reach the buffer.

void BraceMagic() { InsertChar(last_key); }
void CTab() { InsertChar(last_key); }
void ParenFlash() { InsertChar(last_key); }
void TextInsert() { InsertChar(last_key); }
