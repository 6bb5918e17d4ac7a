// tests/runner/key_script.cpp
// Reading key scripts and argument lists.  Anything not in the grammar
// is an error, never typed as it stands: a misspelt key name would
// otherwise become letters in the buffer and a baffling failure.
#include "tests/runner/key_script.h"

#include <cctype>

namespace {

// Both parsers walk their text through one Reader handed from helper to helper, so `at` is where
// the next helper takes over. It borrows the text by reference, so the string must outlive it.
struct Reader {
    const std::string& text;
    size_t at = 0;
    int line = 1;
};

std::string Where(const Reader& r, const std::string& what)
{
    return "line " + std::to_string(r.line) + ": " + what;
}

// Skips blanks and comments; false at the end of the text.
bool SkipSpace(Reader& r, bool comments)
{
    while (r.at < r.text.size()) {
        char c = r.text[r.at];
        if (c == '\n') {
            r.line++;
            r.at++;
        } else if (std::isspace(static_cast<unsigned char>(c))) {
            r.at++;
        } else if (c == '#' && comments) {
            // Stops on the newline, not past it, so the next turn of the loop counts the line.
            while (r.at < r.text.size() && r.text[r.at] != '\n')
                r.at++;
        } else {
            return true;
        }
    }
    return false;
}

// A quoted string starting at r.at; its characters go to out.
std::string ReadQuoted(Reader& r, std::string& out)
{
    r.at++;  // the opening quote
    while (r.at < r.text.size()) {
        char c = r.text[r.at++];
        if (c == '"')
            return "";
        // The newline is not added to r.line, so the error names the line where the string opened.
        if (c == '\n')
            return Where(r, "a string runs past the end of its line");
        if (c == '\\') {
            // A backslash as the very last character has nothing to escape and ends in the "not
            // closed" error.
            if (r.at >= r.text.size())
                break;
            char next = r.text[r.at++];
            if (next != '"' && next != '\\')
                return Where(r, std::string("unknown escape \\") + next + " (only \\\" and \\\\)");
            c = next;
        }
        out += c;
    }
    return Where(r, "a string is not closed");
}

// Stops at a quote or '#' as well as a blank, so ESC"x" reads as a key and then a string.
std::string ReadWord(Reader& r)
{
    size_t start = r.at;
    while (r.at < r.text.size() && !std::isspace(static_cast<unsigned char>(r.text[r.at])) &&
           r.text[r.at] != '#' && r.text[r.at] != '"')
        r.at++;
    return r.text.substr(start, r.at - start);
}

// The byte a key name stands for, or -1.
int KeyByte(const std::string& word)
{
    static const struct {
        const char* name;
        int byte;
    } named[] = {
        {"ESC", 27}, {"RET", 13}, {"TAB", 9}, {"DEL", 127}, {"SPC", 32}, {"LFD", 10},
    };
    for (const auto& n : named)
        if (word == n.name)
            return n.byte;
    if (word.size() == 3 && word[0] == 'C' && word[1] == '-') {
        // Folding case first lets C-k and C-K both give 'K', 0x4b, whose low five bits are 0x0b.
        // '?' lies outside the masked range and needs its own answer.
        int c = std::toupper(static_cast<unsigned char>(word[2]));
        if (c == '?')
            return 127;
        if (c >= '@' && c <= '_')
            return c & 0x1f;
    }
    if (word == "C-SPC")
        return 0;
    // Zero cannot mean failure, since C-@ and C-SPC are byte 0; callers test for b >= 0.
    return -1;
}

}  // namespace

std::string ParseKeyScript(const std::string& script, std::vector<KeyStep>& steps)
{
    steps.clear();
    Reader r{script};
    // Adds to the last step while that is a typing step, else opens a new one. Neighbouring keys
    // and strings so form one burst, and a WAIT between them makes two.
    auto typed = [&]() -> std::string& {
        if (steps.empty() || steps.back().kind != StepType)
            steps.push_back({StepType, ""});
        return steps.back().bytes;
    };
    while (SkipSpace(r, true)) {
        if (r.text[r.at] == '"') {
            std::string text;
            std::string error = ReadQuoted(r, text);
            if (!error.empty())
                return error;
            typed() += text;
            continue;
        }
        // Never empty here: blanks, comments and quotes are already dealt with, so the loop moves
        // on with each word.
        std::string word = ReadWord(r);
        if (word == "WAIT")
            steps.push_back({StepWait, ""});
        else if (word == "CLOSE")
            steps.push_back({StepClose, ""});
        else if (word == "SECOND")
            steps.push_back({StepSecond, ""});
        else if (word == "SCREEN")
            steps.push_back({StepScreen, ""});
        else if (int b = KeyByte(word); b >= 0)
            typed() += char(b);
        else
            return Where(r, "unknown key \"" + word + "\"");
    }
    return "";
}

std::string ParseWords(const std::string& text, std::vector<std::string>& words)
{
    words.clear();
    Reader r{text};
    // '#' is an ordinary character in an argument list, so comments are off.
    while (SkipSpace(r, false)) {
        std::string word;
        while (r.at < r.text.size() && !std::isspace(static_cast<unsigned char>(r.text[r.at]))) {
            // A quoted piece joins the word around it: "a name"x is the one word `a namex`, and ""
            // alone is an empty word.
            if (r.text[r.at] == '"') {
                std::string error = ReadQuoted(r, word);
                if (!error.empty())
                    return error;
            } else {
                word += r.text[r.at++];
            }
        }
        words.push_back(word);
    }
    return "";
}
