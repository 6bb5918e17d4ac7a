// tests/unit/core_keymaps_test.cpp
// The default bindings, the rebinding that follows the modes, and the
// prefix commands with their numeric argument and their complaints.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "display/message.h"
#include "tests/unit/core_test_keys.h"

namespace {

constexpr int esc = 27;
constexpr int del = 127;
constexpr int Ctrl(char c) { return c & 0x1f; }

enum Map { Main, P1, P2 };

Definition* const* MapOf(Map map)
{
    return map == Main ? main_keymap : map == P1 ? prefix1_keymap : prefix2_keymap;
}

std::string BoundName(Map map, int key)
{
    Definition* d = MapOf(map)[key];
    return d == nullptr ? "(unbound)" : d->name;
}

class Keymaps : public ::testing::Test {
protected:
    void SetUp() override
    {
        command_count = 0;
        variable_count = 0;
        BuildDefinitionTables();
        ClearKeymap(main_keymap);
        ClearKeymap(prefix1_keymap);
        ClearKeymap(prefix2_keymap);
        InitBindings();
        test_keys.clear();
        key_source = TestKeySource;
        pending_key = -1;
        repeat_count = 1;
        argument_given = 0;
        command_kind = KindOther;
        command_file = 0;
        message_text[0] = '\0';
    }
    void TearDown() override { key_source = ReadKey; }
};

struct Binding {
    Map         map;
    int         key;
    const char* name;
};

TEST_F(Keymaps, DefaultBindings)
{
    const Binding table[] = {
        {Main, Ctrl('@'), "set-mark"},            {Main, Ctrl('A'), "beginning-of-line"},
        {Main, Ctrl('C'), "set-mark"},            {Main, Ctrl('G'), "ring-the-bell"},
        {Main, Ctrl('H'), "delete-previous-char"}, {Main, Ctrl('I'), "c-tab"},
        {Main, Ctrl('J'), "newline-and-indent"},  {Main, Ctrl('M'), "newline"},
        {Main, Ctrl('Q'), "quote-char"},          {Main, Ctrl('^'), "quote-char"},
        {Main, Ctrl('S'), "search-forward"},      {Main, Ctrl('\\'), "search-forward"},
        {Main, Ctrl('U'), "Prefix-1"},            {Main, esc, "Prefix-1"},
        {Main, Ctrl('X'), "Prefix-2"},            {Main, Ctrl('Z'), "scroll-up"},
        {Main, Ctrl(']'), "(unbound)"},           {Main, Ctrl('_'), "(unbound)"},
        {Main, del, "delete-previous-char"},      {Main, ' ', "self-insert"},
        {Main, 'a', "self-insert"},               {Main, '~', "self-insert"},
        {Main, ')', "paren-flash"},               {Main, '}', "paren-flash"},
        {Main, '{', "brace-magic"},               {Main, '(', "self-insert"},
        {P1, Ctrl('B'), "backward-paren"},        {P1, Ctrl('V'), "page-next-window"},
        {P1, '>', "end-of-file"},                 {P1, '<', "beginning-of-file"},
        {P1, 'f', "forward-word"},                {P1, 'F', "forward-word"},
        {P1, 'x', "execute-extended-command"},    {P1, 'X', "execute-extended-command"},
        {P1, 'm', "first-non-blank"},             {P1, '[', "vt100-arrow-keys"},
        {P1, del, "delete-previous-word"},        {P1, '\\', "delete-white-space"},
        {P1, '~', "make-buffer-unmodified"},      {P1, '?', "apropos"},
        {P1, esc, "(unbound)"},                   {P1, '1', "(unbound)"},
        {P2, Ctrl('C'), "exit-mirl"},             {P2, Ctrl('I'), "insert-file"},
        {P2, Ctrl('M'), "write-modified-files"},  {P2, Ctrl('\\'), "write-current-file"},
        {P2, Ctrl('X'), "exchange-point-and-mark"}, {P2, Ctrl('Z'), "grow-window"},
        {P2, '1', "delete-other-windows"},        {P2, '4', "find-file-in-other-window"},
        {P2, 'e', "execute-keyboard-macro"},      {P2, 'E', "execute-keyboard-macro"},
        {P2, 'p', "previous-window"},             {P2, 'O', "previous-window"},
        {P2, '^', "grow-window"},                 {P2, '(', "start-remembering"},
        {P2, ')', "stop-remembering"},            {P2, Ctrl('G'), "(unbound)"},
        {P2, '3', "(unbound)"},
    };
    for (const Binding& b : table)
        EXPECT_EQ(BoundName(b.map, b.key), b.name) << "map " << b.map << " key " << b.key;
}

TEST_F(Keymaps, InitBindingsClearsOnlyTheSecondPrefixMap)
{
    BindRoutine(prefix1_keymap, '1', Yank);
    BindRoutine(prefix2_keymap, '3', Yank);
    BindRoutine(main_keymap, Ctrl(']'), Yank);
    InitBindings();
    EXPECT_EQ(BoundName(P1, '1'), "yank");
    EXPECT_EQ(BoundName(Main, Ctrl(']')), "yank");
    EXPECT_EQ(BoundName(P2, '3'), "(unbound)");
}

Modes ModesOf(const std::string& words)
{
    auto on = [&](const char* word) { return int16_t(words.find(word) != std::string::npos); };
    Modes modes{};
    modes.text_fill = on("text-fill");
    modes.over_write = on("over-write");
    modes.c_mode = on("c-mode");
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
    const Case cases[] = {
        {"none", "self-insert", "self-insert", "self-insert", "self-insert", "newline"},
        {"over-write", "replace-char", "self-insert", "self-insert", "self-insert", "newline"},
        {"over-write c-mode", "replace-char", "c-tab", "paren-flash", "brace-magic", "newline"},
        {"text-fill", "text-insert", "self-insert", "self-insert", "self-insert", "newline"},
        {"text-fill over-write", "replace-char", "self-insert", "self-insert", "self-insert", "newline"},
        {"c-mode", "self-insert", "c-tab", "paren-flash", "brace-magic", "newline"},
        {"show-match", "self-insert", "self-insert", "paren-flash", "brace-magic", "newline"},
        {"auto-indent", "self-insert", "self-insert", "self-insert", "self-insert", "newline-and-indent"},
    };
    for (const Case& c : cases) {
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
        EXPECT_EQ(BoundName(Main, del), "delete-previous-char") << c.mode;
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
        test_keys.assign(c.keys, c.keys + std::strlen(c.keys));
        repeat_count = 1;
        argument_given = 0;
        pending_key = -1;
        command_kind = KindOther;
        last_key = esc;
        Prefix1();
        EXPECT_EQ(repeat_count, c.count) << c.keys;
        EXPECT_EQ(argument_given, 1) << c.keys;
        EXPECT_EQ(pending_key, c.ending_key) << c.keys;
        EXPECT_EQ(command_kind, KindArgument) << c.keys;
        EXPECT_TRUE(test_keys.empty()) << c.keys;
    }
}

TEST_F(Keymaps, FourTimesMultiplies)
{
    FourTimes();
    EXPECT_EQ(repeat_count, 4);
    FourTimes();
    EXPECT_EQ(repeat_count, 16);
    EXPECT_EQ(argument_given, 1);
    EXPECT_EQ(command_kind, KindArgument);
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
    const Case cases[] = {
        {esc, Prefix1, esc, "\x1b-\x1b unbound"},
        {Ctrl('X'), Prefix2, Ctrl('G'), "Prefix-2 aborted"},
        {esc, Prefix1, Ctrl('G'), "Prefix-1 aborted"},
        {Ctrl('X'), Prefix2, '3', "\x18-3 unbound"},
    };
    for (const Case& c : cases) {
        test_keys.assign(1, c.key);
        last_key = c.prefix;
        message_text[0] = '\0';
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
    EXPECT_EQ(last_definition, &probe);
}

TEST_F(Keymaps, UnboundMainKeyDropsTheArgument)
{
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
    RunDefinition(&source, 0);
    EXPECT_STREQ(CommandNamePrompt(), ": source ");
}

TEST_F(Keymaps, InteractiveFlagIsRestoredAfterAnAbort)
{
    Definition failing{"failing", [] { AbortCommand("no"); }, nullptr, nullptr, KindCommand};
    interactive_call = 0;
    EXPECT_THROW(RunDefinition(&failing, 1), CommandUnwind);
    EXPECT_EQ(interactive_call, 0);
}

}  // namespace
