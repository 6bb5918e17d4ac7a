// tests/unit/core_tables_test.cpp
// The command and variable tables as start-up leaves them: the listing
// order apropos and completion show, the defaults `print` reports, and
// the limit tests that keep a full table unchanged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "display/message.h"
#include "extended/macros.h"
#include "extended/variables.h"

namespace {

// Gives each test tables of its own: with both counts at zero the builder fills from the first
// slot again, so entries an earlier test added, such as the fillers of the full-table test, are
// overwritten or fall outside the count. The macro table's count is not touched here.
void BuildTables()
{
    command_count = 0;
    variable_count = 0;
    BuildDefinitionTables();
}

// The expected names by table index, and the order is not strictly alphabetical: "bind-to-key"
// stands before "bind-macro-to-key" and "undo" comes last. A command added or moved in the table
// needs the same change at the same place here, and the totals in the test below follow it.
const char* const command_names[] = {
    "Prefix-1", "Prefix-2", "append-region", "apropos", "backward-char", "backward-paren",
    "backward-word", "beginning-of-file", "beginning-of-line", "beginning-of-sentence",
    "beginning-of-window", "bind-to-key", "bind-macro-to-key", "buffer-position",
    "case-region-lower", "case-region-upper", "case-word-capitalize", "case-word-lower",
    "case-word-upper", "char-to-octal-insert", "clear-and-redraw", "copy-region", "c-tab",
    "delete-blank-lines-around-point", "delete-next-char", "delete-next-word",
    "delete-other-windows", "delete-previous-char", "delete-previous-word", "delete-to-killbuffer",
    "delete-white-space", "delete-current-window", "describe-key", "describe-command",
    "end-of-file", "end-of-line", "end-of-sentence", "end-of-window", "erase-buffer",
    "exchange-point-and-mark", "execute-extended-command", "execute-keyboard-macro",
    "execute-macro", "exit-mirl", "find-file", "find-file-in-other-window", "find-tag",
    "first-non-blank", "forward-char", "forward-paren", "forward-word", "four-times", "goto-line",
    "grow-window", "i-search-forward", "i-search-reverse", "insert-file", "init-bindings",
    "justify-paragraph", "kill-buffer", "kill-to-end-of-line", "list-buffers", "list-keys",
    "make-buffer-unmodified", "name-keyboard-macro", "newline", "newline-and-backup",
    "newline-and-indent", "next-line", "next-page", "next-window", "number-lines-in-window",
    "replace-char", "page-next-window", "paren-flash", "brace-magic", "pause-mirl", "pop-mark",
    "previous-line", "previous-page", "previous-window", "print", "query-replace-search",
    "quote-char", "read-file", "read-macros-from-file", "redraw-display", "reinitialize-terminal",
    "replace-search", "ring-the-bell", "scroll-down", "scroll-up", "search-forward",
    "search-reverse", "select-buffer", "self-insert", "set", "set-mark", "set-quote-characters",
    "shrink-window", "source", "split-current-window", "start-remembering", "stop-remembering",
    "string-length", "suspend-mirl", "text-insert", "transpose-chars", "unbound", "visit-file",
    "vt100-arrow-keys", "write-current-file", "write-macros-to-file", "write-modified-files",
    "write-named-file", "write-region", "yank", "yank-pop", "undo",
};

TEST(CommandTable, HoldsTheCommandsInListingOrder)
{
    BuildTables();
    // Both sizes are asserted before the loop because it indexes the two arrays side by side: 119
    // names plus the end entry make 120.
    ASSERT_EQ(std::size(command_names), 119u);
    ASSERT_EQ(command_count, 120);  // the end entry counts
    for (size_t i = 0; i < std::size(command_names); i++) {
        ASSERT_NE(command_table[i].name, nullptr) << i;
        EXPECT_STREQ(command_table[i].name, command_names[i]) << i;
        EXPECT_EQ(command_table[i].kind, KindCommand) << i;
        EXPECT_NE(command_table[i].routine, nullptr) << i;
    }
    // Index 119 is the last of the 120 entries. Its null name is what lets a walk over the table
    // stop without the count.
    EXPECT_EQ(command_table[119].name, nullptr);
    EXPECT_EQ(command_table[119].routine, nullptr);
}

TEST(CommandTable, FindsTheCommandOfARoutine)
{
    BuildTables();
    struct Case {
        CommandRoutine routine;
        const char*    name;
    };
    const Case cases[] = {
        {Prefix1, "Prefix-1"},      {YankPop, "yank-pop"},       {ExitMirl, "exit-mirl"},
        {PauseMirl, "pause-mirl"},  {SuspendMirl, "suspend-mirl"}, {SelfInsert, "self-insert"},
    };
    for (const Case& c : cases) {
        Definition* d = FindCommandByRoutine(c.routine);
        // An assertion, since the next line reads through the pointer.
        ASSERT_NE(d, nullptr) << c.name;
        EXPECT_STREQ(d->name, c.name);
    }
    // The end entry's routine is null too, so a lookup that compared it as well would return that
    // entry here.
    EXPECT_EQ(FindCommandByRoutine(nullptr), nullptr);  // the end entry is no command
}

// The values the variables hold when the program starts: every test
// starts from them, and this one sets none before it reads them.
struct StartValues {
    int16_t values[variable_table_capacity] = {};
    // Copies through the table's pointers, so the tables must be built first; with a count of zero
    // nothing would be copied. The count of 18 takes in the end entry, and the null check stops
    // the loop before an entry without a variable is dereferenced.
    StartValues()
    {
        for (int i = 0; i < variable_count && variable_table[i].variable != nullptr; i++)
            values[i] = *variable_table[i].variable;
    }
};

TEST(VariableTable, HoldsTheVariablesWithTheirDefaults)
{
    BuildTables();
    const StartValues start_values;
    struct Case {
        const char* name;
        int16_t     value;
    };
    const Case cases[] = {
        {"allow-^S-and-^Q", 0},  {"auto-indent", 0},    {"c-mode", 0},
        {"case-independent-search", 0}, {"files-should-end-with-newline", 1},
        {"internal-tabstop", 4}, {"magic", 0},          {"make-all-at-once", 0},
        {"over-write", 0},       {"physical-tabstop", 4}, {"right-margin", 72},
        {"show-match", 0},       {"scroll-step", 0},    {"text-fill", 0},
        {"use-temporary-buffers", 0}, {"visible-bell", 0}, {"write-files-on-make", 1},
    };
    // The 17 cases and the end entry. Cases, table and snapshot share one index: "right-margin" is
    // case 10, so values[10] must be 72.
    ASSERT_EQ(variable_count, 18);
    for (size_t i = 0; i < std::size(cases); i++) {
        ASSERT_NE(variable_table[i].name, nullptr) << i;
        EXPECT_STREQ(variable_table[i].name, cases[i].name);
        EXPECT_EQ(variable_table[i].kind, KindVariable);
        ASSERT_NE(variable_table[i].variable, nullptr);
        EXPECT_EQ(start_values.values[i], cases[i].value) << cases[i].name;
    }
    EXPECT_EQ(variable_table[17].name, nullptr);
}

// Compares addresses, not values: an entry has to point at the field of current_modes itself, or
// setting the variable by name would leave the mode as it was.
TEST(VariableTable, ModeVariablesAreTheCurrentModes)
{
    BuildTables();
    struct Case {
        const char* name;
        int16_t*    word;
    };
    const Case cases[] = {
        {"text-fill", &current_modes.text_fill},   {"over-write", &current_modes.over_write},
        {"c-mode", &current_modes.c_mode},         {"magic", &current_modes.magic},
        {"case-independent-search", &current_modes.case_independent_search},
        {"show-match", &current_modes.show_match}, {"auto-indent", &current_modes.auto_indent},
    };
    for (const Case& c : cases) {
        // Stays null when no entry has the name, which then fails the comparison, as each expected
        // address is that of a real field.
        int16_t* found = nullptr;
        for (int i = 0; variable_table[i].name != nullptr; i++)
            if (std::strcmp(variable_table[i].name, c.name) == 0)
                found = variable_table[i].variable;
        EXPECT_EQ(found, c.word) << c.name;
    }
}

// Runs one addition and returns the message its abort posted. It takes a plain function pointer,
// so the lambdas passed in cannot capture anything; that is why the refused additions below pass
// nullptr instead of a local's address.
std::string AbortMessage(void (*add)())
{
    // Cleared first, so that a message left from an earlier abort cannot pass for this one's.
    message_text[0] = '\0';
    try {
        add();
    } catch (const CommandUnwind& unwind) {
        EXPECT_EQ(unwind.code, UnwindError);
        return message_text;
    }
    // Matches none of the expected messages, so an addition that is wrongly accepted fails the
    // caller's comparison.
    return "(no abort)";
}

TEST(DefinitionTables, FullTablesRefuseAndStayUnchanged)
{
    BuildTables();
    int16_t dummy = 0;
    // Starts from the 120 built entries and adds until the count reaches the capacity, so the next
    // addition is the first one over the limit.
    while (command_count < command_table_capacity)
        AddCommand("filler", Yank);
    EXPECT_EQ(AbortMessage([] { AddCommand("one-more", Yank); }), "too many functions");
    EXPECT_EQ(command_count, command_table_capacity);

    while (variable_count < variable_table_capacity)
        AddVariable("filler", &dummy);
    EXPECT_EQ(AbortMessage([] { AddVariable("one-more", nullptr); }), "too many variables");
    EXPECT_EQ(variable_count, variable_table_capacity);

    // The keyboard macro and twenty named ones fit; the next does not.
    int saved_macros = macro_count;
    // The whole array is saved, not just the entries in use, because the additions below write
    // from slot 0 upwards.
    Definition saved_table[macro_table_capacity];
    std::copy(macro_table, macro_table + macro_table_capacity, saved_table);
    macro_count = 0;
    Macro macro{};
    // The bound is inclusive: a limit of 20 gives 21 additions, numbered 0 to 20.
    for (int i = 0; i <= macro_table_limit; i++)
        AddMacro("m", &macro);
    EXPECT_EQ(macro_count, 21);
    EXPECT_EQ(AbortMessage([] { AddMacro("one-more", nullptr); }), "too many macros");
    EXPECT_EQ(macro_count, 21);
    // Count and entries go back together, since BuildTables does not reset the macro count and the
    // added entries point at a local of this test. The checks above are EXPECTs, which carry on
    // after a failure, so a failed one does not skip this.
    macro_count = saved_macros;
    std::copy(saved_table, saved_table + macro_table_capacity, macro_table);
    BuildTables();
}

}  // namespace
