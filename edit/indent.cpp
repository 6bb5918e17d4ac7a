// edit/indent.cpp
// The keys that look beyond the character typed: TAB and the braces in
// c-mode, the closing brackets when their partner is shown, and the
// printing keys in text-fill mode.
//
// Like every insertion, none of them does anything for a count of zero
// or below: the count of copies would otherwise go negative.

#include <cstdint>
#include <cstring>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/window.h"
#include "edit/brackets.h"
#include "edit/fill.h"
#include "edit/insert.h"
#include "edit/motion.h"
#include "extended/variables.h"
#include "text/buffer.h"
#include "text/encoding.h"
#include "text/scope.h"

namespace {

// Whether adding characters to the point line stays within the limit for
// typed text; checked before the first of them goes in, so a refused key
// leaves the line as it was.
void CheckRoom(size_t length, int64_t added)
{
    if (int64_t(length) + added > TypedLineLimit())
        AbortCommand("line too long");
}

// The first line the flash looks at: the window's top line.  A redisplay
// that found keys waiting has not scrolled the window to the point yet,
// and a paste leaves the top line far behind; the search then goes back
// only as far as a window of this height could show above the point, so
// a bracket costs at most a window's worth of lines however long the
// paste.
Line* FlashLimit()
{
    Window* window = current_window;
    Line* point_line = current_buffer->point_line;
    if (RowOfLine(window, point_line) >= 0)
        return window->top_line;
    return LinesBackward(point_line, window->height > 2 ? window->height - 2 : 0);
}

}  // namespace

void CTab()
{
    int32_t count = repeat_count;
    if (count <= 0)
        return;
    std::string indentation;
    if (line_buffer_length == 0)
        indentation = OpenBraceIndentation();
    CheckRoom(indentation.size(), count);
    InsertString(indentation.c_str());
    InsertChar('\t');
}

void TextInsert()
{
    if (repeat_count <= 0)
        return;
    InsertChar(last_key);
    Buffer* buffer = current_buffer;
    // The margin counts characters: a UTF-8 character is one.
    if (CharactersBefore(line_buffer, size_t(buffer->point_index)) <= right_margin || last_key == ' ')
        return;

    repeat_count = 1;
    // The fill needs a line after the point line to break into; on the
    // buffer's last line one is made and taken away again, in whatever
    // form the fill left it (a line end, or the space it joined with).
    bool added = buffer->point_line->next == nullptr;
    if (added)
        NewlineAndBackup();
    FillLines(buffer->point_line, buffer->point_line->next);
    if (added)
        DeleteNextChar();
}

void ParenFlash()
{
    int ch = last_key;
    if (ch != ')' && ch != '}')
        AbortCommand(nullptr);
    if (repeat_count <= 0)
        return;
    Buffer* buffer = current_buffer;
    if (ch == '}' && current_modes.c_mode && IsBlank(WorkingLine())) {
        std::string indentation = OpenBraceIndentation();
        CheckRoom(indentation.size(), repeat_count);  // the blanks all go
        buffer->point_index = 0;
        {
            Restore keep(repeat_count);
            DeleteWhiteSpace();
        }
        InsertString(indentation.c_str());
    }
    InsertChar(ch);
    if (!current_modes.show_match)
        return;

    Redisplay();
    // The partner is looked for from the last bracket typed, and only as
    // far up as the window shows: one out of sight could not be flashed.
    --buffer->point_index;
    bool searched = OutsideQuotes(WorkingLine(), buffer->point_index);
    const Position* match = nullptr;
    if (searched) {
        match = FindMatchingBracket(ch, FlashLimit());
        if (match != nullptr && RowOfLine(current_window, match->line) >= 0) {
            Position back = GetPoint();
            MovePoint(*match);
            Redisplay();
            PauseHalfSecond();
            MovePoint(back);
        }
    }
    ++buffer->point_index;
    // Prose has closing brackets without partners: the complaint must
    // not stop a macro being recorded or a command file, so it is only
    // shown, with the bell, and the command ends as usual.
    if (searched && match == nullptr) {
        FormatMessage("Match to %c not in window", ch);
        RequestBell();
    }
}

void BraceMagic()
{
    if (last_key != '{')
        AbortCommand(nullptr);
    int32_t count = repeat_count;
    if (count <= 0)
        return;
    // The braces must fit; then so does the last new line, which holds
    // the text after the point, at most the blanks before it, and the tab.
    CheckRoom(line_buffer_length, count);
    InsertChar('{');
    if (current_modes.c_mode) {
        // The count is the number of line breaks too; newline-and-indent
        // leaves it at 1, so the tab goes in once.
        NewlineAndIndent();
        CTab();
    }
    Redisplay();
}
