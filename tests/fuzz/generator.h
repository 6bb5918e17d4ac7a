// tests/fuzz/generator.h
#pragma once
#include <cstdint>

#include "tests/fuzz/sequence.h"

#include <string>
#include <vector>

// Pool items that reach faults the editor is known to have and that are
// not mended yet.  Each is off by default, so that a fixed-seed run can
// stay clean; `--reach NAME,...` (or "all") turns them on, one by one as
// the mends land.
struct Reach {
    bool recursive_undo = false;  // recursive edits with changes inside, in the undo-everything sequences
    bool undo_past_save = false;  // C-X C-S in the undo-everything sequences
};

// Turns on the named items ("all" for every one); false and the unknown
// name in *bad when a name is not one of them.
bool ParseReach(const std::string& names, Reach& reach, std::string* bad);
std::string ReachNames();  // every name, for the usage text

// Sequence number `index` of the run with `seed`.  Each sequence has a
// random source of its own made from the two, so the same pair always
// makes the same sequence, however many came before it and whatever
// time the run had.
Sequence MakeSequence(uint64_t seed, long index, const Reach& reach = {});

// Sequence `index` of the inputs area: files from outside (command,
// macro and tags files, mutated) and the commands that read them.
Sequence MakeInputSequence(uint64_t seed, long index, const Reach& reach = {});

// The command and variable names the pool types after ESC X, in the
// editor's table order.
const std::vector<std::string>& PoolCommandNames();
const std::vector<std::string>& PoolVariableNames();

// A deterministic random source.  The standard distributions may differ
// between library versions, so the draws are done here.
struct Random {
    uint64_t state;

    explicit Random(uint64_t seed) : state(seed) {}
    uint64_t Next();
    int Pick(int low, int high);  // low..high, both included
    bool Chance(int percent);
};
