// search/isearch.cpp
#include "search/isearch.h"

#include <cstring>

#include "core/commands.h"
#include "display/message.h"

char isearch_string[isearch_string_size];
int  isearch_length;

void ResetISearchState()
{
    std::memset(isearch_string, 0, sizeof isearch_string);
    isearch_length = 0;
}

// Not built yet: these commands only ring the bell.
void ISearchForward() { RequestBell(); }
void ISearchReverse() { RequestBell(); }
