// core/key_names.h
#pragma once
#include <string>
#include <vector>

#include "core/definitions.h"

// Keys as the user reads and types them: "C-X C-D", "ESC F", "DEL".
// Every listing of keys (describe-command, apropos, list-keys) names
// them here, so they read alike everywhere.

std::string KeyName(int key);  // one key of a keymap

// One row of the list of bindings: the keys (one, or a run of printing
// keys such as "* .. z") and what they run.
struct BindingRow {
    std::string keys;
    Definition* definition;
};

// Every bound key of the three keymaps, the main map first, in key order.
// A letter after ESC or C-X bound as its other case is shown once, as the
// capital; a run of three or more printing keys bound alike is one row.
std::vector<BindingRow> BindingRows();

// The keys of BindingRows that run the definition, joined by ", ";
// empty when none does.
std::string KeysBoundTo(const Definition* definition);
