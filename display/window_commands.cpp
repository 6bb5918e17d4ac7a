// display/window_commands.cpp
// The window commands: splitting, deleting, resizing, moving between
// windows, scrolling a window by lines, numbering its lines, and popping
// a buffer up in another window.  The row arithmetic lives in
// window.cpp; these only choose what to apply it to.
#include "core/commands.h"

#include <cstdlib>

#include "core/definitions.h"
#include "core/prompt.h"
#include "display/redisplay.h"
#include "display/window.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/position.h"

namespace {

void RefuseOneWindow()
{
    if (current_window->next == current_window)
        AbortCommand("You only have one window, twit!");
}

// Moves the current window's top line and keeps the point in view.
void ScrollBy(bool forwards)
{
    Window* window = current_window;
    int32_t count = repeat_count;
    if (count > 0 && window->top_line != nullptr)
        SetWindowTop(window, forwards ? LinesForward(window->top_line, count)
                                      : LinesBackward(window->top_line, count));
    if (RowOfLine(window, current_buffer->point_line) == -1)
        MoveToLineStart(LinesForward(window->top_line, (window->height - 1) / 2));
}

}  // namespace

void SplitCurrentWindow()
{
    // The point stays where it was and now shows in the lower window.
    current_window = SplitWindow(current_window);
}

void DeleteCurrentWindow()
{
    DeleteWindow(current_window);
}

void DeleteOtherWindows()
{
    while (current_window->next != current_window)
        DeleteWindow(current_window->next);
}

void NextWindow()
{
    RefuseOneWindow();
    SetWindow(current_window->next);
}

void PreviousWindow()
{
    RefuseOneWindow();
    SetWindow(current_window->previous);
}

void GrowWindow()
{
    ResizeWindow(current_window, std::abs(repeat_count));
}

void ShrinkWindow()
{
    ResizeWindow(current_window, -std::abs(repeat_count));
}

void PageNextWindow()
{
    RefuseOneWindow();
    NextWindow();
    NextPage();
    PreviousWindow();
}

void NumberLinesInWindow()
{
    Window* window = current_window;
    InvalidateWindow(window);
    window->numbered = window->numbered ? 0 : 1;
    SetWindowTop(window, window->top_line);
}

void FindFileInOtherWindow()
{
    const char* name = ReadPromptLine(nullptr, "%s", CommandNamePrompt());
    Buffer* visiting = FindFileBuffer(name);
    if (visiting != nullptr) {
        PopToBuffer(visiting->name, false);
        return;
    }
    if (current_window->next == current_window) {
        current_window = SplitWindow(current_window);
    } else {
        // The window left behind keeps the point it had, as SetWindow
        // would have given it.
        current_window = CurrentWindowAtPoint()->next;
    }
    SwitchToBuffer(FindFile(current_window, name));
}

void ScrollUp()
{
    ScrollBy(true);
}

void ScrollDown()
{
    ScrollBy(false);
}

// The window already showing the buffer, or else one other than the
// current window (split off when there is only one), is made current
// and shows it; the window the user was in keeps its text.
void PopToBuffer(const char* name, bool clear)
{
    Window* showing = WindowShowing(name);
    if (showing != nullptr)
        SetWindow(showing);
    else if (current_window->next == current_window)
        SplitCurrentWindow();
    else
        PreviousWindow();
    Buffer* buffer = GetBuffer(nullptr, name);
    if (clear)
        InitBufferText(buffer);
    ShowBufferInWindow(current_window, buffer);
    SwitchToBuffer(buffer);
}
