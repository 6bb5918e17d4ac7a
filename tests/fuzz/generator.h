// tests/fuzz/generator.h
#pragma once
#include <cstdint>

#include "tests/fuzz/sequence.h"

#include <string>
#include <vector>


// Sequence number `index` of the run with `seed`.  Each sequence has a
// random source of its own made from the two, so the same pair always
// makes the same sequence, however many came before it and whatever
// time the run had.
Sequence MakeSequence(uint64_t seed, long index);

// Sequence `index` of the inputs area: files from outside (command,
// macro and tags files, mutated) and the commands that read them.
Sequence MakeInputSequence(uint64_t seed, long index);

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
