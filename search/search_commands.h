// search/search_commands.h
#pragma once

// The last pattern searched for, offered as the default of the next
// question; incremental search leaves its string here too.

constexpr int search_string_size = 100;  // 99 characters and the NUL

extern char search_string[search_string_size];

void ResetSearchCommandState();  // no pattern yet: the first question has no default

// Asks for a pattern with prompt (a format with one %s, the running
// command's name or its "query-" prefix), search_string the default when
// it is not empty, and keeps the reply in search_string.  A reply longer
// than search_string holds is refused before anything changes.
const char* ReadSearchPattern(const char* format, const char* argument);
// Puts text into search_string, cut to what it holds.
void        SetSearchString(const char* text);
