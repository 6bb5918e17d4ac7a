// search/isearch.h
#pragma once

// Incremental search: point follows the string as it is typed, and DEL
// steps back through the places already visited.

constexpr int isearch_string_size = 100;  // 99 characters and the NUL
// The places DEL can go back through; a key that would make one more
// rings the bell instead.
constexpr int isearch_state_limit = 1000;

extern char isearch_string[isearch_string_size];
extern int  isearch_length;

void ResetISearchState();
