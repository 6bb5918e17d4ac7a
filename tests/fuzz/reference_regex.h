// tests/fuzz/reference_regex.h
#pragma once
#include <string>
#include <vector>

// A slow matcher for the editor's patterns, kept apart from the editor's
// own: a compiler to the same byte code and a plain backtracking
// matcher, each step as the pattern language lays it down, with no memo
// of failed attempts and no scan for a literal.  The regex area of the
// fuzzer holds the editor's search and replace against it.
//
// Where the language leaves a choice, this takes the sound one: a
// backslash ending a pattern is itself, an item that would pass the
// 128 bytes of code is "too long", a '-' last in a class is a member.

struct ReferenceResult {
    bool found = false;
    int line = 0;          // from 0
    int index = 0;         // just after a forward match, at the start of a backward one
    std::string error;     // "RE error: ..." when the pattern is refused or its code is refused
    bool gave_up = false;  // the backtracking took too long: no verdict
};

struct ReferenceReplace {
    std::vector<std::string> lines;  // the text afterwards
    int count = 0;
    std::string message;  // "N substitutions", "1 substitution", "None found" or the error
    bool gave_up = false;
    bool empty_match = false;  // a match was empty: the loop's rules for them are the editor's own
};

// A search from (line, index) as SearchBuffer does it.
ReferenceResult ReferenceSearch(const std::vector<std::string>& lines, int line, int index, int direction,
                                const std::string& pattern, bool magic, bool fold_case);

// replace-search from (line, index): every match replaced by the reply,
// as the replace loop does: after a replacement the search goes on from
// its end, an empty match is passed by one character, and an empty
// match where a match was just replaced by nothing is passed over.
// `at_least_one` puts the rule the language states on top: never below
// index 1 after a replacement.
ReferenceReplace ReferenceReplaceAll(const std::vector<std::string>& lines, int line, int index,
                                     const std::string& pattern, const std::string& reply, bool magic,
                                     bool fold_case, bool at_least_one);
