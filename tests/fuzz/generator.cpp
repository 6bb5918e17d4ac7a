// tests/fuzz/generator.cpp
// Random key sequences drawn from the editor's default bindings (the
// three keymaps of core/keymaps.cpp): every bound key has its place in
// one of the tables below, with what it reads after it (a key, a file
// or buffer name, a yes or no).  Answers name only things inside the
// run's directory.
//
// Three things are never typed, for the run's sake rather than the
// editor's:
//   - "/" (and so no path): every name typed, by design or by accident,
//     stays inside the run's directory;
//   - ESC X: a command run by name can be anything, pause-mirl and
//     suspend-mirl (which stop the process), exit-mirl, or a rebinding
//     that changes what the keys after it mean;
//   - C-X C-C, which only the controlled end of a sequence types.
// No unit ends in C-X or ESC, so no two units can join into one of these.
#include "tests/fuzz/generator.h"

#include <string>
#include <vector>

#include "tests/fuzz/fixtures.h"

namespace {

constexpr char Ctrl(char letter) { return char(letter & 0x1f); }

constexpr char esc = 27;
constexpr char del = 127;
constexpr char ret = '\r';
constexpr char lfd = '\n';
constexpr char ctrl_g = Ctrl('G');
constexpr char ctrl_x = Ctrl('X');

// The main keymap's keys that read nothing more: everything but the
// printing keys, the two prefixes (ESC, C-X), the count (C-U) and the
// quoting keys (C-Q, C-^).
const std::string main_keys = {
    Ctrl('@'), Ctrl('A'), Ctrl('B'), Ctrl('C'), Ctrl('D'), Ctrl('E'), Ctrl('F'), Ctrl('H'), '\t', Ctrl('J'),
    Ctrl('K'), Ctrl('L'), ret, Ctrl('N'), Ctrl('O'), del, Ctrl('P'), Ctrl('R'), Ctrl('S'), Ctrl('\\'),
    Ctrl('T'), Ctrl('V'), Ctrl('W'), Ctrl('Y'), Ctrl('Z'), ')', '}', '{', ctrl_g, Ctrl('_'),
};

// The motion and deletion keys cheap enough to repeat hundreds of times.
const std::string cheap_keys = {Ctrl('F'), Ctrl('B'), Ctrl('N'), Ctrl('P'), Ctrl('D'), del, ret};

// The keys a count changes most: paging and scrolling by lines (which
// run off the end of a short buffer), killing and yanking lines.
const std::string counted_keys = {Ctrl('V'), Ctrl('Z'), Ctrl('N'), Ctrl('P'), Ctrl('K'), Ctrl('Y'), del,
                                  Ctrl('D'), Ctrl('O'), ret};

// After ESC: the bound keys (letters in either case), less X and the
// count's digits and minus, which have their own places.
const std::string escape_keys = {
    Ctrl('B'), Ctrl('F'), Ctrl('L'), Ctrl('V'), '>', '<', 'A', 'B', 'C', 'D', 'E', 'F', 'G', 'J', 'L', 'M',
    'Q', 'R', 'U', 'V', 'W', 'Y', 'Z', '\\', '~', '.', ',', '?', del,
};
// The answers a query-replace takes at a match, and a few it does not.
const std::string query_keys = {' ', ' ', '.', del, del, 'r', 'R', 'p', '?', ret, lfd, ctrl_g, 'y'};
// Keys no ESC command is bound to: "unbound" and the bell.
const std::string escape_unbound = {'h', 'k', 'o', 'p', 's', 't', Ctrl('A'), '!', ' '};

// After C-X: the keys that read nothing more, those that ask for a file
// name, and those that ask for a buffer name.
const std::string prefix2_keys = {
    Ctrl('B'), Ctrl('D'), Ctrl('L'), Ctrl('M'), Ctrl('O'), Ctrl('S'), Ctrl('\\'), Ctrl('U'), Ctrl('X'),
    Ctrl('Z'), '1', '2', 'C', 'D', 'E', 'N', 'O', 'P', 'R', 'S', 'T', '^', '(', ')', 'U',
};
const std::string prefix2_file_keys = {Ctrl('F'), Ctrl('I'), Ctrl('R'), Ctrl('V'), Ctrl('W'), '4'};
const std::string prefix2_buffer_keys = {'B', 'K'};
const std::string prefix2_unbound = {'q', 'z', 'a', '3', Ctrl('A'), Ctrl('G'), ' '};

// Characters typed as text.  Letters come often, so words form.
const std::string text_characters =
    "aaaabcdeeefghiijklmnooopqrstuuvwxyz      ABCXYZ0123456789.,;:!?'\"()[]{}<>-_=+*&^%$#@~`|\\";

// Answers to a question about a file: the fixtures, the odd things
// beside them, and new names.
std::vector<std::string> FileNames()
{
    std::vector<std::string> names;
    for (const Fixture& f : Fixtures())
        names.push_back(f.name);
    names.insert(names.end(), {fifo_name, directory_name, unreadable_name, "new.txt", "new2.txt", "x"});
    return names;
}

const std::vector<std::string> buffer_names = {"Main", "short.txt", "many.txt", "other", "x", "long.txt"};

template <typename T>
const T& OneOf(Random& random, const std::vector<T>& items)
{
    return items[size_t(random.Pick(0, int(items.size()) - 1))];
}

char OneOf(Random& random, const std::string& items)
{
    return items[size_t(random.Pick(0, int(items.size()) - 1))];
}

std::string Word(Random& random)
{
    std::string text;
    int length = random.Chance(70) ? 1 : random.Pick(2, 4);
    for (int i = 0; i < length; i++)
        text += OneOf(random, text_characters);
    return text;
}

// The key after C-Q: any seven-bit key but C-X and "/" (see the top),
// control keys more often, the line feed and NUL most.
char QuotedKey(Random& random)
{
    if (random.Chance(30))
        return random.Chance(50) ? lfd : '\0';
    for (;;) {
        char key = random.Chance(60) ? char(random.Pick(0, 31)) : char(random.Pick(32, 127));
        if (key != ctrl_x && key != '/')
            return key;
    }
}

// ESC and digits.  (C-U is ESC's twin in the main keymap, so C-U C-U is
// ESC C-U, not sixteen; CountedCommand gives it only what cannot go
// wrong after either.)
std::string Count(Random& random)
{
    std::string count(1, esc);
    int kind = random.Pick(0, 99);
    if (kind < 70)
        count += std::to_string(random.Pick(0, 9));
    else if (kind < 90)
        count += std::to_string(random.Pick(10, 99));
    else
        count += "-" + std::to_string(random.Pick(1, 9));
    return count;
}

// One key of the editing keys of a question (they reach the answer only
// while a question is open; anywhere else they are commands too).
std::string AnswerEdit(Random& random)
{
    switch (random.Pick(0, 11)) {
    case 0: return std::string(1, OneOf(random, std::string{Ctrl('A'), Ctrl('E'), Ctrl('B'), Ctrl('F')}));
    case 1: return std::string(1, OneOf(random, std::string{Ctrl('D'), del, Ctrl('K'), Ctrl('W')}));
    case 2: return std::string(1, Ctrl('R'));  // the default
    case 3: return std::string(1, random.Chance(50) ? Ctrl('N') : Ctrl('P'));  // command-line words
    case 4: return std::string(1, esc) + OneOf(random, std::string{'b', 'f', 'd', 'B', 'F', 'D', del});
    case 5: return std::string(1, random.Chance(50) ? Ctrl('Q') : Ctrl('^')) + QuotedKey(random);
    case 6: return std::string(1, esc) + std::to_string(random.Pick(0, 12)) + (random.Chance(50) ? del : 'q');
    case 7: return std::string(1, Ctrl('U')) + (random.Chance(50) ? 'w' : Ctrl('B'));
    case 8: return std::string(1, Ctrl('@'));
    default: return Word(random);
    }
}

// A whole answer to a question: text, edits among it, and its end.
std::string Answer(Random& random, const std::string& usual)
{
    std::string answer;
    int kind = random.Pick(0, 99);
    if (kind < 55) {
        answer = usual;
    } else if (kind < 75) {
        answer = usual;
        for (int i = random.Pick(1, 4); i > 0; i--)
            answer += AnswerEdit(random);
    } else if (kind < 85) {
        // Nothing: the default, or "No default".
    } else if (kind < 95) {
        // Past the message line's last column, or past the longest
        // answer a question takes, and moving about in it.
        for (int i = random.Pick(30, 140); i > 0; i--)
            answer += OneOf(random, text_characters);
        for (int i = random.Pick(0, 3); i > 0; i--)
            answer += AnswerEdit(random);
    } else {
        for (int i = random.Pick(1, 4); i > 0; i--)
            answer += AnswerEdit(random);
    }
    int end = random.Pick(0, 99);
    answer += end < 80 ? ret : end < 85 ? lfd : ctrl_g;
    return answer;
}

// An answer to a question nobody planned for: a confirmation, a refusal,
// the default, an abandonment, or a space for a listing's "--more--".
std::string StrayAnswer(Random& random)
{
    static const std::vector<std::string> answers = {"y\r", "n\r", "\r", "yes\r", "\x07", " ", "Y\r"};
    return OneOf(random, answers);
}

std::string EscapeCommand(Random& random)
{
    std::string keys(1, esc);
    int kind = random.Pick(0, 99);
    if (kind < 8) {
        // The arrow keys as a VT100 sends them, or an unknown one.
        keys += '[';
        keys += random.Chance(85) ? OneOf(random, std::string("ABCD")) : OneOf(random, std::string("xQ1~"));
        return keys;
    }
    if (kind < 15)
        return keys + OneOf(random, escape_unbound);
    char key = OneOf(random, escape_keys);
    if (key >= 'A' && key <= 'Z' && random.Chance(50))
        key = char(key - 'A' + 'a');
    keys += key;
    // Query-replace and apropos ask questions of their own.  A
    // query-replace then asks at each match; its answers come here and
    // from the units after it, and 'r' leaves the rest of the sequence in
    // a recursive edit, which the end of a run gets out of.
    if ((key == 'Q' || key == 'q' || key == 'R' || key == 'r') && random.Chance(60)) {
        keys += Answer(random, Word(random)) + Answer(random, Word(random));
        if ((key == 'Q' || key == 'q') && random.Chance(50))
            for (int i = random.Pick(1, 4); i > 0; i--)
                keys += OneOf(random, query_keys);
    } else if (key == '?' && random.Chance(60))
        keys += Answer(random, "line");
    return keys;
}

std::string Prefix2Command(Random& random)
{
    std::string keys(1, ctrl_x);
    int kind = random.Pick(0, 99);
    if (kind < 35) {
        keys += OneOf(random, prefix2_file_keys);
        return keys + Answer(random, OneOf(random, FileNames()));
    }
    if (kind < 50) {
        keys += OneOf(random, prefix2_buffer_keys);
        return keys + Answer(random, OneOf(random, buffer_names));
    }
    if (kind < 57)
        return keys + OneOf(random, prefix2_unbound);
    char key = OneOf(random, prefix2_keys);
    keys += key;
    // Saving a buffer that has no file asks for one.
    if ((key == Ctrl('S') || key == Ctrl('M') || key == Ctrl('\\')) && random.Chance(40))
        keys += Answer(random, OneOf(random, FileNames()));
    return keys;
}

// A paste, on an ANSI terminal, right after a key that reads one key (a
// prefix, C-Q, describe-key, a count, a question of query-replace or an
// incremental search's C-Q) or with nothing before it: it must never run
// as keys.  Its text may hold line breaks and control keys, but never
// C-X (so no C-X C-C), ESC or "/": on the H19 a paste is typed keys.
std::string PasteAfterAKeyReader(Random& random)
{
    static const std::vector<std::string> readers = {
        "", std::string(1, esc), std::string(1, Ctrl('U')), std::string(1, ctrl_x),
        std::string(1, Ctrl('Q')), std::string(1, Ctrl('^')), std::string{ctrl_x, Ctrl('D')},
        std::string{esc, '5'}, std::string{ctrl_x, 'S', Ctrl('Q')},
    };
    std::string keys;
    if (random.Chance(15))
        keys = std::string{esc, 'Q'} + Word(random) + ret + Word(random) + ret;
    else
        keys = OneOf(random, readers);
    keys += "\033[200~";
    for (int i = random.Pick(1, 4); i > 0; i--) {
        keys += Word(random);
        if (random.Chance(30))
            keys += OneOf(random, std::string{ret, lfd, Ctrl('E'), Ctrl('K'), Ctrl('G')});
    }
    return keys + "\033[201~";
}

std::string Command(Random& random, bool counted = false);

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The command after a count must not go on with digits, which would
// lengthen the count into the next unit, and never be C-Q: in a
// question each repetition of C-Q reads a key of its own, swallowing the
// units after it.  After C-U (ESC's twin, which also reads the next key
// as an ESC command) only a main key or a character that is no command
// after ESC follows: C-U x would be ESC X, and C-U C-X would leave a
// prefix open.
std::string CountedCommand(Random& random)
{
    // Hundreds only of what is cheap to repeat, so no run is slow by design.
    if (random.Chance(10)) {
        std::string count = std::string(1, esc) + std::to_string(random.Pick(100, 600));
        char key = random.Chance(50) ? OneOf(random, text_characters) : OneOf(random, cheap_keys);
        return count + (IsDigit(key) ? 'a' : key);
    }
    if (random.Chance(25)) {
        std::string count(size_t(random.Pick(1, 2)), Ctrl('U'));
        char key = random.Chance(50) ? OneOf(random, main_keys) : OneOf(random, std::string("abcfwy.<>, "));
        return count + key;
    }
    std::string command;
    if (random.Chance(40))
        command = std::string(1, OneOf(random, counted_keys));
    else if (random.Chance(15))
        command = std::string(1, esc) + OneOf(random, std::string("VZ<>"));
    else
        do
            command = Command(random, true);
        while (IsDigit(command[0]));
    return Count(random) + command;
}

// One command with everything it reads.
std::string Command(Random& random, bool counted)
{
    int kind = random.Pick(0, 99);
    if (kind < 30)
        return random.Chance(8) ? std::string(1, '\t') : Word(random);
    if (kind < 55) {
        // Runs of undo walk far back through the history, and past
        // what the run before them undid.
        if (random.Chance(8))
            return std::string(size_t(random.Pick(2, 12)), Ctrl('_'));
        return std::string(1, OneOf(random, main_keys));
    }
    if (kind < 68)
        return EscapeCommand(random);
    if (kind < 84)
        return Prefix2Command(random);
    if (kind < 90 && !counted)
        return CountedCommand(random);
    if (kind < 94 && !counted)
        return std::string(1, random.Chance(50) ? Ctrl('Q') : Ctrl('^')) + QuotedKey(random);
    if (kind < 96)
        return StrayAnswer(random);
    if (kind < 98 && !counted)
        return PasteAfterAKeyReader(random);
    return std::string(1, ctrl_g);
}

std::vector<std::string> Arguments(Random& random)
{
    const std::vector<Fixture>& fixtures = Fixtures();
    auto any_file = [&]() -> std::string {
        if (random.Chance(4))
            return random.Chance(50) ? fifo_name : unreadable_name;
        return OneOf(random, fixtures).name;
    };
    int kind = random.Pick(0, 99);
    if (kind < 10)
        return {};
    if (kind < 15)
        return {"+" + std::to_string(random.Pick(0, 40)), any_file()};
    if (kind < 20)
        return {any_file(), any_file()};
    return {any_file()};
}

// splitmix64: spreads a seed's bits, so neighbouring indexes give
// unrelated sequences.
uint64_t Mix(uint64_t x)
{
    x += 0x9e3779b97f4a7c15ULL;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
    return x ^ (x >> 31);
}

}  // namespace

uint64_t Random::Next()
{
    state = Mix(state);
    return state;
}

int Random::Pick(int low, int high)
{
    return low + int(Next() % uint64_t(high - low + 1));
}

bool Random::Chance(int percent)
{
    return Pick(0, 99) < percent;
}

Sequence MakeSequence(uint64_t seed, long index)
{
    Random random(Mix(seed) ^ Mix(uint64_t(index) + 0x5851f42d4c957f2dULL));
    Sequence s;
    s.index = index;
    s.terminal = OneOf(random, Terminals());
    s.args = Arguments(random);
    // Bursts typed ahead, as pasted text or a fast typist gives them, and
    // bursts typed a key at a time with the editor idle between.  After
    // a burst the screen is checked, or the editor is left to settle.
    for (int burst = random.Pick(2, 8); burst > 0; burst--) {
        bool key_by_key = random.Chance(30);
        for (int n = random.Pick(1, 10); n > 0; n--) {
            s.units.push_back({UnitKeys, Command(random)});
            if (key_by_key && n > 1)
                s.units.push_back({UnitWait, ""});
        }
        s.units.push_back({random.Chance(50) ? UnitCheck : UnitWait, ""});
    }
    if (s.units.back().kind != UnitCheck)
        s.units.push_back({UnitCheck, ""});
    return s;
}
