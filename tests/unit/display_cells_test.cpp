// What a screen cell holds with the UTF-8 profile: a character drawn in
// its cells, a wide one's second cell marked, combining marks drawn with
// the character before them, and what a row shows at its edges.  And the
// bytes a typed character costs the terminal.
#include "display_fixture.h"

#include <cstring>

#include "display/cells.h"
#include "display/terminal_driver.h"
#include "text/scope.h"
#include "utf8_profile.h"

namespace {

// The cells of a text, each written out: a glyph as its bytes, a wide
// character's second cell as "+".
std::string CellsOf(const char* text)
{
    std::string out;
    for (size_t at = 0; text[at] != '\0';) {
        CellCode cells[2];
        int bytes;
        int count = DrawnCells(text, at, cells, &bytes);
        EXPECT_EQ(DrawnCells(text, at, nullptr, &bytes), count) << "counted alone";
        for (int n = 0; n < count; n++)
            out += (cells[n] == wide_tail ? "+" : CodeText(cells[n])) + "|";
        at += static_cast<size_t>(bytes);
    }
    return out;
}

TEST(DrawnCells, ACharacterIsOneGlyphInItsCells)
{
    Utf8Profile profile;
    struct Case {
        const char* text;
        const char* cells;
    } cases[] = {
        {"a\xc3\xa9", "a|\xc3\xa9|"},
        {"\xe6\x97\xa5x", "\xe6\x97\xa5|+|x|"},
        {"\xf0\x9f\x98\x80", "\xf0\x9f\x98\x80|+|"},
        {"e\xcc\x81\xcc\x88z", "e\xcc\x81\xcc\x88|z|"},        // marks go with the letter before
        {"\xe6\x97\xa5\xcc\x81", "\xe6\x97\xa5\xcc\x81|+|"},  // and with a wide character
        {"\xcc\x81x", "~|L|~|A|x|"},                         // a mark with nothing before it
        {"\t\xcc\x81", "~|L|~|A|"},  // after a tab too (the tab itself is the caller's)
        {"\xff", "~|?|"},
        {"\xc3", "~|C|"},                                       // a sequence cut short
        {"\xc2\x85", "~|B|~|E|"},                               // a C1 control
        {"\001", "^|A|"},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // The tab case starts after the tab.
        const char* from = text[0] == '\t' ? c.text + 1 : c.text;
        EXPECT_EQ(CellsOf(from), c.cells) << c.text;
    }
    // The same bytes always make the same code.
    CellCode first[2], again[2];
    int bytes;
    DrawnCells("\xe6\x97\xa5", 0, first, &bytes);
    DrawnCells("x\xe6\x97\xa5", 1, again, &bytes);
    EXPECT_EQ(first[0], again[0]);
    EXPECT_TRUE(IsGlyph(first[0]));
    EXPECT_EQ(CodeColumns(first[0]), 2);
}

TEST(DrawnCells, WithoutTheProfileEveryByteIsItsOwn)
{
    EXPECT_EQ(CellsOf("a\xc3\xa9"), "a|~|C|~|)|");
    EXPECT_EQ(CellsOf("\xe6\x97\xa5"), "~|f|~|W|~|%|");
}

class CellsTest : public DisplayTest {};

// A row's edges: a wide character cut by the shift shows its second half
// as a blank; one that would reach the last column gives way to "!".
TEST_F(CellsTest, WideCharactersAtTheEdgesOfARow)
{
    Utf8Profile profile;
    UseTerminal("xterm", 10, 20, {"alpha"});
    const std::string wide = "\xe6\x97\xa5";
    struct Case {
        std::string source;
        int         shift;
        std::string cells;
    } cases[] = {
        {std::string(18, 'a') + wide, 0, std::string(18, 'a') + "!"},
        {std::string(17, 'a') + wide, 0, std::string(17, 'a') + wide},
        {std::string(17, 'a') + wide + "b", 0, std::string(17, 'a') + wide + "!"},
        {wide + "bc", 1, " bc"},
        {wide + "bc", 2, "bc"},
        {"x" + wide + "\tz", 0, "x" + wide + " z"},
        {"e\xcc\x81" + wide, 0, "e\xcc\x81" + wide},
        // A plain character is drawn as itself only when no mark joins it.
        {"abe\xcc\x81" "cd", 2, "e\xcc\x81" "cd"},
        {"abe\xcc\x81" "cd", 3, "cd"},
    };
    std::vector<CellCode> row(static_cast<size_t>(screen_columns) + 1);
    for (const Case& c : cases) {
        FormatRow(c.shift, c.source.c_str(), row.data());
        EXPECT_EQ(CodesText(row.data()), c.cells) << c.source << " shift " << c.shift;
    }
    // PutString keeps the last column free, and the mark takes the place
    // of a wide character that would end in it.
    SetOutputPosition(2, 0);
    PutString((std::string(17, 'a') + wide + "b").c_str(), false);
    EXPECT_EQ(Shown(2), std::string(17, 'a') + "!");
    SetOutputPosition(3, 0);
    PutString((std::string(16, 'a') + wide + "b").c_str(), false);
    EXPECT_EQ(Shown(3), std::string(16, 'a') + wide + "!");
    EXPECT_EQ(screen_image[3].cells[17].code, wide_tail);
}

// A typed character costs the terminal at most what an ASCII one costs
// plus its own bytes, at the start, in the middle and at the end of a
// line, and the row then shows it.
TEST_F(CellsTest, ATypedCharacterCostsItsBytesMore)
{
    Utf8Profile profile;
    const std::string line = "abcdefghijkl";
    for (const std::string typed : {"\xc3\xa9", "\xe6\x97\xa5", "\xf0\x9f\x98\x80"}) {
        for (size_t at : {size_t(0), size_t(6), line.size()}) {
            SCOPED_TRACE(typed + " at " + std::to_string(at));
            UseTerminal("xterm", 25, 80, {line});
            std::string ascii = line;
            ascii.insert(at, "x");
            Edit(ascii, int(at) + 1);
            Redisplay();
            size_t ascii_bytes = bytes.size();

            UseTerminal("xterm", 25, 80, {line});
            std::string text = line;
            text.insert(at, typed);
            Edit(text, int(at + typed.size()));
            Redisplay();
            EXPECT_LE(bytes.size(), ascii_bytes + typed.size()) << "sent " << bytes;
            EXPECT_EQ(Shown(0), text);
        }
    }
}

// Deleting a character in front of wide ones moves them whole; in front
// of a cut one the row is written instead.
TEST_F(CellsTest, ACharacterDeletionMovesWideCharactersWhole)
{
    Utf8Profile profile;
    const std::string wide = "\xe6\x97\xa5";
    std::string line = "ab" + wide + wide + wide + wide + "cdefgh";
    UseTerminal("xterm", 25, 80, {line});
    Edit(line.substr(1), 0);
    Redisplay();
    EXPECT_EQ(bytes.find(wide), std::string::npos) << "the wide characters were written again: " << bytes;
    EXPECT_EQ(Shown(0), line.substr(1));
}

}  // namespace
