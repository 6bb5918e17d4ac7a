// display/typeout.cpp
// Typeout: a listing written over the current window a page at a time,
// pausing at "--more--", or into a buffer shown in another window.  The
// screen form writes straight to the console, one flush per line, and
// marks its rows for the next redisplay to repaint.
#include "display/typeout.h"

#include <cstring>

#include "core/command_loop.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "display/window.h"
#include "edit/insert.h"
#include "text/buffer.h"
#include "text/scope.h"
#include "text/settings.h"

namespace {

enum TypeoutMode {
    TypeoutOnScreen = 1,
    TypeoutIntoBuffer = 2,
};

int     typeout_mode;  // 0 while no listing runs
int     typeout_top;
int     typeout_row;
int     typeout_pages;
bool    typeout_keep_keys;
Window* typeout_saved_window;
const char* typeout_pause;  // the pause's message while one waits, else null

// The key that ended a pause runs as the next command.
void HandBack(int key)
{
    if (key >= 0 && !typeout_keep_keys)
        PushBackChar(key);
}

}  // namespace

void ResetTypeoutState()
{
    typeout_mode = 0;
    typeout_top = 0;
    typeout_row = 0;
    typeout_pages = 0;
    typeout_keep_keys = false;
    typeout_saved_window = nullptr;
    typeout_pause = nullptr;
}

void TypeoutBegin(bool keep_keys)
{
    typeout_mode = TypeoutOnScreen;
    typeout_top = WindowTopRow(current_window);
    typeout_row = typeout_top;
    typeout_pages = 0;
    typeout_keep_keys = keep_keys;
}

void TypeoutToBuffer(const char* buffer_name, bool clear)
{
    typeout_mode = TypeoutIntoBuffer;
    typeout_saved_window = current_window;
    PopToBuffer(buffer_name, clear);
}

bool TypeoutListing(const char* buffer_name, bool clear)
{
    if (use_temporary_buffers == 0) {
        TypeoutBegin(false);
        return false;
    }
    TypeoutToBuffer(buffer_name, clear);
    current_buffer->kind = BufferScratch;
    return true;
}

int TypeoutLine(const char* text)
{
    if (typeout_mode == TypeoutIntoBuffer) {
        repeat_count = 1;
        InsertString(text);
        InsertNewline();
        return TypeoutGoOn;
    }

    // A page holds the window's text rows; the mode line stays.
    if (typeout_row >= typeout_top + current_window->height - 1) {
        typeout_pages++;
        typeout_row = typeout_top;
        Message("--more--");
        UpdateMessageLine();
        int key;
        {
            Restore pause(typeout_pause, "--more--");
            key = ReadRawChar();
        }
        if (key != ' ') {
            HandBack(key);
            return key == key_abort || key == key_delete || key < 0 ? TypeoutAborted : TypeoutOtherKey;
        }
        Message("");
        UpdateMessageLine();
    }
    SetOutputPosition(typeout_row, 0);
    PutString(text, false);
    ClearToEndOfLine();
    InvalidateRow(typeout_row);
    typeout_row++;
    FlushOutput();
    return TypeoutGoOn;
}

void TypeoutEnd()
{
    if (typeout_mode == TypeoutIntoBuffer) {
        SetUnmodified(current_buffer);
        SetWindow(typeout_saved_window);
        typeout_saved_window = nullptr;
        typeout_mode = 0;
        return;
    }
    TypeoutLine("----------");
    int key;
    {
        Restore pause(typeout_pause, "");
        key = ReadRawChar();
    }
    if (key != ' ')
        HandBack(key);
    typeout_mode = 0;
}

void TypeoutScreenChanged()
{
    if (typeout_mode == TypeoutIntoBuffer) {
        // The window to go back to may be one the new size had no room for.
        bool kept = false;
        for (Window* w : AllWindows())
            kept = kept || w == typeout_saved_window;
        if (!kept)
            typeout_saved_window = current_window;
        return;
    }
    if (typeout_mode != TypeoutOnScreen)
        return;
    typeout_top = WindowTopRow(current_window);
    typeout_row = typeout_top;
}

void TypeoutShowPause()
{
    if (typeout_mode != TypeoutOnScreen || typeout_pause == nullptr)
        return;
    Message(typeout_pause);
    UpdateMessageLine();
    // The repaint left the cursor at the point; the pause waits after
    // its word, as before.
    MoveTo(screen_lines - 1, int(std::strlen(typeout_pause)));
    FlushOutput();
}
