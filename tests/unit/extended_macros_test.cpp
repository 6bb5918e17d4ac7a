// tests/unit/extended_macros_test.cpp
// Naming the keyboard macro, the end of a recording, and macro files:
// written, read back, and read when damaged.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "core/startup.h"
#include "display/message.h"
#include "extended/macro_file.h"
#include "extended/macros.h"
#include "platform/memory.h"
#include "tests/unit/core_test_keys.h"
#include "tests/unit/temporary_directory.h"

namespace {

// Checks how keys are recorded into the keyboard macro, copied under a name, replayed, and carried
// through macro files. Most tests fill the macro by hand and run a command with typed answers,
// then compare its abort message, the macro table or a file's bytes. Key reading goes through
// here: a replaying macro supplies the keys first, and the test's own queue takes over when none
// is. Tables and macros must be set up before anything is recorded, and each test works in its own
// temporary directory.
int KeysAfterReplay()
{
    return MacroIsReplaying() ? PlayKey() : TestKeySource();
}

class MacroTest : public ::testing::Test {
protected:
    TemporaryDirectory directory;

    void SetUp() override
    {
        StartTablesAndBindings();
        InitMacros();
        test_keys.clear();
        key_source = KeysAfterReplay;
        ASSERT_TRUE(directory.Make("mirl-macros"));
        // The tests use bare names such as "m", so the temporary directory has to be entered
        // before any file is planted, written or read.
        directory.Enter();
    }
    void TearDown() override { directory.Remove(); }

    static void Record(const std::string& keys)
    {
        // Sets the flag by hand instead of running StartRemembering, so no message or recursion
        // check gets in the way. Zeroing length and position makes each call replace the earlier
        // keys.
        keyboard_macro->flags |= MacroRecording;
        keyboard_macro->length = 0;
        keyboard_macro->position = 0;
        for (char k : keys)
            RecordKey(k);
        // Clears this one bit and leaves the macro idle. Tests that need an open recording set the
        // flag again afterwards, which keeps the keys.
        keyboard_macro->flags &= ~MacroRecording;
    }

    // Runs a command with the keys as what it reads; "" when it ended
    // well, else the message it aborted with.
    static std::string Run(void (*command)(), const std::string& keys = "")
    {
        test_keys.assign(keys.begin(), keys.end());
        // Emptied first so that a returned text comes from this command and not from an earlier
        // one. A command that ends well may still leave a message here, which tests read directly.
        message_text[0] = '\0';
        try {
            command();
        } catch (const CommandUnwind&) {
            return message_text;
        }
        return "";
    }

    static std::string Name(const std::string& name) { return Run(NameKeyboardMacro, name + "\r"); }

    // The length bounds the body, not a NUL, so control bytes in it compare correctly.
    static std::string Body(const Macro* m) { return std::string(m->body, size_t(m->length)); }

    static void Plant(const std::string& bytes)
    {
        // The stream is a temporary: it closes at the end of the statement, so the bytes are in
        // the file before the next read.
        std::ofstream("m", std::ios::binary) << bytes;
    }

    static std::string FileBytes(const char* name)
    {
        // A file that can't be opened also gives "", so an empty result alone doesn't show that
        // the file exists.
        std::ifstream in(name, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(MacroTest, StopRememberingDropsTheKeysThatAskedForIt)
{
    struct Case {
        std::string recorded;
        std::string kept;
    } cases[] = {
        {std::string("ab") + char(Ctrl('X')) + ")", "ab"},  // C-X )
        {std::string("ab") + char(key_escape) + "x", "ab"},  // a prefix and any key
        {"abc", "abc"},                                       // run by name: nothing of it is a key
    };
    for (const Case& c : cases) {
        Record(c.recorded);
        // Puts the macro back into the middle of a recording, with the keys that invoked the
        // command already stored at its end, as when they are typed.
        keyboard_macro->flags |= MacroRecording;
        EXPECT_EQ(Run(StopRemembering), "");
        EXPECT_EQ(Body(keyboard_macro), c.kept) << c.recorded;
        EXPECT_STREQ(message_text, "Keyboard macro defined");
        EXPECT_FALSE(MacroIsRecording());
    }
    // With a one-key binding only that key is dropped: "abq" keeps "ab", where "abc" above lost
    // nothing because c doesn't run the command.
    BindRoutine(main_keymap, 'q', StopRemembering);
    Record("abq");
    keyboard_macro->flags |= MacroRecording;
    Run(StopRemembering);
    EXPECT_EQ(Body(keyboard_macro), "ab");
    Run(StopRemembering);  // not recording: nothing happens
    EXPECT_EQ(Body(keyboard_macro), "ab");
}

TEST_F(MacroTest, StartRememberingTwiceStopsAndEmpties)
{
    EXPECT_EQ(Run(StartRemembering), "");
    EXPECT_STREQ(message_text, "Remembering...");
    // One stored key makes the length check below meaningful: it shows that the second start
    // emptied the macro.
    RecordKey('a');
    EXPECT_EQ(Run(StartRemembering), "Can't remember recursively; no longer remembering");
    EXPECT_EQ(keyboard_macro->length, 0);
    EXPECT_FALSE(MacroIsRecording());
    keyboard_macro->flags |= MacroRecording;
    EXPECT_EQ(Run(ExecuteKeyboardMacro), "Can't define recursively; no longer remembering");
}

TEST_F(MacroTest, NoMemoryToGrowStopsTheRecording)
{
    // Fills the body by exactly one growth step, so the next key has to allocate.
    Record(std::string(macro_growth, 'a'));
    keyboard_macro->flags |= MacroRecording;
    // Makes the next allocation fail. The switches are reset right after the command, before later
    // code needs memory.
    allocation_failure_countdown = 0;
    EXPECT_EQ(Run([] { RecordKey('b'); }), "Can't malloc recursively; no longer remembering");
    ResetAllocationSwitches();
    EXPECT_EQ(keyboard_macro->length, 0);
    EXPECT_FALSE(MacroIsRecording());
}

TEST_F(MacroTest, NamingRefusals)
{
    EXPECT_EQ(Name("foo"), "Define it first!");
    Record("ab");
    keyboard_macro->flags |= MacroRecording;
    EXPECT_EQ(Name("foo"), "Can't name while defining/executing");
    // Plain assignment, so the recording bit is gone and replaying alone causes the refusal.
    keyboard_macro->flags = MacroReplaying;
    EXPECT_EQ(Name("foo"), "Can't name while defining/executing");
    keyboard_macro->flags = 0;
    EXPECT_EQ(Name("keyboard-macro"), "Can't name it that!");
    // The keyboard macro itself is the one entry; none of the refused names added another.
    EXPECT_EQ(macro_count, 1);
}

TEST_F(MacroTest, NamingCopiesAndRedefinesTheFirstOfTheName)
{
    Record("ab");
    EXPECT_EQ(Name("foo"), "");
    ASSERT_EQ(macro_count, 2);
    Macro* foo = FindMacroByName("foo");
    ASSERT_NE(foo, nullptr);
    EXPECT_NE(foo, keyboard_macro);
    EXPECT_EQ(Body(foo), "ab");
    EXPECT_EQ(foo->capacity, keyboard_macro->capacity);
    // Separate storage matters: the next recording overwrites the keyboard macro's body and must
    // not change foo.
    EXPECT_NE(foo->body, keyboard_macro->body);

    Record("xyz");
    EXPECT_EQ(Name("foo"), "");
    EXPECT_EQ(macro_count, 2);
    // Redefining reuses the same Macro object, so pointers to it stay valid while its body and
    // name are replaced.
    EXPECT_EQ(FindMacroByName("foo"), foo);
    EXPECT_EQ(Body(foo), "xyz");
    EXPECT_EQ(macro_table[1].name, foo->name);  // the entry shows the new string

    // A macro that is feeding keys keeps its body.
    foo->flags = MacroReplaying;
    EXPECT_EQ(Name("foo"), "Can't name while defining/executing");
    EXPECT_EQ(Body(foo), "xyz");
    foo->flags = 0;
}

TEST_F(MacroTest, TwentyNamedMacrosAtMost)
{
    Record("a");
    for (int i = 1; i <= macro_table_limit; i++)
        ASSERT_EQ(Name("m" + std::to_string(i)), "");
    EXPECT_EQ(Name("one-more"), "too many macros");
    // The limit counts named macros; the keyboard macro's own entry comes on top of it.
    EXPECT_EQ(macro_count, macro_table_limit + 1);
    EXPECT_EQ(Name("m7"), "");  // redefining needs no new entry
}

TEST_F(MacroTest, ExecuteMacroRunsTheLastEntryOfTheName)
{
    Record("a");
    Name("foo");
    // One record is a two-byte body length, a two-byte name length that counts the NUL, both low
    // byte first, then name and body: 4 + 4 + 1 = 9 bytes. The literal is split because "\x00f"
    // would be read as one hex escape.
    Plant(std::string("\x01\x00\x04\x00" "foo\0" "b", 9));
    ReadMacroFile("m");
    // Reading adds a second foo instead of redefining the first, so the table holds the keyboard
    // macro, the named foo and the read one.
    ASSERT_EQ(macro_count, 3);
    EXPECT_EQ(Run(ExecuteMacro, "foo\r"), "");
    // Execution only puts the macro on the stack; no key has been played yet. Entry 2 is chosen,
    // while FindMacroByName returns the first of the name.
    EXPECT_EQ(macro_stack[macro_stack_top], macro_table[2].macro);
    ResetMacros();
    EXPECT_EQ(Run(ExecuteMacro, "keyboard-macro\r"), "");
    EXPECT_EQ(macro_stack[macro_stack_top], keyboard_macro);
}

TEST_F(MacroTest, FileFormatAndATwiceReadFile)
{
    Record("ab");
    Name("foo");
    Record(std::string(17, 'z'));
    Name("z");
    // Empty macros and the keyboard macro are not written.
    macro_table[1].macro->length = 0;
    WriteMacroFile("m");
    std::string z_record = std::string("\x11\x00\x02\x00" "z\0", 6) + std::string(17, 'z');
    EXPECT_EQ(FileBytes("m"), z_record);
    // The two keys are still in the body, so restoring the length is enough to make foo writable
    // again.
    macro_table[1].macro->length = 2;
    WriteMacroFile("m");
    std::string expected = std::string("\x02\x00\x04\x00" "foo\0" "ab", 10) + z_record;
    EXPECT_EQ(FileBytes("m"), expected);

    ReadMacroFile("m");
    ReadMacroFile("m");
    // Three entries existed and each reading appends two: foo lands at 3 and 5, z at 4 and 6.
    ASSERT_EQ(macro_count, 7);
    for (int i : {3, 5}) {
        EXPECT_STREQ(macro_table[i].name, "foo");
        EXPECT_EQ(Body(macro_table[i].macro), "ab");
        // Capacity is rounded up on reading: 2 keys get 16, and 17 keys get 32.
        EXPECT_EQ(macro_table[i].macro->capacity, 16);
        EXPECT_EQ(Body(macro_table[i + 1].macro), std::string(17, 'z'));
        EXPECT_EQ(macro_table[i + 1].macro->capacity, 32);
    }
    EXPECT_EQ(FindMacroByName("foo"), macro_table[1].macro);

    // Only the keyboard macro: an empty file, and reading it adds nothing.
    ResetEditorState();
    StartTablesAndBindings();
    InitMacros();
    Record("ab");
    WriteMacroFile("m");
    // "m" held two records before, so this also shows that writing replaces the old contents.
    EXPECT_EQ(FileBytes("m"), "");
    ReadMacroFile("m");
    EXPECT_EQ(macro_count, 1);
}

TEST_F(MacroTest, WritingRefusals)
{
    Record("ab");
    Name("foo");
    Plant("old");
    Macro* foo = FindMacroByName("foo");
    char* body = foo->body;
    std::string huge(macro_file_key_limit + 1, 'k');
    // Lends the macro a body one key over the limit. The real body and length must be put back
    // before the string goes away.
    foo->body = huge.data();
    foo->length = int(huge.size());
    EXPECT_EQ(Run([] { WriteMacroFile("m"); }), "too many keys");
    foo->body = body;
    foo->length = 2;
    // The refusal comes without touching the existing file.
    EXPECT_EQ(FileBytes("m"), "old");

    // A planted link is replaced, never written through.
    Plant("target");
    std::filesystem::create_symlink("m", "link");
    WriteMacroFile("link");
    // The link's target keeps its text, and "link" becomes a regular file holding foo's record: 4
    // + 4 + 2 = 10 bytes.
    EXPECT_EQ(FileBytes("m"), "target");
    EXPECT_FALSE(std::filesystem::is_symlink("link"));
    EXPECT_EQ(FileBytes("link").size(), 10u);

    EXPECT_EQ(Run([] { WriteMacroFile("no-such-directory/m"); }), "Couldn't create \"no-such-directory/m\"");
    EXPECT_EQ(Run([] { ReadMacroFile("none"); }), "Couldn't open \"none\"");
}

TEST_F(MacroTest, DamagedFilesKeepTheWholeRecordsBeforeTheDamage)
{
    const std::string good = std::string("\x02\x00\x02\x00" "g\0" "ab", 8);
    struct Case {
        const char* what;
        std::string tail;
        bool        more;  // a whole record after it, which is never reached
    } cases[] = {
        {"one byte of a length", std::string("\x05", 1), false},
        {"no name length", std::string("\x05\x00", 2), false},
        {"name length 0", std::string("\x01\x00\x00\x00" "x", 5), true},
        {"name longer than the file", std::string("\x01\x00\xff\xff" "abc", 7), false},
        {"name without a NUL", std::string("\x01\x00\x03\x00" "abcx", 8), true},
        {"body cut short", std::string("\x09\x00\x02\x00" "b\0" "xy", 8), false},
        {"body longer than the file", std::string("\xff\xff\x02\x00" "b\0", 6), false},
    };
    for (const Case& c : cases) {
        // Reading appends to the table, so each case needs a fresh one for the count of 2 to hold.
        ResetEditorState();
        StartTablesAndBindings();
        InitMacros();
        Plant(good + c.tail + (c.more ? good : ""));
        // Damage ends the reading quietly, without an abort. The reader doesn't search for a later
        // good record either, as the cases with one behind the damage show.
        EXPECT_EQ(Run([] { ReadMacroFile("m"); }), "") << c.what;
        ASSERT_EQ(macro_count, 2) << c.what;
        EXPECT_STREQ(macro_table[1].name, "g");
        EXPECT_EQ(Body(macro_table[1].macro), "ab");
    }
}

TEST_F(MacroTest, ReadBodiesAreMaskedAndNamesCutAtTheirFirstNul)
{
    // The name length 5 covers "a%s", a NUL and z. A NUL inside the name is enough for the record
    // to be accepted, though the last byte isn't one.
    Plant(std::string("\x03\x00\x05\x00" "a%s\0z" "\x81\xff" "c", 12));
    ReadMacroFile("m");
    ASSERT_EQ(macro_count, 2);
    EXPECT_STREQ(macro_table[1].name, "a%s");
    // Each body byte keeps its low seven bits: 0x81 becomes 0x01, 0xff becomes 0x7f, and c is
    // unchanged.
    EXPECT_EQ(Body(macro_table[1].macro), std::string("\x01\x7f" "c", 3));
}

TEST_F(MacroTest, AFullTableEndsTheReading)
{
    std::string bytes;
    for (int i = 0; i < 25; i++)
        bytes += std::string("\x01\x00\x02\x00" "r\0" "x", 7);
    Plant(bytes);
    // Unlike damage, a full table aborts with a message. Of the 25 records the first 20 stay,
    // beside the keyboard macro.
    EXPECT_EQ(Run([] { ReadMacroFile("m"); }), "too many macros");
    EXPECT_EQ(macro_count, macro_table_limit + 1);
}

TEST_F(MacroTest, AnAbortKeyTypedAheadEndsAHugeReplay)
{
    Record("ab");
    // At this count the replay wouldn't end by itself in any useful time, so only the abort key
    // can stop it.
    repeat_count = 2147483647;
    StartMacro(keyboard_macro);
    typeahead_next = 0;
    typeahead_count = 3;
    typeahead[0] = 'x';
    typeahead[1] = Ctrl('G');
    typeahead[2] = 'y';
    // The abort key is already waiting, yet the first round plays to its end; the third call,
    // where the body would start over, finds it.
    EXPECT_EQ(PlayKey(), 'a');
    EXPECT_EQ(PlayKey(), 'b');
    try {
        PlayKey();
        ADD_FAILURE() << "the replay went on";
    } catch (const CommandUnwind&) {
        EXPECT_STREQ(message_text, "Aborted");
    }
    // The x before the C-G is discarded along with it.
    EXPECT_EQ(typeahead_count, 1);  // what came after the C-G stays
    EXPECT_EQ(typeahead[typeahead_next], 'y');
    ResetMacros();
}

}  // namespace
