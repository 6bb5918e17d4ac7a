// tests/unit/screen_rows.h
// What a row of the screen image holds, written out so a test can
// compare it with a string.
#pragma once
#include <string>

#include "display/screen.h"

// The characters of a row of the image, up to its end.
inline std::string Shown(int row)
{
    const RowImage& image = screen_image[row];
    std::string text;
    for (const Cell* cell = image.cells; cell < image.end; cell++)
        text += cell->ch;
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
