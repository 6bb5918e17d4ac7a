// display/cells.cpp
// The glyph table and the one rule for how a character becomes cells,
// which the row formatting, PutString and the column rule all follow,
// so that the cursor, C-N's goal column and the screen never disagree.
#include "display/cells.h"

#include <cstring>
#include <deque>
#include <unordered_map>
#include <vector>

#include "display/screen.h"
#include "text/encoding.h"

namespace {

struct Glyph {
    std::string bytes;
    int         columns;
};

// Interned for the life of the program: a code in a screen row must go
// on naming the same bytes while any row holds it.  A deque, so that the
// bytes a caller holds stay where they are while others are added.
std::deque<Glyph>& Glyphs()
{
    static std::deque<Glyph> glyphs;
    return glyphs;
}

std::unordered_map<std::string, CellCode>& GlyphIndex()
{
    static std::unordered_map<std::string, CellCode> index;
    return index;
}

// The bytes a single-byte code sends.
const std::string& ByteGlyph(CellCode code)
{
    static std::vector<std::string> bytes = [] {
        std::vector<std::string> all;
        for (int c = 0; c < first_glyph; c++)
            all.emplace_back(1, static_cast<char>(c));
        return all;
    }();
    return bytes[static_cast<size_t>(code)];
}

// A cluster longer than this takes no more marks: the rest are shown as
// bytes, so that a run of thousands of marks cannot make one cell of it.
constexpr size_t longest_cluster = 32;

// The length of the combining mark (a well-formed character of no
// cells) at text[at], or 0.
int MarkAt(std::string_view text, size_t at)
{
    if (at >= text.size() || static_cast<unsigned char>(text[at]) < 0x80)
        return 0;
    int bytes = WellFormedAt(text.data(), text.size(), at);
    if (bytes == 0 || SequenceCells(text.data(), at + size_t(bytes), at) != 0)
        return 0;
    return bytes;
}

// The bytes from at that the marks after a base of base_bytes take.
size_t MarksAfter(std::string_view text, size_t at, size_t base_bytes)
{
    size_t end = at + base_bytes;
    while (int mark = MarkAt(text, end)) {
        if (end + size_t(mark) - at > longest_cluster)
            break;
        end += size_t(mark);
    }
    return end - at;
}

int ByteCells(unsigned char byte, CellCode* cells)
{
    char shown[2];
    int count = CharCells(byte, shown);
    if (cells != nullptr)
        for (int n = 0; n < count; n++)
            cells[n] = static_cast<unsigned char>(shown[n]);
    return count;
}

}  // namespace

CellCode GlyphCode(const char* bytes, size_t length, int cells)
{
    std::string key(bytes, length);
    auto found = GlyphIndex().find(key);
    if (found != GlyphIndex().end())
        return found->second;
    CellCode code = first_glyph + static_cast<CellCode>(Glyphs().size());
    Glyphs().push_back(Glyph{key, cells == 2 ? 2 : 1});
    GlyphIndex().emplace(std::move(key), code);
    return code;
}

const std::string& GlyphBytes(CellCode code)
{
    if (!IsGlyph(code))
        return ByteGlyph(code >= 0 && code < first_glyph ? code : ' ');
    return Glyphs()[static_cast<size_t>(code - first_glyph)].bytes;
}

int CodeColumns(CellCode code)
{
    return IsGlyph(code) ? Glyphs()[static_cast<size_t>(code - first_glyph)].columns : 1;
}

int CellsLength(const CellCode* cells)
{
    int length = 0;
    while (cells[length] != end_of_cells)
        length++;
    return length;
}

int DrawnCells(std::string_view text, size_t at, CellCode* cells, int* bytes)
{
    unsigned char byte = static_cast<unsigned char>(text[at]);
    *bytes = 1;
    if (!utf8_text)
        return ByteCells(byte, cells);
    if (byte < 0x80) {
        if (byte < 32 || byte == 127)
            return ByteCells(byte, cells);
        size_t cluster = MarksAfter(text, at, 1);
        if (cluster == 1)
            return ByteCells(byte, cells);
        *bytes = static_cast<int>(cluster);
        if (cells != nullptr)
            cells[0] = GlyphCode(text.data() + at, cluster, 1);
        return 1;
    }
    int sequence = WellFormedAt(text.data(), text.size(), at);
    int columns = sequence > 0 ? SequenceCells(text.data(), at + size_t(sequence), at) : -1;
    if (columns <= 0)
        return ByteCells(byte, cells);
    size_t cluster = MarksAfter(text, at, size_t(sequence));
    *bytes = static_cast<int>(cluster);
    if (cells == nullptr)
        return columns;
    cells[0] = GlyphCode(text.data() + at, cluster, columns);
    if (columns == 1)
        return 1;
    cells[1] = wide_tail;
    return 2;
}
