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

// The last compiled pattern whole, so that a command that lets the user
// search for something else meanwhile (a recursive edit) can save it and
// put it back together with group_count.  alternative_count is 0 after a
// pattern the compiler refused: such code never matches.
struct CompiledPattern {
    unsigned char code[pattern_code_size];
    int           length;
    int           alternatives[max_alternatives + 1];  // -1 after the last
    int           alternative_count;
    bool          back_reference;  // the memo of failed attempts is only sound without one
    // Nothing but ordinary characters, perhaps between ^ and $: found by a
    // plain scan, with the same results as the byte code.
    bool          literal;
    bool          literal_at_start;
    bool          literal_at_end;
    char          literal_text[pattern_code_size];
    int           literal_length;
    // The longest run of ordinary characters every match of a
    // one-alternative pattern holds, so that a search may look for it
    // first (0 when there is none).
    char          required_text[pattern_code_size];
    int           required_length;
};
extern CompiledPattern compiled_pattern;

void ResetRegexState();

// The pattern source: a NUL-terminated string, -1 at its end, with one
// character of push-back.
void SetPatternSource(const char* pattern);
int  NextPatternChar();
void PushBackPatternChar(int c);

// Compiles from the pattern source up to delimiter (-1 for the end of the
// string; the end of the string also ends a pattern whose delimiter never
// comes).  Complaints go through RegexError.
void CompilePattern(int delimiter, bool magic);

// AbortCommand with "RE error: %s".
[[noreturn]] void RegexError(const char* message);

// Matches the compiled code from position s of the text last given to
// MatchText, code_index being where in the code to begin.
bool MatchHere(int s, int code_index);

// Tries the compiled pattern on text (length characters, NUL at
// text[length]) at start positions from start on, rising when direction
// is positive, falling otherwise.  Groups are cleared first.
bool MatchText(const char* text, int length, int start, int direction);

// Where group k of the last match lies, as a start and a length that is
// never negative: a group never recorded, or recorded with its start
// after its end, is the empty text.  False when group k has no end.
bool GroupSpan(int k, int* start, int* length);

// Finds text (n characters, compared as case-independent-search says) in
// line (length characters) at start positions from start on, rising when
// direction is positive; at_start and at_end anchor it to the line's
// ends.  The position found, or -1.
int FindLiteral(const char* line, int length, const char* text, int n, int start, int direction,
                bool at_start, bool at_end);

// The work done by the matcher since it was last set to 0, for a caller
// that wants to look for an abort during a long search.
extern long match_work;
