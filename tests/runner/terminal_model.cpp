// tests/runner/terminal_model.cpp
// The two dialects as the editor's drivers rely on them.  The H19's:
// VT52 cursor addressing, line and character insertion and deletion,
// reverse video per cell and a 25th line outside the scrolling area,
// with the console's wrap after the last column modelled exactly.  The
// ANSI terminal's: cursor addressing and relative motion bounded by the
// scrolling region, line insertion and deletion inside the region,
// character insertion and deletion, clearing, and reverse video per
// cell.  An escape sequence cut between two reads is kept in `pending`
// until it is whole.
#include "tests/runner/terminal_model.h"

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cwchar>
#include <locale.h>
#include <sstream>

namespace {

constexpr char escape = 0x1b;

// The cells of one UTF-8 character under the library's rule, as the
// editor asks it: 0 for a combining mark, 1, 2 for a wide character; -1
// for bytes that are no character or one that cannot be drawn.
int CharacterCells(const std::string& bytes)
{
    static locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t(0));
    if (utf8 == locale_t(0))
        return -1;
    locale_t previous = uselocale(utf8);
    std::mbstate_t state{};
    wchar_t code = 0;
    size_t got = std::mbrtowc(&code, bytes.data(), bytes.size(), &state);
    int cells = got == bytes.size() ? wcwidth(code) : -1;
    uselocale(previous);
    return cells < 0 ? -1 : cells > 2 ? 2 : cells;
}

// The bytes a UTF-8 lead byte announces, 0 for one that leads nothing.
int LeadLength(unsigned char lead)
{
    return lead >= 0xc2 && lead <= 0xdf ? 2 : lead >= 0xe0 && lead <= 0xef ? 3 : lead >= 0xf0 && lead <= 0xf4 ? 4 : 0;
}

void SetCell(TerminalScreen& s, int r, int c, std::string shown, char video)
{
    s.cells[r][c] = std::move(shown);
    s.reverse[r][c] = video;
}

// A wide character of which one half is about to go: the other half
// goes too, as a blank.
void Unsplit(TerminalScreen& s, int r, int c)
{
    if (c <= 0 || c >= s.columns || !s.cells[r][c].empty())
        return;
    SetCell(s, r, c - 1, " ", ' ');
    SetCell(s, r, c, " ", ' ');
}

void BlankRow(TerminalScreen& s, int r, int from = 0)
{
    Unsplit(s, r, from);
    for (int c = from; c < s.columns; c++)
        SetCell(s, r, c, " ", ' ');
}

// Rows first..last move up by one, row `first` going; last becomes blank.
void RowsUp(TerminalScreen& s, int first, int last)
{
    for (int r = first; r < last; r++) {
        s.cells[r] = s.cells[r + 1];
        s.reverse[r] = s.reverse[r + 1];
    }
    BlankRow(s, last);
}

// Rows first..last move down by one, row `last` going; first becomes blank.
void RowsDown(TerminalScreen& s, int first, int last)
{
    for (int r = last; r > first; r--) {
        s.cells[r] = s.cells[r - 1];
        s.reverse[r] = s.reverse[r - 1];
    }
    BlankRow(s, first);
}

// Cell `at` of a row opens (a blank comes in there, the rest moves right
// and the last cell goes) or closes (the rest moves left, a blank comes
// in at the right).
void OpenCell(TerminalScreen& s, int r, int at, const std::string& shown, char video)
{
    std::vector<std::string>& row = s.cells[r];
    row.insert(row.begin() + at, shown);
    row.pop_back();
    s.reverse[r].insert(s.reverse[r].begin() + at, video);
    s.reverse[r].pop_back();
}

void CloseCell(TerminalScreen& s, int r, int at)
{
    std::vector<std::string>& row = s.cells[r];
    row.erase(row.begin() + at);
    row.push_back(" ");
    s.reverse[r].erase(s.reverse[r].begin() + at);
    s.reverse[r].push_back(' ');
}

void WriteOutRows(TerminalScreen& s)
{
    for (int r = 0; r < s.rows; r++) {
        std::string& text = s.text[r];
        text.clear();
        for (const std::string& cell : s.cells[r])
            text += cell;
    }
}

// The H19 dialect.

int LastWindowRow(const TerminalScreen& s)
{
    return s.rows - 2;
}

int MessageRow(const TerminalScreen& s)
{
    return s.rows - 1;
}

void LineFeed(TerminalScreen& s)
{
    if (s.row < LastWindowRow(s))
        s.row++;
    else if (s.row == LastWindowRow(s))
        RowsUp(s, 0, LastWindowRow(s));
    // On the 25th line a line feed goes nowhere.
    if (s.return_on_line_feed)
        s.column = 0;
}

void H19Put(TerminalScreen& s, char c)
{
    char video = s.reverse_video ? '#' : ' ';
    if (s.insert_mode)
        OpenCell(s, s.row, s.column, std::string(1, c), video);
    else
        SetCell(s, s.row, s.column, std::string(1, c), video);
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

void Odd(TerminalScreen& s, std::string_view bytes)
{
    // A runaway stream must not eat the memory of the runner.
    if (s.oddities.size() < 100)
        s.oddities.push_back(Printable(bytes));
}

void SetMode(TerminalScreen& s, char which, bool on)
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
void Address(TerminalScreen& s, unsigned char r, unsigned char c)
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
bool H19Escape(TerminalScreen& s)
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
    case 'N':
        CloseCell(s, s.row, s.column);
        return true;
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

void H19Feed(TerminalScreen& s, std::string_view bytes)
{
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (!s.pending.empty()) {
            s.pending += ch;
            if (H19Escape(s))
                s.pending.clear();
            continue;
        }
        if (b >= 32 && b < 127) {
            H19Put(s, ch);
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

// The ANSI dialect.

void Fault(TerminalScreen& s, const std::string& what)
{
    if (s.fault.empty())
        s.fault = what + " at (" + std::to_string(s.row) + "," + std::to_string(s.column) + ")";
}

// A character of `cells` cells (its bytes in `shown`) at the cursor.
void AnsiPut(TerminalScreen& s, const std::string& shown, int cells)
{
    if (cells == 0) {
        // A combining mark goes on the character before the cursor.
        int c = std::min(s.column, s.columns) - 1;
        if (c > 0 && s.cells[s.row][c].empty())
            c--;
        if (c < 0) {
            Fault(s, "a combining mark with no character before it");
            return;
        }
        s.cells[s.row][c] += shown;
        return;
    }
    if (s.column >= s.columns) {
        Fault(s, "write past the last column");
        return;
    }
    if (s.column + cells > s.columns) {
        Fault(s, "a wide character in the last column");
        return;
    }
    char video = s.reverse_video ? '#' : ' ';
    Unsplit(s, s.row, s.column);
    Unsplit(s, s.row, s.column + cells);
    SetCell(s, s.row, s.column, shown, video);
    if (cells == 2)
        SetCell(s, s.row, s.column + 1, "", video);
    s.column += cells;
}

bool CutsWide(const TerminalScreen& s, int at)
{
    return at > 0 && at < s.columns && s.cells[s.row][at].empty();
}

// With a wrap pending the cursor stands on the last cell, which goes.
void DeleteCharacters(TerminalScreen& s, int count)
{
    if (s.column >= s.columns) {
        Unsplit(s, s.row, s.columns - 1);
        SetCell(s, s.row, s.columns - 1, " ", ' ');
        return;
    }
    count = std::min(count, s.columns - s.column);
    if (CutsWide(s, s.column) || CutsWide(s, s.column + count))
        Fault(s, "a character deletion cutting a wide character");
    for (int k = 0; k < count; k++)
        CloseCell(s, s.row, s.column);
}

void InsertBlanks(TerminalScreen& s, int count)
{
    if (s.column >= s.columns)
        return;
    count = std::min(count, s.columns - s.column);
    if (CutsWide(s, s.column))
        Fault(s, "a character insertion cutting a wide character");
    // A wide character pushed half off the row goes whole.
    Unsplit(s, s.row, s.columns - count);
    for (int k = 0; k < count; k++)
        OpenCell(s, s.row, s.column, " ", ' ');
}

// A byte from 128 up: part of a UTF-8 character, drawn once it is whole.
void AnsiCharacterByte(TerminalScreen& s, unsigned char b)
{
    if (s.character.empty()) {
        if (LeadLength(b) == 0) {
            Fault(s, "byte " + std::to_string(int(b)) + " leading no UTF-8 character");
            return;
        }
        s.character = char(b);
    } else if ((b & 0xc0) != 0x80) {
        Fault(s, "a UTF-8 character cut short");
        s.character.clear();
        return;
    } else {
        s.character += char(b);
    }
    if (int(s.character.size()) < LeadLength(static_cast<unsigned char>(s.character[0])))
        return;
    int cells = CharacterCells(s.character);
    if (cells < 0)
        Fault(s, "a UTF-8 character that cannot be drawn");
    else
        AnsiPut(s, s.character, cells);
    s.character.clear();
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
bool AnsiComplete(TerminalScreen& s, Sequence& sequence)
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

void AnsiControl(TerminalScreen& s, const Sequence& q)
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
    case 'G':
        s.column = std::min(n(0), s.columns) - 1;
        break;
    case 'J':
        for (int r = 0; r < s.rows; r++)
            BlankRow(s, r);
        break;
    case 'K':
        if (s.column < s.columns)
            BlankRow(s, s.row, s.column);
        break;
    case 'L':
        if (in_region)
            for (int k = 0; k < std::min(n(0), s.rows); k++)
                RowsDown(s, s.row, s.bottom);
        s.column = 0;
        break;
    case 'M':
        if (in_region)
            for (int k = 0; k < std::min(n(0), s.rows); k++)
                RowsUp(s, s.row, s.bottom);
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

void AnsiFeed(TerminalScreen& s, std::string_view bytes)
{
    for (char ch : bytes) {
        unsigned char b = static_cast<unsigned char>(ch);
        if (b >= 128 && s.pending.empty()) {
            AnsiCharacterByte(s, b);
            continue;
        }
        if (!s.character.empty()) {
            Fault(s, "a UTF-8 character cut short");
            s.character.clear();
        }
        if (!s.pending.empty()) {
            s.pending += ch;
            Sequence sequence;
            if (AnsiComplete(s, sequence)) {
                if (sequence.final != 0)
                    AnsiControl(s, sequence);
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
            // The driver moves down by line feeds only above the
            // region's bottom, where one would scroll the region.
            if (s.row == s.bottom || s.row >= s.rows - 1)
                Fault(s, "line feed at the region's bottom");
            else
                s.row++;
            break;
        case escape:
            s.pending = ch;
            break;
        default:
            if (b < 32 || b >= 127)
                Fault(s, "control byte " + std::to_string(int(b)));
            else
                AnsiPut(s, std::string(1, ch), 1);
            break;
        }
    }
}

}  // namespace

Dialect DialectOf(std::string_view terminal_type)
{
    return terminal_type.substr(0, 3) == "h19" ? Dialect::H19 : Dialect::Ansi;
}

void TerminalReset(TerminalScreen& s, Dialect dialect, int rows, int columns)
{
    s = TerminalScreen{};
    s.dialect = dialect;
    s.rows = rows;
    s.columns = columns;
    s.bottom = rows - 1;
    s.cells.assign(size_t(rows), std::vector<std::string>(size_t(columns), " "));
    s.text.assign(size_t(rows), std::string(size_t(columns), ' '));
    s.reverse.assign(size_t(rows), std::string(size_t(columns), ' '));
}

void TerminalFeed(TerminalScreen& s, std::string_view bytes)
{
    if (s.dialect == Dialect::H19)
        H19Feed(s, bytes);
    else
        AnsiFeed(s, bytes);
    WriteOutRows(s);
}

int PictureCells(const std::string& row)
{
    int cells = 0;
    for (size_t at = 0; at < row.size();) {
        unsigned char lead = static_cast<unsigned char>(row[at]);
        size_t length = lead < 128 ? 1 : size_t(LeadLength(lead));
        if (length == 0 || at + length > row.size()) {
            cells++;  // not UTF-8: a byte of its own
            at++;
            continue;
        }
        int width = length == 1 ? 1 : CharacterCells(row.substr(at, length));
        cells += width < 0 ? 1 : width;
        at += length;
    }
    return cells;
}

std::string TerminalTrouble(const TerminalScreen& s)
{
    std::string out = s.fault;
    for (const std::string& odd : s.oddities)
        out += (out.empty() ? "bytes the H19 does not know: " : ", ") + odd;
    return out;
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

std::string TerminalPicture(const TerminalScreen& s)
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
            int cells = PictureCells(line) - 2;
            if (cells != columns)
                return "line " + std::to_string(number) + ": a row of " + std::to_string(cells) +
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

std::string ComparePicture(const ScreenPicture& expected, const TerminalScreen& seen)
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
