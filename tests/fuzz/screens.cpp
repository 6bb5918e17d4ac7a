// tests/fuzz/screens.cpp
// Screens taken from the runner's terminal model and compared cell by
// cell, reverse video and cursor included.
#include "tests/fuzz/screens.h"

#include "tests/runner/terminal_model.h"

Shot TakeShot(const EditorProcess& e)
{
    // The values fill Shot in its declaration order; row and column are both int, so swapping them
    // would still compile.
    return {e.screen.text, e.screen.reverse, e.screen.row, e.screen.column, TerminalTrouble(e.screen)};
}

// CheckRedraw puts this list into the failure's kind, so its fixed order gives the same mix of
// differences the same wording. The `fault` fields are not compared here; TerminalFault looks at
// them.
std::string ShotDifferences(const Shot& before, const Shot& after)
{
    std::string out;
    auto add = [&](const char* what) { out += (out.empty() ? "" : ", ") + std::string(what); };
    if (before.text != after.text)
        add("text");
    if (before.reverse != after.reverse)
        add("reverse video");
    if (before.row != after.row || before.column != after.column)
        add("cursor");
    return out;
}

std::string DescribeDifferences(const Shot& before, const Shot& after)
{
    std::string out;
    // Stops at the shorter shot, and takes `reverse` to have a row for each row of `text`.
    for (size_t r = 0; r < before.text.size() && r < after.text.size(); r++) {
        // A row whose text differs is shown for its text alone, even if its reverse video differs
        // too.
        if (before.text[r] != after.text[r])
            out += "row " + std::to_string(r) + " text\n  before  |" + before.text[r] + "|\n  redrawn |" +
                   after.text[r] + "|\n";
        else if (before.reverse[r] != after.reverse[r])
            out += "row " + std::to_string(r) + " reverse video\n  before  |" + before.reverse[r] +
                   "|\n  redrawn |" + after.reverse[r] + "|\n  text    |" + after.text[r] + "|\n";
    }
    // Rows and columns count as the model does, unshifted.
    if (before.row != after.row || before.column != after.column)
        out += "cursor: before " + std::to_string(before.row) + " " + std::to_string(before.column) +
               ", redrawn " + std::to_string(after.row) + " " + std::to_string(after.column) + "\n";
    return out;
}

std::string ShotPicture(const Shot& shot)
{
    return PictureOf(shot.text, shot.reverse, shot.row, shot.column);
}
