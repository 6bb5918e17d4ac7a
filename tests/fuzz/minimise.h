// tests/fuzz/minimise.h
#pragma once
#include <functional>
#include <vector>

#include "tests/fuzz/sequence.h"

// Delta debugging over the units of a failing sequence: pieces of the
// list are taken away, in halves, then quarters and so on down to single
// units, for as long as what is left still fails the same way.  Then the
// text typed in each unit is cut to its first character where that
// still fails.  Each try runs the editor afresh, so the work is bounded
// by `most_runs` tries; `fails` may also stop it by returning false once
// its own time is up.
using StillFails = std::function<bool(const std::vector<Unit>& units)>;

struct Minimised {
    std::vector<Unit> units;
    int runs = 0;  // how many candidates were tried
};

Minimised Minimise(const std::vector<Unit>& units, const StillFails& fails, int most_runs);
