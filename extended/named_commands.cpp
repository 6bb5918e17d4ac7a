// extended/named_commands.cpp
#include "core/commands.h"
#include "display/message.h"

// Not built yet: these commands only ring the bell.

void Apropos() { RequestBell(); }
void BindMacroToKey() { RequestBell(); }
void BindToKey() { RequestBell(); }
void BufferPosition() { RequestBell(); }
void DescribeCommand() { RequestBell(); }
void DescribeKey() { RequestBell(); }
void ExecuteExtendedCommand() { RequestBell(); }
void SetQuoteCharacters() { RequestBell(); }
void Source() { RequestBell(); }
void Unbound() { RequestBell(); }
