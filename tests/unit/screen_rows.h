// tests/unit/screen_rows.h
// What a row of the screen image holds, written out so a test can
// compare it with a string.
#pragma once
#include <string>
#include <vector>

#include "display/screen.h"

// What a cell code shows, as the terminal is sent it; nothing for a
// wide character's second half.
inline std::string CodeText(CellCode code)
{
    return code == wide_tail ? std::string() : GlyphBytes(code);
}

// The characters of a row of the image, up to its end.
inline std::string Shown(int row)
{
    const RowImage& image = screen_image[row];
    std::string text;
    for (const Cell* cell = image.cells; cell < image.end; cell++)
        text += CodeText(cell->code);
    return text;
}

// The text of a row as codes, one byte a cell, ended.
inline std::vector<CellCode> Codes(const std::string& text)
{
    std::vector<CellCode> codes;
    for (unsigned char byte : text)
        codes.push_back(byte);
    codes.push_back(end_of_cells);
    return codes;
}

// A row text back as a string of its bytes, glyphs as their bytes.
inline std::string CodesText(const CellCode* codes)
{
    std::string text;
    for (; *codes != end_of_cells; codes++)
        text += CodeText(*codes);
    return text;
}

// 'r' for each reverse cell, '.' for each normal one, over count cells.
inline std::string Video(int row, int count)
{
    std::string video;
    for (int column = 0; column < count; column++)
        video += screen_image[row].cells[column].reverse ? 'r' : '.';
    return video;
}
