// tests/runner/ansi_model.cpp
// The ECMA-48 terminal as the editor's ANSI driver relies on it: cursor
// addressing and relative motion bounded by the scrolling region, line
// insertion and deletion inside the region, character insertion and
// deletion, clearing, and reverse video per cell.  Bytes may arrive in
// any pieces: an escape sequence cut between two reads is kept in
// `pending` until it is whole.
#include "tests/runner/ansi_model.h"

#include <algorithm>

#include "tests/runner/h19_model.h"

namespace {

constexpr char escape = 0x1b;

void Fault(AnsiScreen& s, const std::string& what)
{
    if (s.fault.empty())
        s.fault = what + " at (" + std::to_string(s.row) + "," + std::to_string(s.column) + ")";
}

void BlankRow(AnsiScreen& s, int r, int from)
{
    for (int c = from; c < s.columns; c++) {
        s.text[r][c] = ' ';
        s.reverse[r][c] = ' ';
    }
}

// Rows at..last move up by one, row `at` going; last becomes blank.
void RemoveRow(AnsiScreen& s, int at, int last)
{
    for (int r = at; r < last; r++) {
        s.text[r] = s.text[r + 1];
        s.reverse[r] = s.reverse[r + 1];
    }
    BlankRow(s, last, 0);
}

// Rows at..last move down by one, row `last` going; `at` becomes blank.
void OpenRow(AnsiScreen& s, int at, int last)
{
    for (int r = last; r > at; r--) {
        s.text[r] = s.text[r - 1];
        s.reverse[r] = s.reverse[r - 1];
    }
    BlankRow(s, at, 0);
}

void Print(AnsiScreen& s, char ch)
{
    if (s.column >= s.columns) {
        Fault(s, "write past the last column");
        return;
    }
    s.text[s.row][s.column] = ch;
    s.reverse[s.row][s.column] = s.reverse_video ? '#' : ' ';
    s.column++;
}

// With a wrap pending the cursor stands on the last cell, which goes.
void DeleteCharacters(AnsiScreen& s, int count)
{
    std::string& text = s.text[s.row];
    std::string& reverse = s.reverse[s.row];
    if (s.column >= s.columns) {
        text.back() = ' ';
        reverse.back() = ' ';
        return;
    }
    for (int k = 0; k < count; k++) {
        text.erase(text.begin() + s.column);
        text.push_back(' ');
        reverse.erase(reverse.begin() + s.column);
        reverse.push_back(' ');
    }
}

void InsertBlanks(AnsiScreen& s, int count)
{
    std::string& text = s.text[s.row];
    std::string& reverse = s.reverse[s.row];
    for (int k = 0; k < count && s.column < s.columns; k++) {
        text.insert(text.begin() + s.column, ' ');
        text.pop_back();
        reverse.insert(reverse.begin() + s.column, ' ');
        reverse.pop_back();
    }
}

// A control sequence: ESC [, an optional '?', parameters separated by
// ';', then the final byte.  An absent parameter is -1.
struct Sequence {
    bool is_private = false;
    std::vector<int> parameters;
    char final = 0;
};

// Whether `pending` holds a whole sequence; a malformed one is a fault
// and ends there.
bool Complete(AnsiScreen& s, Sequence& sequence)
{
    const std::string& p = s.pending;
    if (p.size() < 2)
        return false;
    if (p[1] != '[') {
        Fault(s, "ESC without [");
        sequence.final = 0;
        return true;
    }
    size_t i = 2;
    if (i < p.size() && p[i] == '?') {
        sequence.is_private = true;
        i++;
    }
    int value = -1;
    for (; i < p.size(); i++) {
        char c = p[i];
        if (c >= '0' && c <= '9') {
            value = (value < 0 ? 0 : std::min(value, 100000) * 10) + (c - '0');
        } else if (c == ';') {
            sequence.parameters.push_back(value);
            value = -1;
        } else {
            sequence.parameters.push_back(value);
            sequence.final = c;
            return true;
        }
    }
    sequence.parameters.clear();
    sequence.is_private = false;
    return false;
}

void Control(AnsiScreen& s, const Sequence& q)
{
    const std::vector<int>& p = q.parameters;
    // A parameter's count: absent and zero both mean one.
    auto n = [&](size_t k) { return k < p.size() && p[k] > 0 ? p[k] : 1; };
    bool in_region = s.row >= s.top && s.row <= s.bottom;
    switch (q.final) {
    case 'H':
        s.row = std::min(n(0), s.rows) - 1;
        s.column = std::min(n(1), s.columns) - 1;
        break;
    case 'A':
        s.row = std::max(s.row - n(0), in_region ? s.top : 0);
        break;
    case 'B':
        s.row = std::min(s.row + n(0), in_region ? s.bottom : s.rows - 1);
        break;
    case 'C':
        s.column = std::min(s.column + n(0), s.columns - 1);
        break;
    case 'D':
        s.column = std::max(s.column - n(0), 0);
        break;
    case 'J':
        for (int r = 0; r < s.rows; r++)
            BlankRow(s, r, 0);
        break;
    case 'K':
        if (s.column < s.columns)
            BlankRow(s, s.row, s.column);
        break;
    case 'L':
        if (in_region)
            for (int k = 0; k < std::min(n(0), s.rows); k++)
                OpenRow(s, s.row, s.bottom);
        s.column = 0;
        break;
    case 'M':
        if (in_region)
            for (int k = 0; k < std::min(n(0), s.rows); k++)
                RemoveRow(s, s.row, s.bottom);
        s.column = 0;
        break;
    case 'P':
        DeleteCharacters(s, std::min(n(0), s.columns));
        break;
    case '@':
        InsertBlanks(s, std::min(n(0), s.columns));
        break;
    case 'm':
        s.reverse_video = p[0] == 7;
        break;
    case 'r':
        s.top = p.size() > 0 && p[0] > 0 ? std::min(p[0], s.rows) - 1 : 0;
        s.bottom = p.size() > 1 && p[1] > 0 ? std::min(p[1], s.rows) - 1 : s.rows - 1;
        s.row = 0;
        s.column = 0;
        break;
    case 'h':
    case 'l':
        // The alternate screen and the like change nothing drawn; the
        // insertion mode would, and the driver never asks for it.
        if (q.final == 'h' && !q.is_private && p[0] == 4)
            Fault(s, "insert mode");
        break;
    default:
        Fault(s, std::string("unknown CSI ") + q.final);
        break;
    }
}

}  // namespace

void AnsiReset(AnsiScreen& s, int rows, int columns)
{
    s = AnsiScreen{};
    s.rows = rows;
    s.columns = columns;
    s.bottom = rows - 1;
    s.text.assign(size_t(rows), std::string(size_t(columns), ' '));
    s.reverse.assign(size_t(rows), std::string(size_t(columns), ' '));
}

void AnsiFeed(AnsiScreen& s, std::string_view bytes)
{
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (!s.pending.empty()) {
            s.pending += ch;
            Sequence sequence;
            if (Complete(s, sequence)) {
                if (sequence.final != 0)
                    Control(s, sequence);
                s.pending.clear();
            }
            continue;
        }
        switch (b) {
        case 0:  // padding
            break;
        case '\a':
            s.bells++;
            break;
        case '\b':
            if (s.column > 0)
                s.column--;
            break;
        case '\r':
            s.column = 0;
            break;
        case '\n':
            // The driver moves by addresses; a line feed would scroll
            // the region at its bottom.
            Fault(s, "line feed");
            break;
        case escape:
            s.pending = ch;
            break;
        default:
            if (b < 32 || b >= 127)
                Fault(s, "control byte " + std::to_string(int(b)));
            else
                Print(s, ch);
            break;
        }
    }
}

std::string AnsiPicture(const AnsiScreen& s)
{
    return PictureOf(s.text, s.reverse, s.row, s.column);
}
