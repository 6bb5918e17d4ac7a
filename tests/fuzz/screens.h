// tests/fuzz/screens.h
#pragma once
#include <string>
#include <vector>

#include "tests/runner/editor_process.h"

// What the terminal shows at one moment, from whichever model the
// editor's terminal type has, so that the checks treat both alike.
struct Shot {
    std::vector<std::string> text;
    std::vector<std::string> reverse;
    int row = 0;
    int column = 0;
    std::string fault;  // what the terminal was sent that it would get wrong; empty if nothing
};

Shot TakeShot(const EditorProcess& editor);

// Which of text, reverse video and cursor differ ("text, cursor"); empty
// when the two shots agree.
std::string ShotDifferences(const Shot& before, const Shot& after);

// The differing rows and cursors, for a person to read.
std::string DescribeDifferences(const Shot& before, const Shot& after);

// The shot as a case's `screen` file has it.
std::string ShotPicture(const Shot& shot);
