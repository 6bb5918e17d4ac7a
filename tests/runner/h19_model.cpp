// tests/runner/h19_model.cpp
// The H19 console as the editor's driver relies on it: VT52 cursor
// addressing, line and character insertion and deletion, reverse video
// per cell and a 25th line outside the scrolling area.  Where the real
// console's behaviour matters to the editor it is modelled exactly: the
// cursor wraps after the last column and a wrap or line feed on the 24th
// line scrolls rows 0..23, so a write the driver should have held back
// shows on the screen as the damage it would do.
#include "tests/runner/h19_model.h"

#include <cstdio>
#include <sstream>

namespace {

constexpr char escape = 0x1b;

int LastWindowRow(const H19Screen& s)
{
    return s.rows - 2;
}

int MessageRow(const H19Screen& s)
{
    return s.rows - 1;
}

void BlankRow(H19Screen& s, int r, int from = 0)
{
    for (int c = from; c < s.columns; c++) {
        s.text[r][c] = ' ';
        s.reverse[r][c] = ' ';
    }
}

// Rows first..last move up by one; last becomes blank.
void RowsUp(H19Screen& s, int first, int last)
{
    for (int r = first; r < last; r++) {
        s.text[r] = s.text[r + 1];
        s.reverse[r] = s.reverse[r + 1];
    }
    BlankRow(s, last);
}

// Rows first..last move down by one; first becomes blank.
void RowsDown(H19Screen& s, int first, int last)
{
    for (int r = last; r > first; r--) {
        s.text[r] = s.text[r - 1];
        s.reverse[r] = s.reverse[r - 1];
    }
    BlankRow(s, first);
}

void LineFeed(H19Screen& s)
{
    if (s.row < LastWindowRow(s))
        s.row++;
    else if (s.row == LastWindowRow(s))
        RowsUp(s, 0, LastWindowRow(s));
    // On the 25th line a line feed goes nowhere.
    if (s.return_on_line_feed)
        s.column = 0;
}

void PutCharacter(H19Screen& s, char c)
{
    std::string& text = s.text[s.row];
    std::string& reverse = s.reverse[s.row];
    if (s.insert_mode) {
        text.insert(text.begin() + s.column, c);
        text.pop_back();
        reverse.insert(reverse.begin() + s.column, s.reverse_video ? '#' : ' ');
        reverse.pop_back();
    } else {
        text[s.column] = c;
        reverse[s.column] = s.reverse_video ? '#' : ' ';
    }
    if (s.column + 1 < s.columns) {
        s.column++;
        return;
    }
    // The last column: the 25th line keeps the cursor there, any other
    // row wraps to the next, and the 24th scrolls.
    if (s.row == MessageRow(s))
        return;
    s.column = 0;
    LineFeed(s);
}

std::string Printable(std::string_view bytes)
{
    std::string out;
    for (unsigned char b : bytes) {
        if (b == escape) {
            out += "ESC ";
        } else if (b >= 33 && b < 127) {
            out += char(b);
            out += ' ';
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "%02X ", b);
            out += hex;
        }
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

void Odd(H19Screen& s, std::string_view bytes)
{
    // A runaway stream must not eat the memory of the runner.
    if (s.oddities.size() < 100)
        s.oddities.push_back(Printable(bytes));
}

void SetMode(H19Screen& s, char which, bool on)
{
    switch (which) {
    case '1':
        s.line25_enabled = on;
        if (!on && s.row == MessageRow(s))
            s.row = LastWindowRow(s);
        break;
    case '8':
        s.line_feed_on_return = on;
        break;
    case '9':
        s.return_on_line_feed = on;
        break;
    default:
        // Cursor shape, keypad and the like change nothing a case sees.
        break;
    }
}

// ESC Y with its two address bytes: a row outside the screen leaves the
// row alone and a column past the edge goes to the last one, as the
// console does.
void Address(H19Screen& s, unsigned char r, unsigned char c)
{
    int row = int(r) - 32;
    int column = int(c) - 32;
    bool row_ok = row >= 0 && (row <= LastWindowRow(s) || (row == MessageRow(s) && s.line25_enabled));
    if (row_ok)
        s.row = row;
    if (column >= 0)
        s.column = column < s.columns ? column : s.columns - 1;
}

// The sequence in `pending` is complete when this returns true.
bool Escape(H19Screen& s)
{
    const std::string& p = s.pending;
    if (p.size() < 2)
        return false;
    char op = p[1];
    switch (op) {
    case 'Y':
        if (p.size() < 4)
            return false;
        // An address byte of DEL or above is no address at all: the
        // console's treatment of it is not known, so it is not guessed.
        if (static_cast<unsigned char>(p[2]) >= 127 || static_cast<unsigned char>(p[3]) >= 127)
            Odd(s, p);
        Address(s, static_cast<unsigned char>(p[2]), static_cast<unsigned char>(p[3]));
        return true;
    case 'x':
    case 'y':
        if (p.size() < 3)
            return false;
        SetMode(s, p[2], op == 'x');
        return true;
    case 'H':
        s.row = 0;
        s.column = 0;
        return true;
    case 'A':
        // The 25th line is left upwards to the 24th, as ESC B enters it.
        if (s.row > 0)
            s.row--;
        return true;
    case 'B':
        // From the 24th line the cursor reaches the 25th once it is on.
        if (s.row < LastWindowRow(s) || (s.row == LastWindowRow(s) && s.line25_enabled))
            s.row++;
        return true;
    case 'C':
        if (s.column + 1 < s.columns)
            s.column++;
        return true;
    case 'D':
        if (s.column > 0)
            s.column--;
        return true;
    case 'E':
        for (int r = 0; r < s.rows; r++)
            BlankRow(s, r);
        s.row = 0;
        s.column = 0;
        return true;
    case 'J':
        BlankRow(s, s.row, s.column);
        if (s.row != MessageRow(s))
            for (int r = s.row + 1; r <= LastWindowRow(s); r++)
                BlankRow(s, r);
        return true;
    case 'K':
        BlankRow(s, s.row, s.column);
        return true;
    case 'l':
        BlankRow(s, s.row);
        return true;
    case 'L':
        if (s.row == MessageRow(s))
            BlankRow(s, s.row);
        else
            RowsDown(s, s.row, LastWindowRow(s));
        s.column = 0;
        return true;
    case 'M':
        if (s.row == MessageRow(s))
            BlankRow(s, s.row);
        else
            RowsUp(s, s.row, LastWindowRow(s));
        s.column = 0;
        return true;
    case 'N': {
        std::string& text = s.text[s.row];
        std::string& reverse = s.reverse[s.row];
        text.erase(text.begin() + s.column);
        text.push_back(' ');
        reverse.erase(reverse.begin() + s.column);
        reverse.push_back(' ');
        return true;
    }
    case '@':
        s.insert_mode = true;
        return true;
    case 'O':
        s.insert_mode = false;
        return true;
    case 'p':
        s.reverse_video = true;
        return true;
    case 'q':
        s.reverse_video = false;
        return true;
    default:
        Odd(s, p);
        return true;
    }
}

}  // namespace

void H19Reset(H19Screen& s, int rows, int columns)
{
    s = H19Screen{};
    s.rows = rows;
    s.columns = columns;
    s.text.assign(size_t(rows), std::string(size_t(columns), ' '));
    s.reverse.assign(size_t(rows), std::string(size_t(columns), ' '));
}

void H19Feed(H19Screen& s, std::string_view bytes)
{
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (!s.pending.empty()) {
            s.pending += ch;
            if (Escape(s))
                s.pending.clear();
            continue;
        }
        if (b >= 32 && b < 127) {
            PutCharacter(s, ch);
            continue;
        }
        switch (b) {
        case 0:  // padding
        case 127:
            break;
        case escape:
            s.pending = ch;
            break;
        case '\a':
            s.bells++;
            break;
        case '\b':
            if (s.column > 0)
                s.column--;
            break;
        case '\t':
            s.column = (s.column / 8 + 1) * 8;
            if (s.column >= s.columns)
                s.column = s.columns - 1;
            break;
        case '\n':
            LineFeed(s);
            break;
        case '\r':
            s.column = 0;
            if (s.line_feed_on_return)
                LineFeed(s);
            break;
        default:
            Odd(s, std::string_view(&ch, 1));
            break;
        }
    }
}

std::string PictureOf(const std::vector<std::string>& text, const std::vector<std::string>& reverse, int row,
                      int column)
{
    std::string out;
    for (const std::string& r : text)
        out += "|" + r + "|\n";
    out += "\n";
    for (const std::string& r : reverse)
        out += "|" + r + "|\n";
    out += "cursor " + std::to_string(row) + " " + std::to_string(column) + "\n";
    return out;
}

std::string H19Picture(const H19Screen& s)
{
    return PictureOf(s.text, s.reverse, s.row, s.column);
}

namespace {

bool IsBarLine(const std::string& line)
{
    return line.size() >= 2 && line.front() == '|' && line.back() == '|';
}

}  // namespace

std::string ParsePicture(const std::string& file, int rows, int columns, ScreenPicture& picture)
{
    picture = ScreenPicture{};
    std::vector<std::string> bars;
    std::istringstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        number++;
        if (line.empty())
            continue;
        if (IsBarLine(line)) {
            if (int(line.size()) != columns + 2)
                return "line " + std::to_string(number) + ": a row of " + std::to_string(line.size() - 2) +
                       " cells, the screen has " + std::to_string(columns);
            bars.push_back(line.substr(1, line.size() - 2));
            continue;
        }
        int a = 0, b = 0;
        char extra = 0;
        if (std::sscanf(line.c_str(), "cursor %d %d %c", &a, &b, &extra) == 2) {
            picture.cursor_row = a;
            picture.cursor_column = b;
        } else if (std::sscanf(line.c_str(), "bells %d %c", &a, &extra) == 1) {
            picture.bells = a;
        } else {
            return "line " + std::to_string(number) + ": neither a row, \"cursor ROW COL\" nor \"bells N\"";
        }
    }
    if (int(bars.size()) != rows && int(bars.size()) != 2 * rows)
        return std::to_string(bars.size()) + " rows between bars; " + std::to_string(rows) + " or " +
               std::to_string(2 * rows) + " expected";
    if (picture.cursor_row < 0)
        return "no line \"cursor ROW COL\"";
    picture.text.assign(bars.begin(), bars.begin() + rows);
    if (int(bars.size()) == 2 * rows) {
        picture.has_reverse = true;
        picture.reverse.assign(bars.begin() + rows, bars.end());
        for (const std::string& r : picture.reverse)
            if (r.find_first_not_of(" #") != std::string::npos)
                return "the reverse-video block holds a mark other than ' ' and '#'";
    }
    return "";
}

std::string ComparePicture(const ScreenPicture& expected, const H19Screen& seen)
{
    std::string out;
    for (int r = 0; r < seen.rows; r++) {
        if (expected.text[r] != seen.text[r])
            out += "row " + std::to_string(r) + " text\n  expected |" + expected.text[r] + "|\n  seen     |" +
                   seen.text[r] + "|\n";
        else if (expected.has_reverse && expected.reverse[r] != seen.reverse[r])
            out += "row " + std::to_string(r) + " reverse video\n  expected |" + expected.reverse[r] +
                   "|\n  seen     |" + seen.reverse[r] + "|\n  text     |" + seen.text[r] + "|\n";
    }
    if (expected.cursor_row != seen.row || expected.cursor_column != seen.column)
        out += "cursor: expected " + std::to_string(expected.cursor_row) + " " +
               std::to_string(expected.cursor_column) + ", seen " + std::to_string(seen.row) + " " +
               std::to_string(seen.column) + "\n";
    if (expected.bells >= 0 && expected.bells != seen.bells)
        out += "bells: expected " + std::to_string(expected.bells) + ", seen " + std::to_string(seen.bells) + "\n";
    return out;
}
