// search/search_commands.cpp
// search-forward and search-reverse, and the one pattern every search
// command shares as its default.  A pattern is only ever an argument,
// never a format: it may hold any '%'.
#include "search/search_commands.h"

#include <cstring>

#include "core/commands.h"
#include "core/definitions.h"
#include "core/prompt.h"
#include "display/message.h"
#include "edit/motion.h"
#include "extended/variables.h"
#include "search/regex.h"
#include "search/search_buffer.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/mark.h"

char search_string[search_string_size];

void ResetSearchCommandState()
{
    std::memset(search_string, 0, sizeof search_string);
}

void SetSearchString(const char* text)
{
    // The reply may be search_string itself (the default taken as it is).
    if (text == search_string)
        return;
    size_t length = std::strlen(text);
    if (length >= sizeof search_string)
        length = sizeof search_string - 1;
    std::memmove(search_string, text, length);
    search_string[length] = '\0';
}

const char* ReadSearchPattern(const char* format, const char* argument)
{
    const char* reply = ReadPromptLine(search_string[0] != '\0' ? search_string : nullptr, format, argument);
    // The pattern is the default of every later question; one cut short
    // would search for something else than was typed.
    if (reply != search_string && std::strlen(reply) >= sizeof search_string)
        RegexError("too long");
    SetSearchString(reply);
    return search_string;
}

namespace {

void Search(int direction)
{
    ReadSearchPattern("%s", CommandNamePrompt());
    // The pattern stays in sight while a long search runs.
    Message(search_string);
    UpdateMessageLine();
    const Position* found = SearchBuffer(search_string, direction, current_modes.magic != 0);
    if (found == nullptr)
        AbortCommand("Search for \"%s\" failed", search_string);
    Position target = *found;
    // As yank does: the way back is kept even when a count was given,
    // which set-mark would take for a pop.
    PushMarkAtPoint();
    MovePoint(target);
}

}  // namespace

void SearchForward()
{
    Search(1);
}

void SearchReverse()
{
    Search(-1);
}
