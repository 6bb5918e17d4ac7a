// tests/fuzz/fixtures.h
#pragma once
#include <string>
#include <vector>

#include "tests/fuzz/sequence.h"

// The small files every run starts among, each made to reach a corner
// of the editor: lines longer than the screen or near the longest line
// the editor keeps, tabs, control characters and bytes 128..255, line
// ends of DOS, no text at all, several screens of lines.  Besides the
// regular files there is a FIFO and a directory, which no command may
// hang on or write into.
struct Fixture {
    std::string name;
    std::string contents;
};

// Regular files only, in a fixed order.
const std::vector<Fixture>& Fixtures();

// Names of the other things in the directory: the FIFO, the directory
// and a file nobody may read.
extern const char* const fifo_name;
extern const char* const directory_name;
extern const char* const unreadable_name;

// Writes every fixture into `directory`; an empty string on success,
// else what failed.
std::string WriteFixtures(const std::string& directory);

// The terminals and sizes a sequence may run on.
const std::vector<Terminal>& Terminals();
