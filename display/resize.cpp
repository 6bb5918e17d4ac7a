// display/resize.cpp
// A size change rebuilds everything that depends on the size: the
// driver's scrolling region, the screen image and row records, the
// windows' heights; then one full repaint.  Nothing of the text, the
// points or the top lines changes, so a size too small to show the
// editor loses nothing: the editor waits with the notice on the screen
// until the terminal is large enough again.
#include "display/resize.h"

#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "display/typeout.h"
#include "display/window.h"
#include "platform/console.h"

namespace {

bool too_small;

}  // namespace

void ResetResizeState()
{
    too_small = false;
}

bool AdoptConsoleSize()
{
    if (!TerminalIsAnsi() || screen_image == nullptr)
        return true;
    int lines = 0;
    int columns = 0;
    if (!ConsoleSize(&lines, &columns))
        return !too_small;  // no size to take: the screen stays as it is
    if (!too_small && lines == screen_lines && columns == screen_columns)
        return true;
    if (!TerminalTakeSize(lines, columns)) {
        too_small = true;
        ConsoleFlush();
        return false;
    }
    too_small = false;
    LayOutWindows(screen_lines - 1);
    ScreenInit();  // a new image, cleared; the message line is written again
    TypeoutScreenChanged();
    Redisplay();
    TypeoutShowPause();
    ConsoleFlush();
    return true;
}
