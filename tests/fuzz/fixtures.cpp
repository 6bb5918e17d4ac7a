// tests/fuzz/fixtures.cpp
// The fixtures are built here rather than kept as files, so that their
// odd bytes (NUL, CR, ^Z, 128..255) need no care from version control
// and each one's reason sits beside it.
#include "tests/fuzz/fixtures.h"

#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

const char* const fifo_name = "fifo";
const char* const directory_name = "subdir";
const char* const unreadable_name = "secret.txt";

namespace {

// Words, so that word motion and case commands find something, cut or
// repeated to exactly `length` characters.
std::string Words(size_t length)
{
    static const std::string pool = "the quick brown fox jumps over a lazy dog; ";
    std::string text;
    while (text.size() < length)
        text += pool;
    text.resize(length);
    return text;
}

std::string Lines(std::initializer_list<size_t> lengths)
{
    std::string text;
    for (size_t length : lengths)
        text += Words(length) + "\n";
    return text;
}

std::string ControlCharacters()
{
    std::string text = "controls:";
    for (int b = 1; b < 32; b++)
        if (b != '\n')
            text += char(b);
    text += "\x7f end\n";
    // A row of two-cell characters longer than any screen: the cell that
    // fills a row's last column is followed by one that does not fit.
    text += std::string(150, '\x01') + "\n";
    text += "high:";
    for (int b = 128; b < 256; b++)
        text += char(b);
    text += "\n";
    text += "a\tb\x1b" "c\x80" "d\xff" "e\x7f" "f\n";
    return text;
}

std::string ManyLines()
{
    std::string text;
    for (int i = 1; i <= 300; i++) {
        if (i % 17 == 0)
            text += "\n";
        else if (i % 23 == 0)
            text += Words(size_t(90 + i % 60)) + "\n";
        else
            text += "line " + std::to_string(i) + "\n";
    }
    return text;
}

std::string NulLines()
{
    using namespace std::string_literals;
    return "\0at the start\nin the\0middle\nat the end\0\n\0\0\0\n"s + Words(90) + '\0' + Words(45) + "\n";
}

std::string LongLine(size_t length)
{
    std::string text = Words(length);
    for (size_t i = 37; i < text.size(); i += 997)
        text[i] = '\t';
    text[length * 3 / 4] = '\0';
    return text;
}

}  // namespace

const std::vector<Fixture>& Fixtures()
{
    static const std::vector<Fixture> fixtures = {
        {"short.txt", "alpha\nbeta\ngamma delta\n\nepsilon zeta\n"},
        // Fewer lines than any window has rows, so a page forward or a
        // count of lines runs off its end.
        {"three.txt", "one\ntwo\nthree\n"},
        // Lines ending just before, at and after the edges of the screens
        // the fuzzer uses (20, 40, 80 and 132 columns), and far past them.
        {"long.txt", Lines({19, 20, 21, 39, 40, 41, 79, 80, 81, 131, 132, 133, 200, 5, 300})},
        {"tabs.txt", "\tone\n\t\ttwo\tthree\nx\ty\tz\n" + Words(78) + "\tend\n" + std::string(20, '\t') + "x\n"},
        {"ctrl.txt", ControlCharacters()},
        {"dos.txt", "one\r\ntwo words\r\nlone\rcr\r\n\r\nlast\r\n"},
        // Bytes after the ^Z that ends a DOS file.
        {"dosz.txt", "one\r\ntwo\r\n\x1a" "after the end\r\n"},
        {"empty.txt", ""},
        {"nonl.txt", "first\nno line end"},
        // The longest line the editor keeps is 510 characters; the third
        // line is one too long, within the first screen.
        {"near510.txt", Lines({509, 510, 511, 3})},
        {"many.txt", ManyLines()},
        // A NUL byte is dropped on the H19 and kept on every other terminal.
        {"nul.txt", std::string("be\0fore\nafter\n", 14)},
        // NULs at the start, in the middle and at the end of lines, and a
        // line of nothing else.
        {"nuls.txt", NulLines()},
        // A line of 100,000 characters, words and tabs, with one NUL far
        // along it, between short lines: past the H19's 511 everywhere.
        {"longline.txt", "short\n" + LongLine(100000) + "\nlast\n"},
        // Only a long line, with no line end.
        {"longnonl.txt", LongLine(20000)},
        // C text: visiting it turns c-mode on, so TAB and the braces
        // indent, and the brackets (some in strings) have partners to find.
        {"brackets.c", "int f(int a)\n{\n\tif (a) {\n\t\tputs(\"(}\");\n\t}\n\n\treturn (a + (1));\n}\n"
                       "\n\n   \t\nx = \"a\\nb\\012\";\n"},
        // UTF-8 text of each kind a character can be: letters beyond
        // ASCII with their capitals (for the case commands and folded
        // search), letters whose other case has another length, wide
        // CJK characters, emoji of four bytes, combining marks, and
        // bytes that make no character beside well-formed ones.
        {"accents.txt", "caf\xc3\xa9 na\xc3\xafve \xc3\x89LAN \xc3\xbc" "ber Stra\xc3\x9f" "e\n"
                        "\xc9\x90 \xe2\x84\xa6 \xe2\x84\xaa \xc4\xb1 \xc3\xbf\xc5\xb8\n"},
        {"cjk.txt", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e x\t\xe4\xb8\xad(\xe6\x96\x87)\n" +
                        [] {
                            std::string row;
                            for (int i = 0; i < 45; i++)
                                row += "\xe5\xad\x97";
                            return row;
                        }() + "\n"},
        {"emoji.txt", "\xf0\x9f\x98\x80 smile \xf0\x9f\x8e\x89{\xf0\x9d\x84\x9e}\n\xf0\x9f\x98\x80\xf0\x9f\x98\x80\n"},
        {"combining.txt", "e\xcc\x81 a\xcc\x88\xcc\x81 n\xcc\x83o\n\xcc\x81 alone at the start\n"},
        {"malformed-utf8.txt", "lone \x80 cont\n\xc3 lead \xc3\n\xc0\xaf overlong \xe0\x80\xaf\n"
                               "\xed\xa0\x80 surrogate \xf4\x90\x80\x80\n\xc3\xa9\xa9 after \xe6\x97"},
    };
    return fixtures;
}

std::string WriteFixtures(const std::string& directory)
{
    const fs::path dir = directory;
    for (const Fixture& f : Fixtures()) {
        std::ofstream out(dir / f.name, std::ios::binary | std::ios::trunc);
        out << f.contents;
        if (!out)
            return "cannot write " + (dir / f.name).string();
    }
    if (mkfifo((dir / fifo_name).c_str(), 0600) != 0)
        return "cannot make the FIFO";
    std::error_code error;
    fs::create_directory(dir / directory_name, error);
    if (error)
        return "cannot make " + std::string(directory_name);
    {
        std::ofstream out(dir / unreadable_name, std::ios::binary | std::ios::trunc);
        out << "nobody may read this\n";
    }
    // Without the right to read it (ignored when running as root).
    chmod((dir / unreadable_name).c_str(), 0);
    return "";
}

const std::vector<Terminal>& Terminals()
{
    static const std::vector<Terminal> terminals = {
        {"h19", 80, 25, ""},
        {"vt100", 80, 25, ""},
        {"vt100", 40, 10, ""},
        {"xterm", 132, 50, ""},
        {"vt100", 30, 6, ""},
        {"xterm", 20, 3, ""},  // the smallest screen the editor takes
        // UTF-8 text: typed characters read whole, and moved over,
        // searched and changed in case as characters.
        {"xterm", 80, 25, "C.UTF-8"},
        {"vt100", 40, 10, "C.UTF-8"},
    };
    return terminals;
}
