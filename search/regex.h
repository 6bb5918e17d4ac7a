// search/regex.h
#pragma once

// Patterns compile to a small byte code that is matched against the text
// of one line at a time.  Nothing here knows buffers or lines: the caller
// hands over a NUL-terminated copy of a line's text.  All state is global
// and describes the last compiled pattern and the last match.

constexpr int pattern_code_size = 128;
constexpr int max_alternatives = 10;
constexpr int max_groups = 5;

// The last match, as indices into the text given to MatchText.  A group
// never recorded since the line was started has -1 in both slots.
extern int match_start;
extern int match_end;
extern int group_start[max_groups];
extern int group_end[max_groups];
extern int group_count;

void ResetRegexState();

// The pattern source: a NUL-terminated string, -1 at its end, with one
// character of push-back.
void SetPatternSource(const char* pattern);
int  NextPatternChar();
void PushBackPatternChar(int c);

// Compiles from the pattern source up to delimiter (-1 for the end of the
// string).  Complaints go through RegexError.
void CompilePattern(int delimiter, bool magic);

// AbortCommand with "RE error: %s".
[[noreturn]] void RegexError(const char* message);

// Tries the compiled pattern on text (length characters, NUL at
// text[length]) at start positions from start on, rising when direction
// is positive, falling otherwise.  Groups are cleared first.
bool MatchText(const char* text, int length, int start, int direction);
