// tests/fuzz/trial.h
#pragma once
#include <string>
#include <vector>

#include "tests/fuzz/sequence.h"

// One run of the real editor on one sequence, in a fresh directory of
// fixtures, with every check the fuzzer makes.  A run stops at its first
// failure: the minimiser re-runs it many times and only that one counts.
struct Failure {
    std::string kind;      // what went wrong, in words that stay the same however it was reached
    std::string detail;    // what shows it, in a few lines: rows, bytes, statuses
    std::string evidence;  // more than a person wants printed: whole screens, kept in files
};

struct TrialOptions {
    std::string program;   // the editor
    int hang_seconds = 5;  // longest a burst may keep the editor from being idle
    int end_seconds = 5;   // longest the editor may take to end when asked
    std::string keep;      // when set, the run's directory is copied here at the end
};

struct TrialResult {
    std::vector<Failure> failures;  // empty when the sequence passed
    std::vector<Unit> played;       // the units as typed, the controlled end included
    std::string output;             // every byte the editor wrote
};

TrialResult RunTrial(const Sequence& sequence, const TrialOptions& options);
