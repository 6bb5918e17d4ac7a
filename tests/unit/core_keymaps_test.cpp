// tests/unit/core_keymaps_test.cpp
// The default bindings, the rebinding that follows the modes, and the
// prefix commands with their numeric argument and their complaints.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "display/message.h"
#include "tests/unit/core_test_keys.h"

namespace {

// Checks which command each key runs by comparing names read out of the live key maps, then calls
// prefix and dispatch routines directly and inspects the globals they leave behind. The fixture
// rebuilds the tables and points the key source at a scripted queue, so a test loads that queue,
// sets up state such as last_key, and calls a routine without running the command loop. Counts,
// pending keys, command kind and message text all live in shared globals. A test must therefore
// set whatever starting value its checks depend on, unless the fixture's setup provides it. The
// three map selectors also serve as array indexes.
enum Map { Main, P1, P2 };

Definition* const* MapOf(Map map)
{
    return map == Main ? main_keymap : map == P1 ? prefix1_keymap : prefix2_keymap;
}

// Turns an empty slot into a printable word, so that an unbound key can be listed in the tables
// and compared like any other name. The key indexes the map with no range check, so callers must
// pass 0 to keymap_size - 1.
std::string BoundName(Map map, int key)
{
    Definition* d = MapOf(map)[key];
    return d == nullptr ? "(unbound)" : d->name;
}

// Bindings made by one test would otherwise be seen by the next, since the maps are globals. Setup
// therefore starts the tables again before each test and drops any scripted keys left unread.
class Keymaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        StartTablesAndBindings();
        test_keys.clear();
        key_source = TestKeySource;
    }
};

struct Binding {
    Map         map;
    int         key;
    const char* name;
};

TEST_F(Keymaps, DefaultBindings)
{
    // A readable sample rather than the full set: control keys, both cases of a letter, and keys
    // expected to be empty. The "(unbound)" rows matter as much as the rest, because they catch a
    // binding that has spilled onto a neighbouring key.
    const Binding table[] = {
        {Main, Ctrl('@'), "set-mark"},            {Main, Ctrl('A'), "beginning-of-line"},
        {Main, Ctrl('C'), "set-mark"},            {Main, Ctrl('G'), "ring-the-bell"},
        {Main, Ctrl('H'), "delete-previous-char"}, {Main, Ctrl('I'), "c-tab"},
        {Main, Ctrl('J'), "newline-and-indent"},  {Main, Ctrl('M'), "newline"},
        {Main, Ctrl('Q'), "quote-char"},          {Main, Ctrl('^'), "quote-char"},
        {Main, Ctrl('S'), "search-forward"},      {Main, Ctrl('\\'), "search-forward"},
        {Main, Ctrl('U'), "Prefix-1"},            {Main, key_escape, "Prefix-1"},
        {Main, Ctrl('X'), "Prefix-2"},            {Main, Ctrl('Z'), "scroll-up"},
        {Main, Ctrl(']'), "(unbound)"},           {Main, Ctrl('_'), "undo"},
        {Main, key_delete, "delete-previous-char"}, {Main, ' ', "self-insert"},
        {Main, 'a', "self-insert"},               {Main, '~', "self-insert"},
        {Main, ')', "paren-flash"},               {Main, '}', "paren-flash"},
        {Main, '{', "brace-magic"},               {Main, '(', "self-insert"},
        {P1, Ctrl('B'), "backward-paren"},        {P1, Ctrl('V'), "page-next-window"},
        {P1, '>', "end-of-file"},                 {P1, '<', "beginning-of-file"},
        {P1, 'f', "forward-word"},                {P1, 'F', "forward-word"},
        {P1, 'x', "execute-extended-command"},    {P1, 'X', "execute-extended-command"},
        {P1, 'm', "first-non-blank"},             {P1, '[', "vt100-arrow-keys"},
        {P1, key_delete, "delete-previous-word"}, {P1, '\\', "delete-white-space"},
        {P1, '~', "make-buffer-unmodified"},      {P1, '?', "apropos"},
        {P1, key_escape, "(unbound)"},            {P1, '1', "(unbound)"},
        {P2, Ctrl('C'), "exit-mirl"},             {P2, Ctrl('I'), "insert-file"},
        {P2, Ctrl('M'), "write-modified-files"},  {P2, Ctrl('\\'), "write-current-file"},
        {P2, Ctrl('X'), "exchange-point-and-mark"}, {P2, Ctrl('Z'), "grow-window"},
        {P2, '1', "delete-other-windows"},        {P2, '4', "find-file-in-other-window"},
        {P2, 'e', "execute-keyboard-macro"},      {P2, 'E', "execute-keyboard-macro"},
        {P2, 'p', "previous-window"},             {P2, 'O', "previous-window"},
        {P2, '^', "grow-window"},                 {P2, '(', "start-remembering"},
        {P2, ')', "stop-remembering"},            {P2, Ctrl('G'), "(unbound)"},
        {P2, '3', "(unbound)"},
        {P2, 'u', "undo"},                        {P2, 'U', "undo"},
    };
    for (const Binding& b : table)
        EXPECT_EQ(BoundName(b.map, b.key), b.name) << "map " << b.map << " key " << b.key;
}

// Every key of all three maps, as init-bindings leaves them: each key
// the default lists name, and unbound for every other key.  Letters in
// the prefix lists stand for both cases.
TEST_F(Keymaps, EveryKeyOfEveryMapAfterInitBindings)
{
    struct Entry {
        int         key;
        const char* name;
    };
    // Holds only the exceptions to self-insert and the control keys. It is applied without the
    // letter-case doubling used for the prefix lists, so a letter added here would change that one
    // case only.
    const Entry main_list[] = {
        {Ctrl('@'), "set-mark"},           {Ctrl('A'), "beginning-of-line"},
        {Ctrl('B'), "backward-char"},      {Ctrl('C'), "set-mark"},
        {Ctrl('D'), "delete-next-char"},   {Ctrl('E'), "end-of-line"},
        {Ctrl('F'), "forward-char"},       {Ctrl('G'), "ring-the-bell"},
        {Ctrl('H'), "delete-previous-char"}, {Ctrl('I'), "c-tab"},
        {Ctrl('J'), "newline-and-indent"}, {Ctrl('K'), "kill-to-end-of-line"},
        {Ctrl('L'), "redraw-display"},     {Ctrl('M'), "newline"},
        {Ctrl('N'), "next-line"},          {Ctrl('O'), "newline-and-backup"},
        {Ctrl('P'), "previous-line"},      {Ctrl('Q'), "quote-char"},
        {Ctrl('R'), "search-reverse"},     {Ctrl('S'), "search-forward"},
        {Ctrl('T'), "transpose-chars"},    {Ctrl('U'), "Prefix-1"},
        {Ctrl('V'), "next-page"},          {Ctrl('W'), "delete-to-killbuffer"},
        {Ctrl('X'), "Prefix-2"},           {Ctrl('Y'), "yank"},
        {Ctrl('Z'), "scroll-up"},          {key_escape, "Prefix-1"},
        {Ctrl('\\'), "search-forward"},    {Ctrl('^'), "quote-char"},
        {key_delete, "delete-previous-char"}, {')', "paren-flash"},
        {'}', "paren-flash"},              {'{', "brace-magic"},
        {Ctrl('_'), "undo"},
    };
    const Entry prefix1_list[] = {
        {Ctrl('B'), "backward-paren"}, {Ctrl('F'), "forward-paren"},
        {Ctrl('L'), "clear-and-redraw"}, {Ctrl('V'), "page-next-window"},
        {'>', "end-of-file"},          {'<', "beginning-of-file"},
        {'A', "beginning-of-sentence"}, {'B', "backward-word"},
        {'C', "case-word-capitalize"}, {'D', "delete-next-word"},
        {'E', "end-of-sentence"},      {'F', "forward-word"},
        {'G', "goto-line"},            {'J', "justify-paragraph"},
        {'L', "case-word-lower"},      {'M', "first-non-blank"},
        {'Q', "query-replace-search"}, {'R', "replace-search"},
        {'U', "case-word-upper"},      {'V', "previous-page"},
        {'W', "copy-region"},          {'X', "execute-extended-command"},
        {'Y', "yank-pop"},             {'Z', "scroll-down"},
        {'[', "vt100-arrow-keys"},     {key_delete, "delete-previous-word"},
        {'\\', "delete-white-space"},  {'~', "make-buffer-unmodified"},
        {'.', "end-of-window"},        {',', "beginning-of-window"},
        {'?', "apropos"},
    };
    const Entry prefix2_list[] = {
        {Ctrl('B'), "list-buffers"},     {Ctrl('C'), "exit-mirl"},
        {Ctrl('D'), "describe-key"},     {Ctrl('F'), "find-file"},
        {Ctrl('I'), "insert-file"},      {Ctrl('L'), "case-region-lower"},
        {Ctrl('M'), "write-modified-files"}, {Ctrl('O'), "delete-blank-lines-around-point"},
        {Ctrl('R'), "read-file"},        {Ctrl('S'), "write-current-file"},
        {Ctrl('\\'), "write-current-file"}, {Ctrl('U'), "case-region-upper"},
        {Ctrl('V'), "visit-file"},       {Ctrl('W'), "write-named-file"},
        {Ctrl('X'), "exchange-point-and-mark"}, {Ctrl('Z'), "grow-window"},
        {'1', "delete-other-windows"},   {'2', "split-current-window"},
        {'4', "find-file-in-other-window"}, {'B', "select-buffer"},
        {'C', "string-length"},          {'D', "delete-current-window"},
        {'E', "execute-keyboard-macro"}, {'K', "kill-buffer"},
        {'N', "next-window"},            {'O', "previous-window"},
        {'P', "previous-window"},        {'R', "i-search-reverse"},
        {'S', "i-search-forward"},       {'T', "find-tag"},
        {'^', "grow-window"},            {'(', "start-remembering"},
        {')', "stop-remembering"},       {'U', "undo"},
    };
    // The first index is the Map value, so the size 3 has to grow with the enum. The layers go on
    // in order, later ones overwriting earlier ones: everything unbound, then the printing keys of
    // the main map, then the lists. With the main list applied before the self-insert pass, ')'
    // would wrongly be expected to insert itself instead of running paren-flash.
    std::string expected[3][keymap_size];
    for (auto& map : expected)
        for (std::string& name : map)
            name = "(unbound)";
    for (int key = ' '; key <= '~'; key++)
        expected[Main][key] = "self-insert";
    for (const Entry& e : main_list)
        expected[Main][e.key] = e.name;
    // Writes each entry at its own key and, for a capital letter, at the small letter too. For
    // example 'F' is 70, so forward-word is also expected at 70 + 32 = 102, which is 'f'. Control
    // keys and punctuation fall outside 'A' to 'Z' and get one slot.
    auto fill = [&](Map map, const auto& list) {
        for (const Entry& e : list) {
            expected[map][e.key] = e.name;
            if (e.key >= 'A' && e.key <= 'Z')
                expected[map][e.key + ('a' - 'A')] = e.name;
        }
    };
    fill(P1, prefix1_list);
    fill(P2, prefix2_list);
    for (Map map : {Main, P1, P2})
        for (int key = 0; key < keymap_size; key++)
            EXPECT_EQ(BoundName(map, key), expected[map][key]) << "map " << map << " key " << key;
}

TEST_F(Keymaps, InitBindingsClearsOnlyTheSecondPrefixMap)
{
    // The three keys are chosen because the default lists leave them empty. A key named in the
    // lists would be bound again by InitBindings whether or not the map had been cleared first,
    // and so would prove nothing.
    BindRoutine(prefix1_keymap, '1', Yank);
    BindRoutine(prefix2_keymap, '3', Yank);
    BindRoutine(main_keymap, Ctrl(']'), Yank);
    InitBindings();
    EXPECT_EQ(BoundName(P1, '1'), "yank");
    EXPECT_EQ(BoundName(Main, Ctrl(']')), "yank");
    EXPECT_EQ(BoundName(P2, '3'), "(unbound)");
}

// Looks for each mode word anywhere in the string, so order and separators do not matter.
// "over-write c-mode" sets two flags, and "none" sets no flag simply because it contains none of
// the words. A misspelled word is silently ignored, which would make a row test fewer modes than
// it names.
Modes ModesOf(const std::string& words)
{
    auto on = [&](const char* word) { return int16_t(words.find(word) != std::string::npos); };
    Modes modes{};
    modes.text_fill = on("text-fill");
    modes.over_write = on("over-write");
    modes.c_mode = on("c-mode");
    modes.magic = on("magic");
    modes.case_independent_search = on("case-independent-search");
    modes.show_match = on("show-match");
    modes.auto_indent = on("auto-indent");
    return modes;
}

TEST_F(Keymaps, ModeWordsRebindTheirKeys)
{
    struct Case {
        const char* mode;      // the mode words switched on
        const char* printing;  // 'a'
        const char* tab;
        const char* close;     // ')' and '}'
        const char* open;      // '{'
        const char* enter;     // RETURN
    };
    // The combined rows fix the precedence: over-write beats text-fill for printing keys, yet
    // leaves the c-mode keys alone. Either c-mode or show-match is enough for the bracket keys,
    // while only c-mode gives TAB its c-tab.
    const Case cases[] = {
        {"none", "self-insert", "self-insert", "self-insert", "self-insert", "newline"},
        {"over-write", "replace-char", "self-insert", "self-insert", "self-insert", "newline"},
        {"over-write c-mode", "replace-char", "c-tab", "paren-flash", "brace-magic", "newline"},
        {"text-fill", "text-insert", "self-insert", "self-insert", "self-insert", "newline"},
        {"text-fill over-write", "replace-char", "self-insert", "self-insert", "self-insert", "newline"},
        {"c-mode", "self-insert", "c-tab", "paren-flash", "brace-magic", "newline"},
        {"show-match", "self-insert", "self-insert", "paren-flash", "brace-magic", "newline"},
        {"auto-indent", "self-insert", "self-insert", "self-insert", "self-insert", "newline-and-indent"},
        // These two change how searches match, not what a key runs.
        {"magic case-independent-search", "self-insert", "self-insert", "self-insert", "self-insert", "newline"},
    };
    for (const Case& c : cases) {
        // Starting each row from the defaults keeps it independent of the row before. Those
        // defaults are not the same as no modes: InitBindings leaves TAB on c-tab and ')' on
        // paren-flash, and the "none" row expects ApplyModeBindings to turn both into self-insert.
        InitBindings();
        ApplyModeBindings(ModesOf(c.mode));
        EXPECT_EQ(BoundName(Main, 'a'), c.printing) << c.mode;
        EXPECT_EQ(BoundName(Main, ' '), c.printing) << c.mode;
        EXPECT_EQ(BoundName(Main, '~'), c.printing) << c.mode;
        EXPECT_EQ(BoundName(Main, Ctrl('I')), c.tab) << c.mode;
        EXPECT_EQ(BoundName(Main, ')'), c.close) << c.mode;
        EXPECT_EQ(BoundName(Main, '}'), c.close) << c.mode;
        EXPECT_EQ(BoundName(Main, '{'), c.open) << c.mode;
        EXPECT_EQ(BoundName(Main, Ctrl('M')), c.enter) << c.mode;
        // Keys the modes never touch.
        EXPECT_EQ(BoundName(Main, Ctrl('J')), "newline-and-indent") << c.mode;
        EXPECT_EQ(BoundName(Main, key_delete), "delete-previous-char") << c.mode;
        EXPECT_EQ(BoundName(P1, 'f'), "forward-word") << c.mode;
    }
}

struct ArgumentCase {
    const char* keys;  // after the ESC that ran Prefix-1
    int32_t     count;
    int         ending_key;
};

TEST_F(Keymaps, NumericArgument)
{
    // In the first row '-' and '3' build -3, and C-N (0x0e) ends the argument. A minus with no
    // digits counts as 0, and a second minus is an ending key, not another sign. The last row has
    // too many digits for 32 bits and must stop at the largest value.
    const ArgumentCase cases[] = {
        {"-3\x0e", -3, Ctrl('N')},
        {"-\x0e", 0, Ctrl('N')},
        {"0\x0e", 0, Ctrl('N')},
        {"12\x06", 12, Ctrl('F')},
        {"5f", 5, 'f'},
        {"--", 0, '-'},
        {"99999999999999x", INT32_MAX, 'x'},
    };
    for (const ArgumentCase& c : cases) {
        // The length comes from strlen, so a script in this table cannot contain key 0.
        test_keys.assign(c.keys, c.keys + std::strlen(c.keys));
        // These values differ from what the checks below expect, so a result left over from the
        // previous row cannot pass for a new one.
        repeat_count = 1;
        argument_given = 0;
        pending_key = -1;
        command_kind = KindOther;
        last_key = key_escape;
        Prefix1();
        EXPECT_EQ(repeat_count, c.count) << c.keys;
        EXPECT_EQ(argument_given, 1) << c.keys;
        // The key that ends the number has been taken from the source but not run. It must be kept
        // here for the next dispatch, or the command the count was meant for would be lost.
        EXPECT_EQ(pending_key, c.ending_key) << c.keys;
        EXPECT_EQ(command_kind, KindArgument) << c.keys;
        EXPECT_TRUE(test_keys.empty()) << c.keys;
    }
}

TEST_F(Keymaps, FourTimesMultiplies)
{
    // The first result of 4 relies on the count being 1 on entry, which this test leaves to the
    // setup.
    FourTimes();
    EXPECT_EQ(repeat_count, 4);
    FourTimes();
    EXPECT_EQ(repeat_count, 16);
    EXPECT_EQ(argument_given, 1);
    EXPECT_EQ(command_kind, KindArgument);
    // Fifteen calls in all give 4^15 = 1073741824, which still fits; the sixteenth would give
    // 2^32. The two calls above plus these twenty pass that point and go on for six more, so the
    // limit must also survive being multiplied again.
    for (int i = 0; i < 20; i++)
        FourTimes();
    EXPECT_EQ(repeat_count, INT32_MAX);  // held, never wrapped round
}

TEST_F(Keymaps, PrefixComplaints)
{
    struct Case {
        int         prefix;
        void        (*command)();
        int         key;
        const char* message;
    };
    // C-G has no binding in either prefix map, yet it must report an abort rather than an unbound
    // key. The other messages show the prefix key and the second key as raw bytes joined by a
    // dash, so they depend on last_key and not only on the command called.
    const Case cases[] = {
        {key_escape, Prefix1, key_escape, "\x1b-\x1b unbound"},
        {Ctrl('X'), Prefix2, Ctrl('G'), "Prefix-2 aborted"},
        {key_escape, Prefix1, Ctrl('G'), "Prefix-1 aborted"},
        {Ctrl('X'), Prefix2, '3', "\x18-3 unbound"},
    };
    for (const Case& c : cases) {
        test_keys.assign(1, c.key);
        last_key = c.prefix;
        // Cleared so that a command that says nothing cannot pass on the text of the row before.
        message_text[0] = '\0';
        // Called with no handler around it: these complaints must return normally, since an
        // escaping exception would fail the test.
        c.command();
        EXPECT_STREQ(message_text, c.message);
        EXPECT_EQ(pending_key, -1);
        EXPECT_EQ(command_kind, KindOther);
    }
}

TEST_F(Keymaps, SecondPrefixTakesDigitsAsKeys)
{
    // C-X 1 is delete-other-windows, not the start of a count; a
    // command of our own stands in for it to see that it ran.
    static int runs = 0;
    runs = 0;
    Definition probe{"probe", [] { runs++; }, nullptr, nullptr, KindCommand};
    prefix2_keymap['1'] = &probe;
    test_keys = {'1'};
    last_key = Ctrl('X');
    Prefix2();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(argument_given, 0);
    // Comparing addresses shows that the prefix command recorded the definition it found in the
    // slot, not the prefix itself.
    EXPECT_EQ(last_definition, &probe);
}

TEST_F(Keymaps, UnboundMainKeyDropsTheArgument)
{
    // A count of 7 and both flags on are all unlike the resting state, so each check sees a real
    // reset. The key used is one the defaults leave unbound, so no command runs that could do the
    // resetting instead.
    repeat_count = 7;
    argument_given = 1;
    error_displayed = 1;
    DispatchMainKey(Ctrl(']'));
    EXPECT_EQ(repeat_count, 1);
    EXPECT_EQ(argument_given, 0);
    EXPECT_EQ(error_displayed, 0);
}

TEST_F(Keymaps, CommandNamePromptUsesTheLastDefinition)
{
    Definition source{"source", [] {}, nullptr, nullptr, KindCommand};
    // The prompt is built from the definition run last, so something has to be run before it is
    // asked for. The name "source" comes back with a colon and space in front and a space behind.
    RunDefinition(&source, 0);
    EXPECT_STREQ(CommandNamePrompt(), ": source ");
}

TEST_F(Keymaps, InteractiveFlagIsRestoredAfterAnAbort)
{
    // AbortCommand leaves by throwing, so RunDefinition never gets back from the call in the
    // ordinary way. The flag, passed as 1 here and 0 beforehand, has to be put back while the
    // exception passes through; otherwise later commands would still see an interactive call.
    Definition failing{"failing", [] { AbortCommand("no"); }, nullptr, nullptr, KindCommand};
    interactive_call = 0;
    EXPECT_THROW(RunDefinition(&failing, 1), CommandUnwind);
    EXPECT_EQ(interactive_call, 0);
}

}  // namespace
