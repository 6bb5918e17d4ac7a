// tests/fuzz/generator.cpp
// Random key sequences drawn from the editor's default bindings (the
// three keymaps of core/keymaps.cpp): every bound key has its place in
// one of the tables below, with what it reads after it (a key, a file
// or buffer name, a yes or no).  Answers name only things inside the
// run's directory.
//
// ESC X reaches every named command but three, with its questions
// answered; pastes, size changes, command, macro and tags files written
// by the sequence come on top.  Never typed, for the run's sake rather
// than the editor's:
//   - "/" (and so no path): every name typed, by design or by accident,
//     stays inside the run's directory;
//   - exit-mirl, pause-mirl and suspend-mirl by name, and a rebinding of
//     the keys the run itself types to close, redraw, write and end, or
//     of any key to a prefix or to a command that reads a name;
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

// What a sequence is being made for: the terminal (pastes and sizes
// exist only on an ANSI one), and whether it ends by undoing everything.
struct Making {
    bool ansi = false;
    bool undo_all = false;
    bool utf8 = false;  // the editor runs in a UTF-8 locale
};
Making making;

std::string Paste(Random& random);

template <typename T>
const T& OneOf(Random& random, const std::vector<T>& items)
{
    return items[size_t(random.Pick(0, int(items.size()) - 1))];
}

char OneOf(Random& random, const std::string& items)
{
    return items[size_t(random.Pick(0, int(items.size()) - 1))];
}

// Typed UTF-8 characters of two, three and four bytes (a combining mark
// among them), and a lead byte alone, which begins no character.
const std::vector<std::string> utf8_keys = {
    "\xc3\xa9", "\xc3\x89", "\xc3\x9f", "\xc9\x90", "\xcc\x81", "\xe2\x82\xac", "\xe6\x97\xa5",
    "\xe2\x84\xaa", "\xf0\x9f\x98\x80", "\xf0\x9d\x84\x9e", "\xc3", "\xe6\x97",
};

std::string Word(Random& random)
{
    std::string text;
    int length = random.Chance(70) ? 1 : random.Pick(2, 4);
    for (int i = 0; i < length; i++)
        if (making.utf8 && random.Chance(35))
            text += OneOf(random, utf8_keys);
        else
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
    case 9:
        if (making.ansi)
            return Paste(random);  // a paste into the answer: only its line breaks are refused
        return Word(random);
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

const std::vector<std::string> tag_names = {"alpha", "beta", "gamma", "f", "line", "missing", "nopat",
                                            "deep", "longname", "num", "absent", "al", "tabs"};

// The command table in its order (core/command_table.cpp; a self-test
// holds the two together).
const std::vector<std::string> command_names = {
    "Prefix-1", "Prefix-2", "append-region", "apropos", "backward-char", "backward-paren", "backward-word",
    "beginning-of-file", "beginning-of-line", "beginning-of-sentence", "beginning-of-window", "bind-to-key",
    "bind-macro-to-key", "buffer-position", "case-region-lower", "case-region-upper", "case-word-capitalize",
    "case-word-lower", "case-word-upper", "char-to-octal-insert", "clear-and-redraw", "copy-region", "c-tab",
    "delete-blank-lines-around-point", "delete-next-char", "delete-next-word", "delete-other-windows",
    "delete-previous-char", "delete-previous-word", "delete-to-killbuffer", "delete-white-space",
    "delete-current-window", "describe-key", "describe-command", "end-of-file", "end-of-line",
    "end-of-sentence", "end-of-window", "erase-buffer", "exchange-point-and-mark", "execute-extended-command",
    "execute-keyboard-macro", "execute-macro", "exit-mirl", "find-file", "find-file-in-other-window",
    "find-tag", "first-non-blank", "forward-char", "forward-paren", "forward-word", "four-times", "goto-line",
    "grow-window", "i-search-forward", "i-search-reverse", "insert-file", "init-bindings",
    "justify-paragraph", "kill-buffer", "kill-to-end-of-line", "list-buffers", "list-keys", "make-buffer-unmodified",
    "name-keyboard-macro", "newline", "newline-and-backup", "newline-and-indent", "next-line", "next-page",
    "next-window", "number-lines-in-window", "replace-char", "page-next-window", "paren-flash", "brace-magic",
    "pause-mirl", "pop-mark", "previous-line", "previous-page", "previous-window", "print",
    "query-replace-search", "quote-char", "read-file", "read-macros-from-file", "redraw-display", "reinitialize-terminal",
    "replace-search", "ring-the-bell", "scroll-down", "scroll-up", "search-forward", "search-reverse",
    "select-buffer", "self-insert", "set", "set-mark", "set-quote-characters", "shrink-window", "source",
    "split-current-window", "start-remembering", "stop-remembering", "string-length", "suspend-mirl",
    "text-insert", "transpose-chars", "unbound", "visit-file", "vt100-arrow-keys", "write-current-file",
    "write-macros-to-file", "write-modified-files", "write-named-file", "write-region", "yank", "yank-pop",
    "undo",
};

const std::vector<std::string> variable_names = {
    "allow-^S-and-^Q", "auto-indent", "c-mode", "case-independent-search", "files-should-end-with-newline",
    "internal-tabstop", "magic", "make-all-at-once", "over-write", "physical-tabstop", "right-margin",
    "show-match", "scroll-step", "text-fill", "use-temporary-buffers", "visible-bell", "write-files-on-make",
};

// Left out of the pool, for the run's sake: exit-mirl ends the editor,
// which only the controlled end of a sequence does; pause-mirl and
// suspend-mirl stop the process.  Nothing else leaves the directory or
// runs a program.
bool LeavesTheRun(const std::string& name)
{
    return name == "exit-mirl" || name == "pause-mirl" || name == "suspend-mirl";
}

// Commands that name a file or a buffer, or visit one: left out of the
// sequences that undo everything, which compare the one buffer they
// began with.
bool TouchesFilesOrBuffers(const std::string& name)
{
    static const std::vector<std::string> names = {
        "append-region", "find-file", "find-file-in-other-window", "find-tag", "insert-file", "kill-buffer",
        "list-buffers", "read-file", "read-macros-from-file", "select-buffer", "source", "visit-file",
        "write-current-file", "write-macros-to-file", "write-modified-files", "write-named-file", "write-region",
        "apropos", "describe-command",
    };
    for (const std::string& n : names)
        if (n == name)
            return true;
    return false;
}

// What a rebinding may never take: the keys the run's own machinery
// types (C-G and C-X ) to close, ESC C-L to redraw, C-X C-W to write,
// C-X C-C to end), the prefixes and the count, ESC X and ESC [ (the
// arrows and the paste markers).
bool KeyMayBeRebound(int prefix, int key)
{
    if (key == '/' || key == (Ctrl('/') & 0x7f))
        return false;
    if (prefix == 0)  // C-_ too: the undo-everything end types it
        return key != ctrl_g && key != ctrl_x && key != esc && key != Ctrl('U') && key != Ctrl('_');
    if (prefix == esc)
        return key != Ctrl('L') && key != 'x' && key != 'X' && key != '[' && key != '-' && !(key >= '0' && key <= '9');
    return key != Ctrl('C') && key != Ctrl('W') && key != ')' && key != 'U' && key != 'u';
}

// A key (with its prefix, when it has one) for describe-key and the
// binding commands.
std::string KeyToName(Random& random, bool for_binding)
{
    for (;;) {
        int prefix = 0;
        int kind = random.Pick(0, 99);
        if (kind < 30)
            prefix = esc;
        else if (kind < 55)
            prefix = ctrl_x;
        int key = random.Chance(50) ? random.Pick(0, 31) : random.Pick(32, 127);
        if (key == '/')
            continue;
        if (for_binding && !KeyMayBeRebound(prefix, key))
            continue;
        if (prefix == 0 && (key == esc || key == ctrl_x))
            continue;
        if (prefix == ctrl_x && key == Ctrl('C'))
            continue;  // described or bound, C-X C-C is what only the end types
        std::string keys;
        if (prefix != 0)
            keys += char(prefix);
        keys += char(key);
        return keys;
    }
}

// Commands a key may be bound to: none of those that leave the run, and
// none that would make the keys after it read as a prefix or as a name
// (a name typed by accident can be any command).
bool MayBeBoundTo(const std::string& name)
{
    return !LeavesTheRun(name) && name != "Prefix-1" && name != "Prefix-2" && name != "execute-extended-command" &&
           name != "bind-to-key" && name != "bind-macro-to-key";
}

size_t CommonPrefix(const std::string& a, const std::string& b)
{
    size_t n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        n++;
    return n;
}

// The name `name` of `table` as a person types it after a name prompt:
// in full, as its shortest unique abbreviation, completed with SPACE or
// ESC after a prefix (then the rest of it), listed with '?' on the way,
// or started again with C-U.  The result always chooses `name`.
std::string TypedName(Random& random, const std::vector<std::string>& table, const std::string& name)
{
    int kind = random.Pick(0, 99);
    if (kind < 35)
        return name + (random.Chance(85) ? ret : lfd);
    if (kind < 50) {
        // The shortest prefix that only this name begins with, or that
        // is the name itself and is then chosen at once.
        for (size_t length = 1; length <= name.size(); length++) {
            std::string prefix = name.substr(0, length);
            int matches = 0;
            for (const std::string& n : table)
                matches += n.compare(0, length, prefix) == 0;
            if (matches == 1 || prefix == name)
                return prefix + ret;
        }
    }
    if (kind < 80) {
        // A prefix, then completion: it stops at what all the names
        // beginning with the prefix share, or chooses a name it settles.
        size_t length = size_t(random.Pick(1, int(name.size())));
        std::string typed = name.substr(0, length);
        char key = random.Chance(60) ? ' ' : esc;
        int matches = 0;
        bool exact = false;
        std::string common;
        for (const std::string& n : table) {
            if (n.compare(0, length, typed) != 0)
                continue;
            common = matches++ == 0 ? n : common.substr(0, CommonPrefix(common, n));
            exact = exact || n == typed;
        }
        // Chosen at once (the common part when one name).  ESC chooses
        // too, but a unit never ends in ESC, so SPACE does it here.
        if (matches == 1 || exact)
            return typed + ' ';
        std::string rest = name.substr(common.size());
        return typed + key + rest + ret;
    }
    if (kind < 90) {
        size_t length = size_t(random.Pick(0, int(name.size())));
        return name.substr(0, length) + '?' + name.substr(length) + ret;
    }
    return Word(random) + Ctrl('U') + name + ret;
}

// A name prompt left with nothing chosen: a name of no entry (RETURN
// rings the bell and keeps reading), a TAB in it, or C-G at once.
std::string NoName(Random& random)
{
    switch (random.Pick(0, 3)) {
    case 0: return std::string("zq") + Word(random) + ret + ctrl_g;
    case 1: return std::string("s\t") + ret + ctrl_g;
    case 2: return std::string(1, ctrl_g);
    default: return std::string("zz") + ' ' + '?' + ctrl_g;
    }
}

// Values for `set`: the switches' words, a sign, blanks, digits at and
// past the 16 bits of a variable, words that are no number, nothing.
std::string VariableValue(Random& random)
{
    static const std::vector<std::string> values = {
        "on", "off", "On", "0", "1", "-1", "2", "3", "8", "40", "72", "100", "-5", "  +7", "32767", "32768",
        "-32768", "-32769", "65536", "99999999999", "abc", "12abc", "-", "",
    };
    return OneOf(random, values);
}

// Names a sequence gives its macros: short ones, the keyboard macro's
// own (refused), one near the prompt's room.
std::string MacroName(Random& random)
{
    static const std::vector<std::string> names = {"m1", "m2", "mac", "keyboard-macro", "x",
                                                   std::string(120, 'n')};
    return OneOf(random, names);
}

const std::vector<std::string> command_file_names = {"cmds1", "cmds2"};
const char* const macro_file_name = "macros.mac";
const char* const written_macros_name = "written.mac";

std::string Command(Random& random, bool counted = false);

// What a command run by name reads after its name, in the form its
// questions take it.
std::string NamedCommandAnswers(Random& random, const std::string& name)
{
    if (name == "set") {
        std::string variable;
        do
            variable = OneOf(random, variable_names);
        // The undo-everything end compares what C-X C-W writes: a final
        // line end turned off there is no change to the text.
        while (making.undo_all &&
               (variable == "use-temporary-buffers" || variable == "files-should-end-with-newline"));
        return TypedName(random, variable_names, variable) + VariableValue(random) + ret;
    }
    if (name == "print")
        return TypedName(random, variable_names, OneOf(random, variable_names));
    if (name == "describe-key") {
        // ReadRawChar: a prefix and its key, or one key; the C-G after
        // it rings the bell at the command loop.
        return KeyToName(random, false) + ctrl_g;
    }
    if (name == "describe-command")
        return random.Chance(85) ? TypedName(random, command_names, OneOf(random, command_names)) : NoName(random);
    if (name == "apropos") {
        static const std::vector<std::string> words = {"window", "buffer", "macro", "e", "-", "zzz", "keyboard"};
        return Answer(random, OneOf(random, words));
    }
    if (name == "bind-to-key" || name == "bind-macro-to-key") {
        std::string chosen;
        if (name == "bind-to-key") {
            do
                chosen = OneOf(random, command_names);
            while (!MayBeBoundTo(chosen));
            chosen = TypedName(random, command_names, chosen);
        } else {
            chosen = MacroName(random) + ret;
        }
        // When the name chose nothing, the key goes into the name and C-G
        // ends the question; when it chose, C-G only rings the bell.
        return chosen + KeyToName(random, true) + ctrl_g;
    }
    if (name == "execute-macro")
        return MacroName(random) + ret + ctrl_g;
    if (name == "name-keyboard-macro")
        return Answer(random, MacroName(random));
    if (name == "write-macros-to-file")
        return Answer(random, random.Chance(70) ? written_macros_name : OneOf(random, FileNames()));
    if (name == "read-macros-from-file") {
        static const std::vector<std::string> names = {macro_file_name, written_macros_name, "short.txt",
                                                       "empty.txt", "ctrl.txt", "none.mac"};
        return Answer(random, OneOf(random, names));
    }
    if (name == "source") {
        if (random.Chance(75))
            return Answer(random, OneOf(random, command_file_names));
        static const std::vector<std::string> names = {"short.txt", "empty.txt", "dos.txt", "none", "tags"};
        return Answer(random, OneOf(random, names));
    }
    if (name == "find-tag")
        return Answer(random, OneOf(random, tag_names));
    if (name == "search-forward" || name == "search-reverse")
        return Answer(random, Word(random));
    if (name == "query-replace-search" || name == "replace-search") {
        std::string keys = Answer(random, Word(random)) + Answer(random, Word(random));
        if (name == "query-replace-search")
            for (int i = random.Pick(0, 3); i > 0; i--)
                keys += OneOf(random, query_keys);
        return keys;
    }
    if (name == "find-file" || name == "find-file-in-other-window" || name == "visit-file" ||
        name == "insert-file" || name == "read-file" || name == "write-named-file" || name == "write-region" ||
        name == "append-region")
        return Answer(random, OneOf(random, FileNames()));
    if (name == "select-buffer" || name == "kill-buffer")
        return Answer(random, OneOf(random, buffer_names));
    if (name == "set-quote-characters") {
        static const std::vector<std::string> sets = {"\"'", "'", "", "\"'`<>()[]{}", "abcdefghijklmn"};
        return Answer(random, OneOf(random, sets));
    }
    if (name == "char-to-octal-insert" || name == "quote-char") {
        char key = QuotedKey(random);
        return std::string(1, key) + ctrl_g;  // the key is read whatever it is; C-G only rings
    }
    // The prefixes and the count run by name read the key of a command
    // at once: one that reads nothing more follows, so no paste or unit
    // after it is taken as that key.
    if (name == "Prefix-1")
        return std::string(1, OneOf(random, std::string{'f', 'b', '<', '>', 'c', 'u', 'l', Ctrl('F')}));
    if (name == "Prefix-2")
        return std::string(1, OneOf(random, std::string{'1', '2', 'N', 'O', '^', Ctrl('O')}));
    if (name == "four-times")
        return std::string(1, OneOf(random, cheap_keys));
    if (name == "i-search-forward" || name == "i-search-reverse")
        return Word(random) + (random.Chance(50) ? std::string{esc, ctrl_g} : std::string(1, ctrl_g));
    return "";
}

std::string last_named;  // the command NamedCommand chose last

// ESC X and a command with all it reads.
std::string NamedCommand(Random& random)
{
    std::string keys = std::string(1, esc) + 'x';
    if (random.Chance(6))
        return keys + NoName(random);
    std::string name;
    do
        name = OneOf(random, command_names);
    while (LeavesTheRun(name) || (making.undo_all && TouchesFilesOrBuffers(name)));
    keys += TypedName(random, command_names, name);
    last_named = name;
    if (name == "execute-extended-command")  // a name for the inner prompt too
        return keys + NamedCommand(random).substr(2);
    return keys + NamedCommandAnswers(random, name);
}

// A bracketed paste, as a terminal sends one: random text, bytes from
// 128 up, control bytes, a line far longer than a line may be, several
// lines.  Never "/", so no pasted name leaves the directory; never the
// end marker inside (no ESC), nor C-X: were a paste ever taken as keys,
// it could not leave the editor.
std::string PasteBody(Random& random)
{
    std::string body;
    int kind = random.Pick(0, 99);
    int length = kind < 60 ? random.Pick(1, 12) : kind < 90 ? random.Pick(13, 200) : random.Pick(500, 1100);
    for (int i = 0; i < length; i++) {
        int what = random.Pick(0, 99);
        char c;
        if (what < 60)
            c = OneOf(random, text_characters);
        else if (what < 72)
            c = random.Chance(50) ? '\r' : '\n';
        else if (what < 84)
            c = char(random.Pick(128, 255));
        else
            c = char(random.Pick(0, 31));
        if (c == '/' || c == esc || c == ctrl_x)
            c = 'p';
        body += c;
    }
    return body;
}

const char* const paste_start = "\x1b[200~";
const char* const paste_end = "\x1b[201~";

std::string Paste(Random& random)
{
    // A paste typed with no end is ended by a pause the editor times
    // itself, which no idle report tells: the keys after it would race
    // the clock.  Pastes with no end come in the files of the inputs
    // area instead, where the end of the keys ends them.
    return paste_start + PasteBody(random) + paste_end;
}

// A paste right where one key is read: after a prefix, C-Q, the key
// questions of describe-key and bind-to-key, a query-replace question.
std::string PasteAfterKey(Random& random)
{
    static const std::vector<std::string> befores = {
        std::string(1, esc), std::string(1, ctrl_x), std::string(1, Ctrl('Q')), std::string(1, Ctrl('U')),
        std::string{ctrl_x, 'S', Ctrl('Q')}, std::string{ctrl_x, Ctrl('D')},
        std::string{esc, 'x'} + "bind-to-key\rforward-char\r", std::string{esc, 'x'} + "char-to-octal-insert\r",
        std::string{esc, 'q', 'e', ret, 'E', ret},
    };
    return OneOf(random, befores) + Paste(random);
}

// A query-replace over a character most texts hold, entering a
// recursive edit at its first match: the units after it change the
// text inside, and C-X C-C at the end of the run goes back to it.
std::string RecursiveEdit(Random& random)
{
    static const std::vector<std::string> patterns = {"e", " ", "o", "a", "n"};
    std::string keys = std::string(1, esc) + (random.Chance(50) ? 'q' : 'Q');
    keys += OneOf(random, patterns) + ret + Word(random) + ret;
    if (random.Chance(40))
        keys += ' ';
    return keys + 'r';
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
    if (making.undo_all) {
        // Nothing that reads, writes or visits a file or another buffer.
        static const std::string keys_of_one_buffer = {
            Ctrl('B'), Ctrl('D'), Ctrl('L'), Ctrl('O'), Ctrl('U'), Ctrl('X'), Ctrl('Z'), '1', '2',
            'C', 'D', 'E', 'N', 'O', 'P', 'R', 'S', '^', '(', ')', 'U',
        };
        if (kind < 10)
            return keys + OneOf(random, prefix2_unbound);
        // Saving the buffer to its own file: undoing past a save must
        // give back the text as read too.
        if (kind < 14)
            return keys + Ctrl('S') + Answer(random, "new.txt");
        return keys + OneOf(random, keys_of_one_buffer);
    }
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
    if (key == 'T' && random.Chance(80))
        keys += Answer(random, OneOf(random, tag_names));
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
    if (!counted) {
        int extra = random.Pick(0, 99);
        if (extra < 9)
            return NamedCommand(random);
        if (extra < 12 && making.ansi)
            return Paste(random);
        if (extra < 13 && making.ansi)
            return PasteAfterKey(random);
        if (extra < 14)
            return RecursiveEdit(random);
    }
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
    if (making.undo_all)
        return {any_file()};
    if (kind < 20)
        return {any_file(), any_file()};
    if (kind < 24)
        return {"-t", OneOf(random, tag_names)};
    return {any_file()};
}

// The tags file of the run: definitions of the old kind and of today's
// ctags in the fixtures, and the lines a tags file gets wrong.
std::string TagsFile()
{
    return "alpha\tshort.txt\t/^alpha$/\n"
           "beta\tshort.txt\t?beta?\n"
           "gamma\tshort.txt\t/^gamma delta$/;\"\tv\n"
           "f\tbrackets.c\t/^int f(int a)$/;\"\tf\ttyperef:int\n"
           "line\tmany.txt\t/line 1[0-9]*$/\n"
           "missing\tnone.txt\t/x/\n"
           "nopat\tshort.txt\tnothing\n"
           "deep\tlong.txt\t/quick.*fox/\n"
           "longname\t" + std::string(60, 'f') + ".txt\t/x/\n"
           "num\tshort.txt\t12;\"\tv\n"
           "tabs\ttabs.txt\t/two\tthree/\n"
           "al\tthree.txt\t/^" + std::string(120, 'p') + "$/\n"
           "alpha\tthree.txt\t/two/\n";
}

// A command file: lines as typed after ESC X, ended by RETURN or LINE
// FEED or CR LF.  `may_source` lets it run the other file (never
// itself).
std::string CommandFile(Random& random, bool may_source)
{
    std::string text;
    for (int i = random.Pick(1, 6); i > 0; i--) {
        std::string line;
        do
            line = NamedCommand(random).substr(2);
        while (!may_source && (last_named == "source" || last_named == "execute-extended-command"));
        if (random.Chance(20))
            line += '\n';  // an empty line after it
        text += line;
        if (random.Chance(15))
            text += "\r\n";
    }
    if (random.Chance(15))
        text += "set";  // a last name with no line end
    return text;
}

void PutLittleEndian(std::string& out, size_t value)
{
    out += char(value & 0xff);
    out += char((value >> 8) & 0xff);
}

// A macro file of a few records, as write-macros-to-file writes them.
std::string MacroFile(Random& random)
{
    std::string file;
    static const std::vector<std::string> names = {"m1", "m2", "mac", "filed"};
    for (int i = random.Pick(1, 3); i > 0; i--) {
        std::string body;
        for (int n = random.Pick(1, 4); n > 0; n--)
            body += Command(random, true);
        std::string name = OneOf(random, names);
        PutLittleEndian(file, body.size());
        PutLittleEndian(file, name.size() + 1);
        file += name + '\0' + body;
    }
    return file;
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

const std::vector<std::string>& PoolCommandNames()
{
    return command_names;
}

const std::vector<std::string>& PoolVariableNames()
{
    return variable_names;
}

namespace {

// A sequence on a terminal chosen at random, and what is made for it
// set from that terminal.
Sequence StartSequence(Random& random, long index)
{
    Sequence s;
    s.index = index;
    s.terminal = OneOf(random, Terminals());
    making = Making{};
    making.ansi = s.terminal.type.rfind("h19", 0) != 0;
    making.utf8 = !s.terminal.lang.empty();
    return s;
}

}  // namespace

Sequence MakeSequence(uint64_t seed, long index)
{
    Random random(Mix(seed) ^ Mix(uint64_t(index) + 0x5851f42d4c957f2dULL));
    Sequence s = StartSequence(random, index);
    making.undo_all = random.Chance(25);
    s.undo_all = making.undo_all;
    s.args = Arguments(random);
    if (!making.undo_all) {
        s.files.push_back({"tags", TagsFile()});
        s.files.push_back({command_file_names[0], CommandFile(random, true)});
        s.files.push_back({command_file_names[1], CommandFile(random, false)});
        s.files.push_back({macro_file_name, MacroFile(random)});
    }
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
        // A new size at a moment the editor is idle, whatever it was
        // doing: the smallest it takes, one it does not take and back.
        if (making.ansi && random.Chance(15)) {
            static const std::vector<std::string> sizes = {"20x3", "40x10", "80x25", "132x50", "30x6", "25x4"};
            if (random.Chance(30))
                s.units.push_back({UnitResize, random.Chance(50) ? "19x3" : "20x2"});
            s.units.push_back({UnitResize, OneOf(random, sizes)});
        }
    }
    if (s.units.back().kind != UnitCheck)
        s.units.push_back({UnitCheck, ""});
    if (random.Chance(25)) {
        // Keys typed ahead behind C-X C-C, which the leaving editor must
        // neither run nor be stopped by, those a terminal turns into
        // signals among them.
        const std::string signal_keys = {Ctrl('\\'), Ctrl('C'), Ctrl('Z'), Ctrl('S'), Ctrl('Q')};
        for (int n = random.Pick(1, 20); n > 0; n--) {
            int kind = random.Pick(0, 9);
            s.exit_typeahead += kind < 2   ? OneOf(random, signal_keys)
                                : kind < 6 ? OneOf(random, main_keys)
                                           : OneOf(random, text_characters);
        }
    }
    return s;
}

// The inputs area: files from outside, mutated from the ones the key
// sequences write (command files, macro files, a tags file), each read
// by the command that takes it, then used: the macros replayed, bound,
// written and read back, the tags looked up.
namespace {

// A file's bytes changed the ways files from outside are: bits flipped,
// cut short, a piece doubled or dropped, bytes of any value put in, a
// line far too long, line ends of another system.
std::string Mutate(Random& random, std::string text)
{
    for (int n = random.Pick(1, 4); n > 0; n--) {
        size_t at = text.empty() ? 0 : size_t(random.Pick(0, int(text.size()) - 1));
        switch (random.Pick(0, 8)) {
        case 0:
            if (!text.empty())
                text[at] = char(text[at] ^ (1 << random.Pick(0, 7)));
            break;
        case 1:
            text.resize(at);
            break;
        case 2: {
            size_t length = size_t(random.Pick(1, 40));
            text.insert(at, text.substr(at, length));
            break;
        }
        case 3:
            text.erase(at, size_t(random.Pick(1, 20)));
            break;
        case 4:
            for (int i = random.Pick(1, 8); i > 0; i--)
                text.insert(text.begin() + long(std::min(at, text.size())), char(random.Pick(0, 255)));
            break;
        case 5:
            text.insert(std::min(at, text.size()), std::string(size_t(random.Pick(500, 1200)), 'w'));
            break;
        case 6: {
            std::string out;
            bool crlf = random.Chance(50);
            for (char c : text)
                out += c == '\n' ? (crlf ? std::string("\r\n") : std::string("\r")) : std::string(1, c);
            text = out;
            break;
        }
        case 7:
            text.insert(std::min(at, text.size()), std::string(1, random.Chance(50) ? '\t' : '\n'));
            break;
        default:
            if (!text.empty())
                text[at] = OneOf(random, std::string("\\[]*^$.?()|\0\t\r\x1a\x80\xff", 17));
            break;
        }
    }
    return text;
}

// What no file from outside may hold here, for the run's sake (see the
// top): a "/" (a name that leaves the directory), a way to C-X C-C
// (C-C, or a byte that masks to it), the names that end or stop the
// editor.
std::string MadeSafe(std::string text, bool keys)
{
    for (char& c : text) {
        unsigned char b = static_cast<unsigned char>(c);
        if ((b & 0x7f) == '/')
            c = 'q';
        if (keys && (b & 0x7f) == 3)
            c = 'c';
    }
    // A name completed after a blank ("e" SPACE "xit-mirl") never shows
    // its first letters together, so the middles of the three are taken.
    for (const char* word : {"exi", "pau", "sus", "xit", "aus", "spe"}) {
        for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1))
            text[at + 1] = 'q';
    }
    return text;
}

// A macro file as written, then changed: records of any length, names
// of any length, sizes that promise more than the file holds.
std::string MacroFileFromOutside(Random& random)
{
    std::string file = MacroFile(random);
    int kind = random.Pick(0, 99);
    if (kind < 8) {
        // A body holding a paste that never ends: the end of the body
        // ends it.
        std::string body = "ab\x1b[200~cd\x18\x13" + Word(random);
        PutLittleEndian(file, body.size());
        PutLittleEndian(file, 3);
        file += std::string("m9\0", 3) + body;
    } else if (kind < 15) {
        // A size past the end of the file.
        std::string body = "abc";
        PutLittleEndian(file, random.Chance(50) ? 0xffff : 400);
        PutLittleEndian(file, 3);
        file += std::string("m9\0", 3) + body;
    } else if (kind < 30) {
        // A name of its own length, at and past the name reader's room.
        size_t length = size_t(random.Chance(50) ? random.Pick(0, 140) : random.Pick(0, 2000));
        std::string name(length, 'n');
        PutLittleEndian(file, 2);
        PutLittleEndian(file, random.Chance(80) ? length + 1 : length);
        file += name + '\0' + "ab";
    } else if (kind < 40) {
        PutLittleEndian(file, 0);
        PutLittleEndian(file, 0);
    }
    if (random.Chance(60))
        file = Mutate(random, file);
    return MadeSafe(file, true);
}

std::string TagsFileFromOutside(Random& random)
{
    std::string file = TagsFile();
    if (random.Chance(30)) {
        // Lines a tags file gets wrong: no fields, one tab, odd patterns.
        static const std::vector<std::string> lines = {
            "alpha\n", "alpha\tshort.txt\n", "alpha\t\t/x/\n", "\tshort.txt\t/alpha/\n",
            "beta\tshort.txt\t/\\(beta/\n", "beta\tshort.txt\t/beta\\/\n", "gamma\tshort.txt\t/[g/\n",
            "gamma\tshort.txt\t//\n", "gamma\tshort.txt\t/\n", "delta\tshort.txt\t/*\\|*\\|**/\n",
            "a b\tshort.txt\t/a/\n", "f\tbrackets.c\t?^int f(int a)$?;\"\tf\r\n",
            "line\tmany.txt\t/" + std::string(300, '.') + "/\n",
        };
        file = OneOf(random, lines) + file;
    }
    if (random.Chance(70))
        file = Mutate(random, file);
    return MadeSafe(file, false);
}

// The names a tags file's lines begin with, for find-tag to ask about.
std::vector<std::string> TagNamesIn(const std::string& file)
{
    std::vector<std::string> names;
    size_t at = 0;
    while (at < file.size() && names.size() < 30) {
        size_t end = file.find('\n', at);
        if (end == std::string::npos)
            end = file.size();
        std::string name = file.substr(at, std::min(file.find('\t', at), end) - at);
        bool plain = !name.empty() && name.size() < 60;
        for (char c : name)
            plain = plain && c >= 32 && c < 127 && c != '/';
        if (plain)
            names.push_back(name);
        at = end + 1;
    }
    if (names.empty())
        names.push_back("alpha");
    return names;
}

std::string Named(const std::string& command, const std::string& answer)
{
    return std::string(1, esc) + 'x' + command + ret + answer + ret;
}

}  // namespace

Sequence MakeInputSequence(uint64_t seed, long index)
{
    Random random(Mix(seed + 0x9e37) ^ Mix(uint64_t(index) + 0x2545f4914f6cdd1dULL));
    Sequence s = StartSequence(random, index);
    s.args = random.Chance(50) ? std::vector<std::string>{"short.txt"} : std::vector<std::string>{};
    auto add = [&](const std::string& keys) { s.units.push_back({UnitKeys, keys}); };
    auto some_commands = [&]() {
        for (int n = random.Pick(0, 3); n > 0; n--)
            add(Command(random));
    };
    int kind = random.Pick(0, 2);
    if (kind == 0) {
        // Command files: made as the key sequences make them, then changed.
        std::string first = MadeSafe(Mutate(random, CommandFile(random, true)), false);
        if (random.Chance(10))
            first += "self-insert\r\x1b[200~pasted" + Word(random);  // a paste the file's end must end
        std::string second = MadeSafe(random.Chance(50) ? Mutate(random, CommandFile(random, false))
                                                        : CommandFile(random, false),
                                      false);
        // The first may run the second; neither may run itself.
        for (size_t at = second.find("so"); at != std::string::npos; at = second.find("so", at + 1))
            second[at + 1] = 'q';
        s.files = {{"tags", TagsFile()}, {command_file_names[0], first}, {command_file_names[1], second}};
        for (int n = random.Pick(1, 3); n > 0; n--) {
            add(Named("source", OneOf(random, command_file_names)));
            some_commands();
            s.units.push_back({UnitCheck, ""});
        }
    } else if (kind == 1) {
        s.files = {{macro_file_name, MacroFileFromOutside(random)}};
        add(Named("read-macros-from-file", macro_file_name));
        s.units.push_back({UnitCheck, ""});
        static const std::vector<std::string> names = {"m1", "m2", "mac", "filed", "m9", "n", "nn", "keyboard-macro"};
        for (int n = random.Pick(1, 4); n > 0; n--) {
            int what = random.Pick(0, 9);
            std::string name = OneOf(random, names);
            if (what < 4)
                add(std::string(1, esc) + 'x' + "execute-macro" + ret + name + (random.Chance(50) ? ' ' : ret) +
                    ctrl_g);
            else if (what < 6)
                add(std::string(1, esc) + 'x' + "bind-macro-to-key" + ret + name + ret + Ctrl('T') + ctrl_g +
                    Ctrl('T'));
            else if (what < 8)
                add(Named("write-macros-to-file", written_macros_name) + Named("read-macros-from-file",
                                                                               written_macros_name));
            else
                add(std::string(1, esc) + 'x' + "apropos" + ret + (random.Chance(50) ? "m" : "") + ret);
            some_commands();
            s.units.push_back({UnitCheck, ""});
        }
    } else {
        std::string tags = TagsFileFromOutside(random);
        s.files = {{"tags", tags}};
        std::vector<std::string> names = TagNamesIn(tags);
        if (random.Chance(20))
            s.args = {"-t", OneOf(random, names)};
        for (int n = random.Pick(1, 4); n > 0; n--) {
            add(std::string{ctrl_x, 'T'} + OneOf(random, names) + ret);
            some_commands();
            s.units.push_back({UnitCheck, ""});
        }
    }
    return s;
}
