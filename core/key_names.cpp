// core/key_names.cpp
// Names of keys and the list of what is bound where, for the help.
// The keymaps are read, never changed, so the list always shows the
// bindings as they are, rebound keys and the modes' rebinding included.
#include "core/key_names.h"

#include "core/keys.h"

namespace {

bool IsPrinting(int key)
{
    return key >= ' ' && key < key_delete;
}

void AddMap(std::vector<BindingRow>& rows, Keymap map, const char* prefix)
{
    bool prefixed = prefix[0] != '\0';
    for (int key = 0; key < keymap_size; key++) {
        Definition* d = map[key];
        if (d == nullptr)
            continue;
        // After a prefix a letter and its other case are one binding.
        if (prefixed && key >= 'a' && key <= 'z' && map[key - ('a' - 'A')] == d)
            continue;
        int last = key;
        if (!prefixed && IsPrinting(key))
            while (IsPrinting(last + 1) && map[last + 1] == d)
                last++;
        if (last - key >= 2) {
            rows.push_back({KeyName(key) + " .. " + KeyName(last), d});
            key = last;
        } else {
            rows.push_back({prefix + KeyName(key), d});
        }
    }
}

}  // namespace

std::string KeyName(int key)
{
    key &= key_mask;
    if (key == key_escape)
        return "ESC";
    if (key == key_delete)
        return "DEL";
    if (key == ' ')
        return "SPC";
    if (key < ' ')
        return std::string("C-") + char(key + '@');
    return std::string(1, char(key));
}

std::vector<BindingRow> BindingRows()
{
    std::vector<BindingRow> rows;
    AddMap(rows, main_keymap, "");
    AddMap(rows, prefix1_keymap, "ESC ");
    AddMap(rows, prefix2_keymap, "C-X ");
    return rows;
}

std::string KeysBoundTo(const Definition* definition)
{
    std::string keys;
    for (const BindingRow& row : BindingRows()) {
        if (row.definition != definition)
            continue;
        if (!keys.empty())
            keys += ", ";
        keys += row.keys;
    }
    return keys;
}
