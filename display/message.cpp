// display/message.cpp
// The message line and the mode lines.  A message is written by the next
// redisplay and erased by the one after (see Redisplay), so it outlives
// the command that posted it by one command.  A mode line is the last
// row of its window, in reverse video as far as its text runs.
#include "display/message.h"

#include <cstdarg>
#include <cstring>
#include <string>

#include "core/command_loop.h"
#include "display/columns.h"
#include "display/redisplay.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "text/encoding.h"
#include "text/format.h"
#include "text/settings.h"

char message_text[message_size];
int  message_changed;

// Room for the text of a mode line before the dashes.
constexpr int mode_line_size = 144;

void ResetMessageState()
{
    std::memset(message_text, 0, sizeof message_text);
    message_changed = 0;
}

void Message(const char* text)
{
    if (command_file != 0)
        return;
    message_changed++;
    error_displayed = 0;
    if (text != message_text)
        Format(message_text, sizeof message_text, "%s", text);
}

void FormatMessage(const char* format, ...)
{
    if (command_file != 0)
        return;
    // Formatted apart first: an argument may be message_text itself.
    char text[message_size];
    va_list arguments;
    va_start(arguments, format);
    VFormat(text, sizeof text, format, arguments);
    va_end(arguments);
    std::memcpy(message_text, text, sizeof text);
    Message(message_text);
}

void UpdateMessageLine()
{
    SetOutputPosition(screen_lines - 1, 0);
    PutString(message_text, false);
    ClearToEndOfLine();
    message_changed = 0;
    FlushOutput();
}

void RequestBell()
{
    bell_pending++;
}

const char* ModifiedMark(Buffer* buffer)
{
    return buffer->modified ? "* " : "";
}

// The mode words of the current buffer live in current_modes, the
// others' in their records.
static void AddModeNames(std::string& text, const Modes& modes)
{
    struct ModeName {
        int16_t     Modes::*word;
        const char* name;
    };
    static const ModeName names[] = {
        {&Modes::text_fill, "TE-"},
        {&Modes::over_write, "OV-"},
        {&Modes::c_mode, "C-"},
        {&Modes::magic, "MA-"},
        {&Modes::case_independent_search, "CIS-"},
        {&Modes::show_match, "SM-"},
        {&Modes::auto_indent, "AI-"},
    };
    size_t open = text.size();
    for (const ModeName& name : names)
        if (modes.*name.word != 0)
            text += name.name;
    if (text.size() == open)
        text += "NORMAL)   ";
    else
        text.replace(text.size() - 1, 1, ")   ");
}

void DrawModeLine(Window* window)
{
    Buffer* buffer = window->buffer;
    int  row = WindowTopRow(window) + window->height - 1;
    bool last = window->next == first_window;

    std::string text = last ? "    " : "--- ";
    text += "MIRL (";
    AddModeNames(text, buffer == current_buffer ? current_modes : buffer->modes);
    char piece[mode_line_size];
    Format(piece, sizeof piece, "Buffer: %s ", buffer->name != nullptr ? buffer->name : "");
    text += piece;
    if (buffer->file_name != nullptr)
        Format(piece, sizeof piece, "  \"%s\" ", buffer->file_name);
    else
        Format(piece, sizeof piece, "  [No file] ");
    text += piece;
    // Said where the name is: a save in place would fail, C-X C-W
    // writes the text elsewhere.
    if (buffer->read_only)
        text += "(read-only) ";
    text += ModifiedMark(buffer);
    if (text.size() > mode_line_size - 1) {
        // Cut between characters: half a name's accent would show as bytes.
        size_t cut = 0;
        while (cut < text.size()) {
            size_t next = cut + static_cast<size_t>(CharacterBytes(text.c_str(), cut));
            if (next > mode_line_size - 1)
                break;
            cut = next;
        }
        text.resize(cut);
    }
    // The separating mode lines run across the screen, however wide; with
    // the UTF-8 profile a name's characters count by the cells they take
    // (without it every byte counts one, as it always has).
    if (!last) {
        int size = static_cast<int>(text.size());
        int columns = utf8_text ? StringColumn(text.c_str(), size) : size;
        if (columns < screen_columns - 2)
            text.append(static_cast<size_t>(screen_columns - 2 - columns), '-');
    }

    SetOutputPosition(row, 0);
    PutString(text.c_str(), true);
    CommitRow(row);
}
