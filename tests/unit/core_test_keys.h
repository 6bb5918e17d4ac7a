// tests/unit/core_test_keys.h
#pragma once
#include <deque>

#include "core/commands.h"
#include "core/definitions.h"

// The tables and keymaps as start-up leaves them, whatever a test before
// has bound or added.
inline void StartTablesAndBindings()
{
    command_count = 0;
    variable_count = 0;
    BuildDefinitionTables();
    ClearKeymap(main_keymap);
    ClearKeymap(prefix1_keymap);
    ClearKeymap(prefix2_keymap);
    InitBindings();
}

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
