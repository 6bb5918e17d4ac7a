// tests/unit/core_input_test.cpp
// Typeahead and push-back, the abort path's message and codes, and the
// keyboard-macro state the key reader plays from and records into.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/command_loop.h"
#include "core/definitions.h"
#include "display/message.h"
#include "extended/macros.h"
#include "tests/unit/core_test_keys.h"

namespace {

// The typeahead area is global and outlives a test, so each test that uses it calls this first; a
// key left by an earlier one would otherwise be read before its own.
void EmptyTypeahead()
{
    typeahead_count = 0;
    typeahead_next = 0;
}

TEST(Typeahead, PushedKeysComeBackLastFirstAndTwentyAtMost)
{
    EmptyTypeahead();
    // The refused -1 must take no room, or the last push of the loop below would fail.
    EXPECT_EQ(PushBackChar(-1), -1);
    for (int i = 0; i < typeahead_size; i++)
        EXPECT_EQ(PushBackChar('a' + i), 'a' + i);
    EXPECT_EQ(PushBackChar('!'), -1);  // refused: the area is full
    for (int i = typeahead_size - 1; i >= 0; i--)
        EXPECT_EQ(ReadRawChar(), 'a' + i);
    EXPECT_EQ(typeahead_count, 0);
}

TEST(Typeahead, PushBackGoesInFrontOfWhatIsLeft)
{
    EmptyTypeahead();
    PushBackChar('c');
    PushBackChar('b');
    EXPECT_EQ(ReadRawChar(), 'b');  // the read pointer has moved on
    PushBackChar('x');               // so this one reuses the freed byte
    PushBackChar('y');               // and this one shifts the rest along
    std::string got;
    // Reading by the count stops the loop at the last pushed key, so no read goes on to wait for
    // real input.
    while (typeahead_count > 0)
        got += char(ReadRawChar());
    EXPECT_EQ(got, "yxc");
}

TEST(Typeahead, RawCharactersAreNotMasked)
{
    EmptyTypeahead();
    // 0xe9 has its top bit set: a seven-bit mask would return 0x69, and passing through a signed
    // char would return a negative number.
    PushBackChar(0xe9);
    EXPECT_EQ(ReadRawChar(), 0xe9);
}

// Runs abort, which must throw CommandUnwind with the expected code, and returns the message it
// left. The planted "before" shows when no message was written. The parameter is a plain function
// pointer, so the lambdas passed here cannot capture.
std::string MessageOf(void (*abort)(), int expected_code)
{
    std::strcpy(message_text, "before");
    int changed = message_changed;
    try {
        abort();
    } catch (const CommandUnwind& unwind) {
        EXPECT_EQ(unwind.code, expected_code);
        // The comparison adds 1 or 0: the counter must go up by exactly one with a new message and
        // stay put without one.
        EXPECT_EQ(message_changed, changed + (std::strcmp(message_text, "before") != 0));
        return message_text;
    }
    ADD_FAILURE() << "no unwind";
    return "";
}

TEST(AbortPath, FormatsTheMessageAndUnwindsWithItsCode)
{
    // The argument holds a %d of its own, which must come out as text and not be formatted a
    // second time.
    EXPECT_EQ(MessageOf([] { AbortCommand("Search for \"%s\" failed", "50%d"); }, UnwindError),
              "Search for \"50%d\" failed");
    EXPECT_EQ(MessageOf([] { AbortWithReload("out of memory"); }, UnwindReload), "out of memory");
    EXPECT_EQ(MessageOf([] { AbortCommand(nullptr); }, UnwindError), "before");
    EXPECT_EQ(MessageOf([] { Unwind(UnwindLeave); }, UnwindLeave), "before");
    std::string longest(150, 'x');
    // Static, so that the lambda below can use it without a capture.
    static std::string text;
    text = longest;
    // Of the 150 characters only the first 99 are kept; a longer message is cut short, and the
    // unwind still happens.
    EXPECT_EQ(MessageOf([] { AbortCommand("%s", text.c_str()); }, UnwindError), std::string(99, 'x'));
}

// What ReadKey does with a macro playing: the macro first, then the keys.
int KeysAfterReplay()
{
    return MacroIsReplaying() ? PlayKey() : TestKeySource();
}

class Macros : public ::testing::Test {
protected:
    // The keyboard macro as start-up makes it: empty, the table's first entry.
    void SetUp() override
    {
        InitMacros();
        test_keys.clear();
        key_source = KeysAfterReplay;
    }
    static void Record(const char* keys)
    {
        // Only the recording bit is set and cleared, so other flags of the macro survive.
        keyboard_macro->flags |= MacroRecording;
        for (const char* k = keys; *k; k++)
            RecordKey(*k);
        keyboard_macro->flags &= ~MacroRecording;
    }
};

TEST_F(Macros, TheKeyboardMacroIsTheFirstEntry)
{
    EXPECT_STREQ(keyboard_macro->name, "keyboard-macro");
    EXPECT_EQ(macro_table[0].macro, keyboard_macro);
    EXPECT_EQ(macro_table[0].kind, KindMacro);
    EXPECT_STREQ(macro_table[0].name, "keyboard-macro");
}

TEST_F(Macros, RecordingGrowsTheBodyBySixteen)
{
    Record("abcdefghijklmnopq");  // 17 keys
    EXPECT_EQ(keyboard_macro->length, 17);
    // Sixteen keys fill the first step; the seventeenth needs another, which makes 32.
    EXPECT_EQ(keyboard_macro->capacity, 32);
    EXPECT_EQ(std::string(keyboard_macro->body, 17), "abcdefghijklmnopq");
}

TEST_F(Macros, ReplayRunsTheRepetitionsThenFallsToTheKeySource)
{
    Record("ab");
    test_keys = {'z'};
    repeat_count = 3;
    StartMacro(keyboard_macro);
    std::string got;
    // The macro still counts as replaying after its last key. One more PlayKey finds it used up,
    // ends it and returns the z from test_keys, which is why z is part of the result.
    while (MacroIsReplaying())
        got += char(PlayKey());
    EXPECT_EQ(got, "ababab" "z");
    EXPECT_EQ(macro_stack_top, -1);
    EXPECT_EQ(keyboard_macro->flags, 0);
}

TEST_F(Macros, CountsOfZeroOrLessReplayOnce)
{
    Record("q");
    for (int32_t count : {0, -4}) {
        test_keys = {'z'};
        repeat_count = count;
        StartMacro(keyboard_macro);
        std::string got;
        while (MacroIsReplaying())
            got += char(PlayKey());
        EXPECT_EQ(got, "qz") << count;
    }
}

TEST_F(Macros, AnEmptyMacroWithAHugeCountEndsAtOnce)
{
    test_keys = {'z'};
    // With no keys to play, the repetitions must not be counted off one by one; the first PlayKey
    // already returns the z.
    repeat_count = 1000000000;
    StartMacro(keyboard_macro);
    EXPECT_EQ(PlayKey(), 'z');
    EXPECT_FALSE(MacroIsReplaying());
}

TEST_F(Macros, RecursionStopsAndEmptiesTheKeyboardMacro)
{
    Record("abc");
    StartMacro(keyboard_macro);
    try {
        StartMacro(keyboard_macro);
        ADD_FAILURE() << "no unwind";
    } catch (const CommandUnwind& unwind) {
        EXPECT_EQ(unwind.code, UnwindError);
    }
    EXPECT_STREQ(message_text, "Can't execute recursively; no longer executing");
    EXPECT_EQ(keyboard_macro->length, 0);

    // Assigned, not or-ed in, so that recording is the only state StartMacro finds and the other
    // message is reached.
    keyboard_macro->flags = MacroRecording;
    EXPECT_THROW(StartMacro(keyboard_macro), CommandUnwind);
    EXPECT_STREQ(message_text, "Can't define recursively; no longer remembering");
    EXPECT_EQ(keyboard_macro->flags, 0);
}

TEST_F(Macros, ResetStopsEverythingButKeepsTheKeys)
{
    Record("xy");
    // An empty macro lies beneath the keyboard macro, so the reset has to clear the flags of a
    // lower entry as well as the top one.
    Macro other{};
    other.length = 0;
    StartMacro(&other);
    StartMacro(keyboard_macro);
    keyboard_macro->flags |= MacroRecording;
    ResetMacros();
    EXPECT_EQ(macro_stack_top, -1);
    EXPECT_FALSE(MacroIsReplaying());
    EXPECT_FALSE(MacroIsRecording());
    EXPECT_EQ(other.flags, 0);
    EXPECT_EQ(keyboard_macro->length, 2);
}

TEST_F(Macros, TheStackHoldsFiftyTwo)
{
    // Static, because the test ends with the stack still full of these macros. Each is set afresh
    // in the loop, as a repeated run in one process would find the old flags.
    static Macro many[macro_stack_size + 1];
    for (int i = 0; i < macro_stack_size; i++) {
        many[i] = Macro{};
        many[i].length = 1;
        StartMacro(&many[i]);
    }
    many[macro_stack_size] = Macro{};
    EXPECT_THROW(StartMacro(&many[macro_stack_size]), CommandUnwind);
    EXPECT_STREQ(message_text, "The impossible with macros just happened");
    // The top is an index, -1 when empty, so the refused macro must leave it at the last slot.
    EXPECT_EQ(macro_stack_top, macro_stack_size - 1);
}

}  // namespace
