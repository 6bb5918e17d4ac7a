// tests/unit/core_terminal_keys_test.cpp
// The keys terminals send as sequences, each family's bytes read whole
// through ReadWholeKey from the typeahead: what the key is, its name,
// what it runs and what it does in an answer, and that nothing of it is
// left behind to be read as a key of its own.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/keys.h"
#include "core/terminal_keys.h"
#include "display/terminal.h"
#include "edit/paste.h"
#include "text/scope.h"

namespace {

// The bytes, then a letter that must be the next key read.
void Type(const std::string& bytes)
{
    std::string typed = bytes + "z";
    ASSERT_LE(typed.size(), size_t(typeahead_size));
    std::memcpy(typeahead, typed.data(), typed.size());
    typeahead_next = 0;
    typeahead_count = int(typed.size());
}

std::string Name(const WholeKey& key)
{
    if (key.kind == KeyPaste)
        return "(paste)";
    if (key.kind == KeyByte)
        return "(byte " + std::to_string(key.byte) + ")";
    char name[32];
    SequenceName(key.sequence, name, sizeof name);
    return name;
}

struct Case {
    const char*    what;
    std::string    bytes;
    std::string    name;
    CommandRoutine command;
    int            line_key;
};

TEST(TerminalKeys, EachFamilysKeysAreReadWhole)
{
    ASSERT_TRUE(StartTerminal("xterm", 25, 80));
    const Case cases[] = {
        // xterm and its kin, normal mode.
        {"Up", "\033[A", "ESC-[-A", PreviousLine, Ctrl('P')},
        {"Down", "\033[B", "ESC-[-B", NextLine, Ctrl('N')},
        {"Right", "\033[C", "ESC-[-C", ForwardChar, Ctrl('F')},
        {"Left", "\033[D", "ESC-[-D", BackwardChar, Ctrl('B')},
        {"Home", "\033[H", "ESC-[-H", BeginningOfLine, Ctrl('A')},
        {"End", "\033[F", "ESC-[-F", EndOfLine, Ctrl('E')},
        {"Delete", "\033[3~", "ESC-[-3~", DeleteNextChar, Ctrl('D')},
        {"Page Up", "\033[5~", "ESC-[-5~", PreviousPage, -1},
        {"Page Down", "\033[6~", "ESC-[-6~", NextPage, -1},
        {"Insert", "\033[2~", "ESC-[-2~", nullptr, -1},
        {"F5", "\033[15~", "ESC-[-15~", nullptr, -1},
        {"F12", "\033[24~", "ESC-[-24~", nullptr, -1},
        {"C-Right", "\033[1;5C", "ESC-[-1;5C", nullptr, -1},
        {"S-Up", "\033[1;2A", "ESC-[-1;2A", nullptr, -1},
        {"C-Delete", "\033[3;5~", "ESC-[-3;5~", nullptr, -1},
        // Application mode: SS3.
        {"Up, application", "\033OA", "ESC-O-A", PreviousLine, Ctrl('P')},
        {"Down, application", "\033OB", "ESC-O-B", NextLine, Ctrl('N')},
        {"Right, application", "\033OC", "ESC-O-C", ForwardChar, Ctrl('F')},
        {"Left, application", "\033OD", "ESC-O-D", BackwardChar, Ctrl('B')},
        {"Home, application", "\033OH", "ESC-O-H", BeginningOfLine, Ctrl('A')},
        {"End, application", "\033OF", "ESC-O-F", EndOfLine, Ctrl('E')},
        {"F1", "\033OP", "ESC-O-P", DescribeKey, -1},
        {"F2", "\033OQ", "ESC-O-Q", nullptr, -1},
        {"F4", "\033OS", "ESC-O-S", nullptr, -1},
        // The Linux console and rxvt.
        {"Home, console", "\033[1~", "ESC-[-1~", BeginningOfLine, Ctrl('A')},
        {"End, console", "\033[4~", "ESC-[-4~", EndOfLine, Ctrl('E')},
        {"F1, console", "\033[[A", "ESC-[-[A", DescribeKey, -1},
        {"F5, console", "\033[[E", "ESC-[-[E", nullptr, -1},
        {"Home, rxvt", "\033[7~", "ESC-[-7~", BeginningOfLine, Ctrl('A')},
        {"End, rxvt", "\033[8~", "ESC-[-8~", EndOfLine, Ctrl('E')},
        {"F1, rxvt", "\033[11~", "ESC-[-11~", DescribeKey, -1},
        {"S-F11, rxvt", "\033[23$", "ESC-[-23$", nullptr, -1},
        {"C-F1, rxvt", "\033[11^", "ESC-[-11^", nullptr, -1},
        // Mouse reports: X10 with its three bytes, SGR with parameters.
        {"X10 mouse", "\033[M !!", "ESC-[-M", nullptr, -1},
        {"X10 mouse far out", "\033[M#\x7f\x7f", "ESC-[-M", nullptr, -1},
        {"SGR mouse", "\033[<0;12;5M", "ESC-[-<0;12;5M", nullptr, -1},
        {"SGR mouse release", "\033[<0;12;5m", "ESC-[-<0;12;5m", nullptr, -1},
        // Pastes.
        {"the start of a paste", "\033[200~", "(paste)", nullptr, -1},
        {"the end of a paste", "\033[201~", "ESC-[-201~", nullptr, -1},
        // Not sequences: ESC alone, and ESC before a key of its own.
        {"ESC then a letter", "\033x", "(byte 27)", nullptr, -1},
        {"a letter", "q", "(byte 113)", nullptr, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Type(c.bytes);
        WholeKey key = ReadWholeKey(ReadRawChar);
        EXPECT_EQ(Name(key), c.name);
        if (key.kind == KeySequence) {
            EXPECT_EQ(SequenceCommand(key.sequence), c.command);
            EXPECT_EQ(LineEditingKey(key.sequence), c.line_key);
        }
        if (c.bytes == "\033x") {
            EXPECT_EQ(ReadRawChar(), 'x');
        }
        EXPECT_EQ(ReadRawChar(), 'z');
        EXPECT_EQ(typeahead_count, 0);
    }
}

// The H19 sends no sequences: ESC [ A is three keys there, and vt100-arrow-keys
// takes the last.
TEST(TerminalKeys, TheH19ReadsEveryByteAsAKey)
{
    ASSERT_TRUE(StartTerminal("h19", 25, 80));
    Type("\033[A");
    WholeKey key = ReadWholeKey(ReadRawChar);
    EXPECT_EQ(key.kind, KeyByte);
    EXPECT_EQ(key.byte, key_escape);
    EXPECT_EQ(ReadRawChar(), '[');
}

// A paste held by a reader that wanted one key is what the next reader
// gets, before anything still to be read, and its bytes come from what
// was held.
TEST(TerminalKeys, AHeldPasteComesFirstAndWhole)
{
    ASSERT_TRUE(StartTerminal("xterm", 25, 80));
    Type("\033[200~ab\033[201~");
    WholeKey key = ReadWholeKey(ReadRawChar);
    ASSERT_EQ(key.kind, KeyPaste);
    HoldPaste();
    EXPECT_TRUE(PasteHeld());
    EXPECT_EQ(ReadWholeKey(ReadRawChar).kind, KeyPaste);
    PasteBegins();
    EXPECT_EQ(ReadPastedByte(), 'a');
    EXPECT_EQ(ReadPastedByte(), 'b');
    EXPECT_EQ(ReadPastedByte(), -1);
    EXPECT_FALSE(pasting);
    EXPECT_FALSE(PasteHeld());
    EXPECT_EQ(ReadRawChar(), 'z');
}

// A command file that ends inside a paste ends the paste with it.
TEST(TerminalKeys, APasteEndsWithTheKeysItCameFrom)
{
    ASSERT_TRUE(StartTerminal("xterm", 25, 80));
    Type("\033[200~ab\033[20");
    typeahead_count--;  // no "z": these bytes are all there is
    Restore keep(command_file, -1);
    ASSERT_EQ(ReadWholeKey(ReadRawChar).kind, KeyPaste);
    PasteBegins();
    std::string text;
    for (int byte = ReadPastedByte(); byte >= 0; byte = ReadPastedByte())
        text.push_back(char(byte));
    EXPECT_EQ(text, "ab\033[20");
    EXPECT_FALSE(pasting);
}

}  // namespace
