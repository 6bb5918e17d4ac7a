// tests/fuzz/regex_fuzz.cpp
// The regex area: random patterns and replies, searched and replaced in
// the editor's own routines on random lines, each result held against
// the slow reference matcher (reference_regex.cpp): a search's line,
// index and message, a replace-search's whole text and message.
//
//   mirl_regex_fuzz --seed N --seconds S
//
// The editor's routines run in this process on a buffer in memory, as
// the unit tests run them, so thousands of trials fit in a second.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/startup.h"
#include "search/regex.h"
#include "search/search_buffer.h"
#include "search/search_commands.h"
#include "tests/fuzz/generator.h"
#include "tests/fuzz/reference_regex.h"
#include "tests/unit/core_test_keys.h"
#include "tests/unit/files_fixture.h"

namespace {

// Each trial builds random lines, a pattern and perhaps a reply from small generators, asks the
// reference for its answer, then puts the same lines into the editor and runs its routine. Both
// answers are turned into strings of one form and compared, and the outcome goes into a tally
// shared by all trials. The test body repeats trials until the time is up, and main must set the
// seed and the time before the tests run.
uint64_t seed = 1;
double seconds = 1;
int most_failures_shown = 12;
// Compared with the whole message, so it must match the editor's text to the letter, or such
// refusals would be counted as differences.
const std::string too_complex = "RE error: too complex";

// Characters lines are made of: a few letters (so matches happen), both
// cases, digits, blanks and the pattern language's own characters.
const std::string line_characters = "aabbcAB x_1-.*[]^$\\()|";

// A character written twice in items holds two of the positions drawn from, so it comes up more
// often. Items must not be empty, as the upper bound is its size less one.
std::string OneOf(Random& random, const std::string& items)
{
    return std::string(1, items[size_t(random.Pick(0, int(items.size()) - 1))]);
}

std::vector<std::string> Lines(Random& random)
{
    std::vector<std::string> lines;
    for (int n = random.Pick(1, 6); n > 0; n--) {
        std::string line;
        int length = random.Chance(5) ? random.Pick(480, 510) : random.Pick(0, 16);
        for (int i = 0; i < length; i++)
            line += OneOf(random, line_characters);
        lines.push_back(line);
    }
    return lines;
}

// Declared ahead because Atom and PatternRun call each other for groups.
std::string PatternRun(Random& random, int depth);

// One piece of a pattern.
std::string Atom(Random& random, int depth)
{
    // Eight of the twenty cases give a plain character. The others may land anywhere, so a stray
    // "\)" or a leading "*" also tests how both sides treat malformed patterns.
    switch (random.Pick(0, 19)) {
    case 0: case 1: case 2: case 3: case 4: return OneOf(random, "abcAB x_1");
    case 5: return ".";
    case 6: case 7: {
        std::string c = "[";
        if (random.Chance(30))
            c += "^";
        // A bare ']' goes in here only, ahead of the members; later ones stand behind a backslash,
        // until the closing one.
        if (random.Chance(15))
            c += "]";
        for (int n = random.Pick(1, 4); n > 0; n--) {
            // Kinds 0 and 1 write a range whose low end is never above its high end, from "a-b" to
            // "b-x". A reversed one such as "c-a" can still arise from three single picks of the
            // last kind.
            int kind = random.Pick(0, 9);
            if (kind < 2)
                c += OneOf(random, "ab") + "-" + OneOf(random, "bcx");
            else if (kind < 3)
                c += "\\" + OneOf(random, "]\\-a^");
            else
                c += OneOf(random, "abcAx -^.");
        }
        if (random.Chance(10))
            c += "-";
        if (random.Chance(3))
            return c;  // no closing ]
        return c + "]";
    }
    case 8:
        // The depth bounds the recursion: groups open at depths 0, 1 and 2, so at most three are
        // nested, and at depth 3 a plain "a" stands in.
        if (depth < 3)
            return "\\(" + PatternRun(random, depth + 1) + (random.Chance(95) ? "\\)" : "");
        return "a";
    // No count of groups is kept, so the number may name a group that is absent or still open.
    case 9: return "\\" + OneOf(random, "123456");
    case 10: return "\\" + OneOf(random, "wWbB");
    case 11: return "\\|";
    case 12: return "^";
    case 13: return "$";
    case 14: return "\\" + OneOf(random, "0789.*[a$^");
    case 15: return "*";
    case 16: return "\\)";
    default: return OneOf(random, "abx");
    }
}

// The result may be empty, which makes an empty group inside Atom; at the top level Pattern deals
// with it. The star may follow any atom, even "^" or "\|".
std::string PatternRun(Random& random, int depth)
{
    std::string s;
    for (int n = random.Pick(0, 5); n > 0; n--) {
        s += Atom(random, depth);
        if (random.Chance(30))
            s += "*";
    }
    return s;
}

std::string Pattern(Random& random)
{
    int kind = random.Pick(0, 99);
    std::string p;
    if (kind < 80) {
        p = PatternRun(random, 0);
        if (p.empty())
            p = "a";
    } else if (kind < 88) {
        // Lengths at and past the 128 bytes of code.
        for (int n = random.Pick(55, 70); n > 0; n--)
            p += OneOf(random, "ab.");
    } else if (kind < 94) {
        for (int n = random.Pick(8, 12); n > 0; n--)
            p += OneOf(random, "ab") + "\\|";
        // Ends the list with a real alternative, since each earlier one leaves a "\|" behind it.
        p += "x";
    } else {
        p = PatternRun(random, 0) + "\\";  // a trailing backslash
    }
    return p;
}

std::string Reply(Random& random)
{
    std::string r;
    for (int n = random.Pick(0, 5); n > 0; n--) {
        switch (random.Pick(0, 6)) {
        case 0: r += "&"; break;
        case 1: r += "\\" + OneOf(random, "123&\\9a"); break;
        case 2: r += "<"; break;
        default: r += OneOf(random, "xyz-"); break;
        }
    }
    if (random.Chance(5))
        r += "\\";
    // Throws away the reply built so far, a trailing backslash included.
    if (random.Chance(3))
        r = std::string(size_t(random.Pick(60, 90)), 'r');
    return r;
}

// Line feeds go between lines and not after the last, so "a" and an empty line give "a\n".
// OneReplace needs this to be the form Text() gives.
std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (size_t i = 0; i < lines.size(); i++)
        text += (i ? "\n" : "") + lines[i];
    return text;
}

// A trial adds to just one of searches, replaces and undecided; a failure is counted on top of its
// search or replace.
struct Tally {
    long searches = 0, replaces = 0, undecided = 0, failures = 0;
};

class RegexArea : public FileTest {
protected:
    Tally tally;

    // ADD_FAILURE does not stop the test, so trials go on. Failures past the limit are only
    // counted, the test having failed already.
    void Report(const std::string& what, const std::vector<std::string>& lines, const std::string& details)
    {
        tally.failures++;
        if (tally.failures > most_failures_shown)
            return;
        ADD_FAILURE() << what << "\n  lines:\n    |" << Joined(lines) << "|\n" << details;
    }

    void OneSearch(Random& random)
    {
        std::vector<std::string> lines = Lines(random);
        std::string pattern = Pattern(random);
        bool magic = random.Chance(80);
        bool fold = random.Chance(25);
        int line = random.Pick(0, int(lines.size()) - 1);
        // The index may equal the line's length, which starts the search at the end of the line.
        int index = random.Pick(0, int(lines[size_t(line)].size()));
        int direction = random.Chance(60) ? 1 : -1;
        ReferenceResult want = ReferenceSearch(lines, line, index, direction, pattern, magic, fold);
        if (want.gave_up) {
            tally.undecided++;
            return;
        }
        Load(lines);
        current_modes.case_independent_search = fold ? 1 : 0;
        // Lines count from 0 here and from 1 in the editor, while the index is the same in both.
        SetPoint(line + 1, index);
        std::string error;
        const Position* got = nullptr;
        // Cleared so that a message from an earlier trial is not read as this one's.
        message_text[0] = '\0';
        int code = Try([&] { got = SearchBuffer(pattern.c_str(), direction, magic); });
        if (code >= 0)
            error = message_text;
        // The editor bounds the work of a pattern it cannot memoise (one
        // with a back-reference) and refuses what passes the bound: no
        // verdict either.
        if (error == too_complex) {
            tally.undecided++;
            return;
        }
        tally.searches++;
        // An error outranks the position, and a null position means no match. Line number 3 with
        // index 5 becomes "2:5", the form the reference's answer takes below.
        std::string seen = !error.empty() ? error
                           : got == nullptr ? "not found"
                                            : std::to_string(LineNumber(got->line) - 1) + ":" + std::to_string(got->index);
        std::string wanted = !want.error.empty() ? want.error
                             : !want.found       ? "not found"
                                                 : std::to_string(want.line) + ":" + std::to_string(want.index);
        if (seen != wanted)
            Report("search differs from the reference", lines,
                   "  pattern |" + pattern + "| magic " + std::to_string(magic) + ", case-independent " +
                       std::to_string(fold) + ", from " + std::to_string(line) + ":" + std::to_string(index) +
                       (direction > 0 ? " forward" : " backward") + "\n  editor: " + seen + "\n  reference: " + wanted);
    }

    void OneReplace(Random& random)
    {
        std::vector<std::string> lines = Lines(random);
        std::string pattern = Pattern(random);
        // Patterns of up to 90 characters are kept; OneSearch has no such limit.
        if (pattern.size() > 90 || pattern.empty())
            pattern = "a";
        std::string reply = Reply(random);
        bool magic = random.Chance(80);
        bool fold = random.Chance(25);
        int line = random.Pick(0, int(lines.size()) - 1);
        int index = random.Pick(0, int(lines[size_t(line)].size()));
        ReferenceReplace want =
            ReferenceReplaceAll(lines, line, index, pattern, reply, magic, fold, false);
        if (want.gave_up) {
            tally.undecided++;
            return;
        }
        Load(lines);
        current_modes.case_independent_search = fold ? 1 : 0;
        // The replace command takes this from the modes, where SearchBuffer is given it as an
        // argument.
        current_modes.magic = magic ? 1 : 0;
        SetPoint(line + 1, index);
        // Keys left unread by an earlier trial would otherwise be taken as the start of this
        // pattern.
        test_keys.clear();
        // Neither generator writes a carriage return, so each one here ends an answer: pattern
        // "ab" and reply "x" become a, b, RET, x, RET.
        for (char c : pattern + "\r" + reply + "\r")
            test_keys.push_back(static_cast<unsigned char>(c));
        message_text[0] = '\0';
        // The result of Try is not needed, as the message is compared whether it holds a count or
        // an error.
        Try([] { ReplaceSearch(); });
        std::string seen_message = message_text;
        if (seen_message == too_complex) {
            tally.undecided++;
            return;
        }
        tally.replaces++;
        std::string seen_text = Text();
        std::string want_text = Joined(want.lines);
        if (seen_text != want_text || seen_message != want.message)
            Report("replace-search differs from the reference", lines,
                   "  pattern |" + pattern + "| reply |" + reply + "| magic " + std::to_string(magic) +
                       ", case-independent " + std::to_string(fold) + ", from " + std::to_string(line) + ":" +
                       std::to_string(index) + "\n  editor:    |" + seen_text + "| " + seen_message +
                       "\n  reference: |" + want_text + "| " + want.message);
    }
};

TEST_F(RegexArea, SearchesAndReplacesAgreeWithTheReference)
{
    StartTablesAndBindings();
    const auto start = std::chrono::steady_clock::now();
    // The clock is read only between trials, so one under way is finished even when time runs out.
    for (long trial = 0;; trial++) {
        if (std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() >= seconds)
            break;
        // The swap file only grows, and every trial stores its lines anew:
        // now and then the editor starts again with an empty one.
        if (trial > 0 && trial % 20000 == 0) {
            // The order matters: the old state is closed before the reset, and the tables are
            // built again after it. SetUp here leaves the framework's own final TearDown with a
            // matching partner.
            FileTest::TearDown();
            ResetEditorState();
            FileTest::SetUp();
            StartTablesAndBindings();
        }
        // The generator's start depends on the seed and trial number, not on the clock, so the
        // time limit decides only how many trials are reached. The unsigned products may wrap
        // harmlessly.
        Random random(seed * 0x9e3779b97f4a7c15ULL + uint64_t(trial) * 0xbf58476d1ce4e5b9ULL + 7);
        random.Next();
        if (random.Chance(60))
            OneSearch(random);
        else
            OneReplace(random);
    }
    std::cout << "regex area: seed " << seed << ": " << tally.searches << " searches and " << tally.replaces
              << " replaces compared, " << tally.undecided
              << " left undecided (too long for the reference, or refused by the editor as too complex), "
              << tally.failures << " differed\n";
}

}  // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // InitGoogleTest has already taken its own flags out of argv, so what remains is read as pairs
    // of flag and value.
    for (int i = 1; i + 1 < argc; i += 2) {
        std::string flag = argv[i];
        if (flag == "--seed")
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (flag == "--seconds")
            seconds = std::strtod(argv[i + 1], nullptr);
        else {
            std::cerr << "usage: mirl_regex_fuzz --seed N --seconds S\n";
            return 2;
        }
    }
    return RUN_ALL_TESTS();
}
