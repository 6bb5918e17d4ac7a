// tests/fuzz/signals.h
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fuzz/trial.h"

// The signals area: a large buffer, modified, then a long command (a
// search that finds nothing, a replace-all, a query-replace told to do
// the rest, an incremental search, a long macro replay) and, at a
// random moment of it, SIGTERM, SIGHUP or the terminal closed.  The
// editor must end through the failure exit (status 255) and its "_" file
// hold the text: the edits before the command, and of the command's
// work a part that leaves every line whole.
struct SignalTrial {
    std::string operation;  // the command, in words
    std::string how;        // SIGTERM, SIGHUP or "the terminal closed"
    int delay_ms = 0;       // from the command's keys to the signal
    int lines = 0;          // of the file read
};

// Trials whose "_" file showed a command stopped half-way through its
// lines (the others stopped it before it began or after it ended).
extern long signal_trials_mid_work;

SignalTrial MakeSignalTrial(uint64_t seed, long index);
std::string DescribeSignalTrial(const SignalTrial& trial);
std::vector<Failure> RunSignalTrial(const SignalTrial& trial, const TrialOptions& options);
