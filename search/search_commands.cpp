// search/search_commands.cpp
#include "core/commands.h"
#include "display/message.h"

// Not built yet: these commands only ring the bell.

void QueryReplaceSearch() { RequestBell(); }
void ReplaceSearch() { RequestBell(); }
void SearchForward() { RequestBell(); }
void SearchReverse() { RequestBell(); }
void ISearchForward() { RequestBell(); }
void ISearchReverse() { RequestBell(); }
