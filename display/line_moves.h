// display/line_moves.h
#pragma once

// Moves the rows from start on whose wanted line the console shows on
// another row, when the terminal can move lines; the rows left for the
// drawing pass are those the moves could not bring into place.
void OptimizeLineMoves(int start);
