// tests/fuzz/fuzz_self_test.cpp
// The fuzzer's own machinery, without the editor: that a seed always
// gives the same sequences, that they never type what would take the
// run out of its control, that their scripts replay as typed, that the
// minimiser finds the units that matter, and that sanitizer reports are
// named by their fault.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/fuzz/generator.h"
#include "tests/fuzz/minimise.h"
#include "tests/fuzz/reference_regex.h"
#include "tests/fuzz/sanitizer_report.h"
#include "tests/fuzz/sequence.h"
#include "tests/runner/key_script.h"

namespace {

// The bytes a sequence types, its checks' keys included, in order.
std::string Typed(const std::vector<Unit>& units)
{
    std::string bytes;
    for (const Unit& u : units)
        bytes += u.kind == UnitKeys ? u.keys : u.kind == UnitCheck ? std::string(closing_keys) + redraw_keys : "";
    return bytes;
}

TEST(Generator, ASeedAndAnIndexAlwaysMakeTheSameSequence)
{
    for (long index : {0L, 1L, 17L, 1000L}) {
        Sequence a = MakeSequence(42, index);
        Sequence b = MakeSequence(42, index);
        EXPECT_EQ(Typed(a.units), Typed(b.units));
        EXPECT_EQ(a.args, b.args);
        EXPECT_EQ(DescribeTerminal(a.terminal), DescribeTerminal(b.terminal));
    }
    EXPECT_NE(Typed(MakeSequence(42, 0).units), Typed(MakeSequence(42, 1).units));
    EXPECT_NE(Typed(MakeSequence(42, 0).units), Typed(MakeSequence(43, 0).units));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Reads a unit as the command loop would and says what is wrong with it
// for the run: a prefix or a count left open at its end (which would
// take a key of the next unit), C-X C-C, or a count
// ending in C-Q, or a named command that ends or stops the editor.
std::string Trouble(const std::string& keys)
{
    const std::string paste_start = "\x1b[200~";
    size_t i = 0;
    while (i < keys.size()) {
        char c = keys[i];
        bool last = i + 1 == keys.size();
        if (keys.compare(i, paste_start.size(), paste_start) == 0) {
            // A paste: its bytes are text, up to its end or the end of the
            // unit (a paste whose end never comes ends at the pause).
            size_t end = keys.find("\x1b[201~", i + paste_start.size());
            i = end == std::string::npos ? keys.size() : end + 6;
            continue;
        }
        // A paste where one key is read ends that command and goes in.
        if (!last && keys.compare(i + 1, paste_start.size(), paste_start) == 0) {
            i++;
            continue;
        }
        if (c == '\x11' || c == '\x1e' || c == '\x18') {
            if (last)
                return "ends in a key that reads one more";
            if (c == '\x18' && keys[i + 1] == '\x03')
                return "C-X C-C";
            i += 2;
        } else if (c == '\x1b' || c == '\x15') {
            if (last)
                return "ends in a prefix";
            char next = keys[i + 1];
            if (next == 'x' || next == 'X') {
                // A name, up to what ends or completes it: never one that
                // chooses a command that ends or stops the editor.
                size_t end = keys.find_first_of("\r\n \x1b\x07", i + 2);
                std::string name = keys.substr(i + 2, end == std::string::npos ? std::string::npos : end - i - 2);
                for (const char* leaving : {"exit-mirl", "pause-mirl", "suspend-mirl"})
                    if (name.size() >= 3 && std::string(leaving).compare(0, name.size(), name) == 0)
                        return "a command by name that leaves the run";
                // An ESC that completes the name is no prefix.
                i = end == std::string::npos ? keys.size() : end + (keys[end] == '\x1b' ? 1 : 0);
                continue;
            }
            if (!IsDigit(next) && next != '-') {
                i += 2;
                continue;
            }
            i += 2;
            while (i < keys.size() && IsDigit(keys[i]))
                i++;
            if (i == keys.size())
                return "ends in a count";
            if (keys[i] == '\x11' || keys[i] == '\x1e')
                return "a count of C-Q";
        } else {
            i++;
        }
    }
    return "";
}

// No "/" (so every name stays in the run's directory), and nothing that
// takes the run out of its control, however the units are joined or
// thinned out.
TEST(Generator, NeverTypesWhatLeavesTheRunsControl)
{
    for (long index = 0; index < 2000; index++) {
        Sequence s = MakeSequence(7, index);
        for (const Unit& u : s.units) {
            if (u.kind != UnitKeys)
                continue;
            ASSERT_FALSE(u.keys.empty());
            EXPECT_EQ(u.keys.find('/'), std::string::npos) << KeyTokens(u.keys);
            EXPECT_EQ(Trouble(u.keys), "") << KeyTokens(u.keys);
        }
    }
}

TEST(Script, SequencesReplayAsTheyAreTyped)
{
    for (long index = 0; index < 300; index++) {
        Sequence s = MakeSequence(3, index);
        std::vector<KeyStep> steps;
        ASSERT_EQ(ParseKeyScript(RenderScript(s.units), steps), "") << RenderScript(s.units);
        std::string replayed;
        size_t waits = 0;
        for (const KeyStep& step : steps) {
            replayed += step.bytes;
            waits += step.kind == StepWait;
        }
        size_t expected_waits = 0;
        for (const Unit& u : s.units)
            expected_waits += u.kind == UnitWait ? 1 : u.kind == UnitCheck ? 2 : 0;
        EXPECT_EQ(replayed, Typed(s.units)) << RenderScript(s.units);
        EXPECT_EQ(waits, expected_waits);
    }
}

TEST(Script, KeysAreWrittenAsTheCasesWriteThem)
{
    struct {
        std::string keys;
        std::string tokens;
    } cases[] = {
        {"\x18\x17new.txt\r", "C-X C-W \"new.txt\" RET"},
        {std::string("\x11\0", 2), "C-Q C-@"},
        {"a\"b\\c", "\"a\\\"b\\\\c\""},
        {"\x1b" "3\x7f\t\n\x1c\x1f", "ESC \"3\" DEL TAB LFD C-\\ C-_"},
        {" ", "\" \""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(KeyTokens(c.keys), c.tokens);
}

TEST(Minimiser, KeepsOnlyTheUnitsTheFailureNeeds)
{
    std::vector<Unit> units;
    for (int i = 0; i < 40; i++)
        units.push_back({i % 3 == 0 ? UnitWait : UnitKeys, "k" + std::to_string(i)});
    units[11].keys = "first";
    units[29].keys = "second";
    // Fails while "first" comes somewhere before "second".
    int runs = 0;
    auto fails = [&](const std::vector<Unit>& candidate) {
        runs++;
        bool first = false;
        for (const Unit& u : candidate) {
            if (u.keys == "first")
                first = true;
            if (u.keys == "second" && first)
                return true;
        }
        return false;
    };
    Minimised m = Minimise(units, fails, 1000);
    ASSERT_EQ(m.units.size(), 2u);
    EXPECT_EQ(m.units[0].keys, "first");
    EXPECT_EQ(m.units[1].keys, "second");
    EXPECT_EQ(m.runs, runs);
    EXPECT_LT(m.runs, 100);

    Minimised capped = Minimise(units, fails, 5);
    EXPECT_EQ(capped.runs, 5);
}

TEST(Minimiser, ShortensTextButNeverACountOrAPrefixsKey)
{
    std::vector<Unit> units = {{UnitKeys, "\x18\x17" "abcdef\r"}, {UnitKeys, "\x1b" "12\x06"}, {UnitKeys, "\x11xyz"}};
    Minimised m = Minimise(units, [](const std::vector<Unit>& u) { return u.size() == 3; }, 100);
    ASSERT_EQ(m.units.size(), 3u);
    EXPECT_EQ(m.units[0].keys, "\x18\x17" "a\r");
    EXPECT_EQ(m.units[1].keys, "\x1b" "12\x06");
    EXPECT_EQ(m.units[2].keys, "\x11x");
}

TEST(SanitizerReport, NamedByTheFaultAndTheEditorsFrame)
{
    std::string asan = "\x1b[3;4Hjunk==123==ERROR: AddressSanitizer: heap-buffer-overflow on address 0x1 at pc 0x2\n"
                       "WRITE of size 1 at 0x1 thread T0\n"
                       "    #0 0x3 in __interceptor_memmove libsanitizer/asan.cpp:1\n"
                       "    #1 0x4 in FormatRow(Window*, int) /src/mirl/display/redisplay.cpp:88:3\n"
                       "SUMMARY: AddressSanitizer: heap-buffer-overflow\n";
    SanitizerReport a = FindSanitizerReport(asan);
    EXPECT_TRUE(a.found);
    EXPECT_EQ(a.kind, "AddressSanitizer: heap-buffer-overflow in FormatRow");

    std::string ubsan = "abc/src/mirl/edit/insert.cpp:120:7: runtime error: negative size\n"
                        "    #0 0x5 in InsertChars(int) /src/mirl/edit/insert.cpp:120\n";
    SanitizerReport u = FindSanitizerReport(ubsan);
    EXPECT_TRUE(u.found);
    EXPECT_EQ(u.kind, "runtime error at edit/insert.cpp:120");

    EXPECT_FALSE(FindSanitizerReport("an ERROR: in a file shown on the screen\n").found);
}

TEST(SanitizerReport, PlainTextKeepsTheBlanksThatMotionsStandFor)
{
    EXPECT_EQ(PlainText("\x1b[6H\"_Main\"\x1b" "C3\x1b[2Clines\x1bY8 \x1bx1ok\a\r\n"), "\"_Main\" 3  linesok\n");
}

}  // namespace

namespace {

// The reference matcher on the pattern language's own examples: where
// a forward search from the start of the first line ends, or why not.
TEST(ReferenceMatcher, AgreesWithTheLanguagesExamples)
{
    struct {
        std::vector<std::string> lines;
        std::string pattern;
        bool magic;
        bool fold;
        std::string result;  // "line:index", "none" or the error
    } cases[] = {
        {{"abc"}, "a.c", true, false, "0:3"},
        {{"abc"}, "a.c", false, false, "none"},
        {{"a.c"}, "a.c", false, false, "0:3"},
        {{"(x)"}, "\\(x\\)", false, false, "0:3"},
        {{"ab"}, "ab\\|a", true, false, "0:2"},
        {{"ab"}, "a\\|ab", true, false, "0:1"},
        {{"b", "x"}, "[a-cx]", true, false, "0:1"},
        {{"d", "x"}, "[a-cx]", true, false, "1:1"},
        {{"]"}, "[]]", true, false, "0:1"},
        {{"ABC"}, "abc", true, true, "0:3"},
        {{"A", "a"}, "[a]", true, true, "1:1"},
        {{"abab"}, "\\(ab\\)\\1", true, false, "0:4"},
        {{"b"}, "\\(a*\\)b\\1", true, false, "0:1"},
        {{"x"}, "\\(\\(\\(\\(\\(\\(a\\)\\)\\)\\)\\)\\)", true, false, "RE error: unmatched parens?"},
        {{"foobar foo"}, "\\bfoo\\b", true, false, "0:10"},
        {{"a"}, "^*", true, false, "RE error: advance"},
        {{"x^y"}, "x^y", true, false, "0:3"},
        {{"a$b"}, "a$b", true, false, "0:3"},
        {{"a"}, "[a", true, false, "RE error: Missing ']'"},
        {{"a"}, "a\\|a\\|a\\|a\\|a\\|a\\|a\\|a\\|a\\|a\\|a", true, false, "RE error: Too many alternates"},
        {{"a"}, std::string(64, 'a'), true, false, "RE error: too long"},
        {{"a\\"}, "a\\", true, false, "0:2"},
    };
    for (const auto& c : cases) {
        ReferenceResult r = ReferenceSearch(c.lines, 0, 0, 1, c.pattern, c.magic, c.fold);
        std::string got = !r.error.empty() ? r.error
                          : r.found        ? std::to_string(r.line) + ":" + std::to_string(r.index)
                                           : "none";
        EXPECT_EQ(got, c.result) << c.pattern;
    }
    // x* on a line without x matches at once: a forward search from the
    // middle of a line ends at the point; a backward one from the start
    // of a line begins at the end of the line before.
    EXPECT_EQ(ReferenceSearch({"abc"}, 0, 1, 1, "x*", true, false).index, 1);
    ReferenceResult back = ReferenceSearch({"ab", "cd"}, 1, 0, -1, "b", true, false);
    EXPECT_EQ(std::to_string(back.line) + ":" + std::to_string(back.index), "0:1");
}

TEST(ReferenceMatcher, ReplacesAsTheLoopDoes)
{
    ReferenceReplace r = ReferenceReplaceAll({"a foo b"}, 0, 0, "foo", "(&)", false, false, true);
    EXPECT_EQ(r.lines[0], "a (foo) b");
    EXPECT_EQ(r.message, "1 substitution");
    r = ReferenceReplaceAll({"xab", "ab"}, 0, 0, "\\(a\\)\\(b\\)", "\\2\\1", true, false, true);
    EXPECT_EQ(r.lines[0] + "|" + r.lines[1], "xba|ba");
    EXPECT_EQ(r.message, "2 substitutions");
    r = ReferenceReplaceAll({"foo"}, 0, 0, "foo", "foo", false, false, true);  // no loop
    EXPECT_EQ(r.message, "1 substitution");
    r = ReferenceReplaceAll({"abcabc"}, 0, 0, "abc", "", false, false, false);  // the match that moved to 0 too
    EXPECT_EQ(r.lines[0], "");
    r = ReferenceReplaceAll({"zzz"}, 0, 0, "q", "y", false, false, true);
    EXPECT_EQ(r.message, "None found");
    r = ReferenceReplaceAll({std::string(509, 'a') + "b"}, 0, 0, "b", "xyz", false, false, true);
    EXPECT_EQ(r.message, "RE error: too long");
}

}  // namespace

namespace {

// The names the editor's tables hold, in order, as its sources write
// them: the pool types every one.
std::vector<std::string> NamesIn(const std::string& file, const std::string& opening)
{
    std::ifstream in(std::string(MIRL_SOURCE_DIR) + "/" + file);
    std::stringstream text;
    text << in.rdbuf();
    std::string s = text.str();
    std::vector<std::string> names;
    for (size_t at = s.find(opening); at != std::string::npos; at = s.find(opening, at + 1)) {
        size_t start = at + opening.size();
        names.push_back(s.substr(start, s.find('"', start) - start));
    }
    return names;
}

TEST(Generator, KnowsEveryNameOfTheEditorsTables)
{
    EXPECT_EQ(NamesIn("core/command_table.cpp", "    {\""), PoolCommandNames());
    EXPECT_EQ(NamesIn("extended/variables.cpp", "AddVariable(\""), PoolVariableNames());
}

}  // namespace

// Sequences on a terminal in a UTF-8 locale type UTF-8 characters of
// every length and lone lead bytes; the others type none of those keys.
TEST(Generator, Utf8TerminalsTypeUtf8Keys)
{
    const std::vector<std::string> wanted = {"\xc3\xa9", "\xe6\x97\xa5", "\xf0\x9f\x98\x80"};
    std::vector<bool> seen(wanted.size(), false);
    bool lone_lead = false;
    int utf8_sequences = 0;
    for (long index = 0; index < 400; index++) {
        Sequence s = MakeSequence(1, index);
        std::string typed = Typed(s.units);
        if (s.terminal.lang.empty()) {
            EXPECT_EQ(typed.find("\xf0\x9f\x98\x80"), std::string::npos) << "sequence " << index;
            continue;
        }
        utf8_sequences++;
        for (size_t k = 0; k < wanted.size(); k++)
            seen[k] = seen[k] || typed.find(wanted[k]) != std::string::npos;
        for (size_t at = typed.find('\xc3'); at != std::string::npos && !lone_lead; at = typed.find('\xc3', at + 1))
            lone_lead = at + 1 == typed.size() || (static_cast<unsigned char>(typed[at + 1]) & 0xc0) != 0x80;
    }
    EXPECT_GT(utf8_sequences, 0);
    for (size_t k = 0; k < wanted.size(); k++)
        EXPECT_TRUE(seen[k]) << "no sequence typed key " << k;
    EXPECT_TRUE(lone_lead);
}
