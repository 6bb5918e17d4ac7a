// tests/unit/core_test_keys.h
#pragma once
#include <deque>

// A key source of the test's own, so the prefix commands can be driven
// without a keyboard: keys are taken from the front, -1 when none is left.
inline std::deque<int> test_keys;

inline int TestKeySource()
{
    if (test_keys.empty())
        return -1;
    int key = test_keys.front();
    test_keys.pop_front();
    return key;
}
