// edit/paste.cpp
// A paste is read byte by byte from wherever keys come from (the
// keyboard, a command file, a macro being replayed), and recorded as it
// came in a macro being defined, so that replaying the macro pastes the
// same text again.  It is read from where its start marker came from and
// ends when that runs out, so a start marker without its end cannot take
// the keys that follow as text.  The end marker is recognised here and nowhere else;
// bytes read ahead while looking for it and found not to be it are held
// and come next.
#include "edit/paste.h"

#include <cstring>
#include <string>
#include <utility>

#include "core/command_loop.h"
#include "core/definitions.h"
#include "core/keys.h"
#include "display/message.h"
#include "edit/insert.h"
#include "extended/macros.h"
#include "platform/keyboard.h"
#include "text/abort.h"
#include "text/buffer.h"
#include "text/line.h"
#include "text/settings.h"
#include "text/scope.h"

bool pasting;

namespace {

std::string held;  // read ahead, not the end marker: these come first

// Where the bytes of the paste under way come from.
bool   through_macros;        // its reader plays and records macros
Macro* source_macro;          // the macro whose body holds it, or null
int    source_depth;          // where that macro stands on the stack
bool   source_ended;          // the keys it came from have run out

// A paste read whole where one key was expected, waiting for the next
// reader that takes pastes; kept_next is how far that reader has come.
std::string kept;
size_t      kept_next;
bool        paste_held;
bool        from_kept;  // the paste under way is the kept one

// The paste ends with the keys it came from: a macro's body, a command
// file, or a keyboard that has gone quiet.
int SourceByte()
{
    if (source_ended)
        return -1;
    int byte;
    if (source_macro != nullptr) {
        bool more = macro_stack_top == source_depth && macro_stack[source_depth] == source_macro &&
                    (source_macro->flags & MacroReplaying) != 0 && source_macro->position < source_macro->length;
        if (!more) {
            source_ended = true;
            return -1;
        }
        byte = PlayKey();
    } else if (command_file != 0 || typeahead_count > 0) {
        byte = ReadRawChar();
        if (byte < 0) {
            source_ended = true;  // the command file has ended
            return -1;
        }
    } else {
        if (!KeyWaitingWithin(paste_pause_ms)) {
            source_ended = true;
            return -1;
        }
        // Straight from the keyboard, all eight bits: a typed key keeps
        // seven, but pasted text (UTF-8, say) goes in as it was sent.
        byte = KeyboardReadByte();
        if (byte < 0)
            ExitEditor(1);
    }
    if (through_macros && MacroIsRecording())
        RecordKey(byte);
    return byte;
}

// Whether the next byte of the paste can be had without waiting on the
// keyboard (or the paste is over).
bool NextByteAtHand()
{
    if (!held.empty() || from_kept || source_ended || source_macro != nullptr || command_file != 0 ||
        typeahead_count > 0)
        return true;
    return KeyWaitingWithin(0);
}

int NextByte()
{
    if (!held.empty()) {
        int byte = static_cast<unsigned char>(held.front());
        held.erase(0, 1);
        return byte;
    }
    if (from_kept)
        return kept_next < kept.size() ? static_cast<unsigned char>(kept[kept_next++]) : -1;
    return SourceByte();
}

}  // namespace

void ResetPasteState()
{
    pasting = false;
    held = std::string();
    through_macros = false;
    source_macro = nullptr;
    source_depth = -1;
    source_ended = false;
    kept = std::string();
    kept_next = 0;
    paste_held = false;
    from_kept = false;
}

void NotePasteSource(bool macros)
{
    through_macros = macros;
}

void PasteBegins()
{
    pasting = true;
    held.clear();
    source_ended = false;
    if (paste_held) {
        paste_held = false;
        from_kept = true;
        kept_next = 0;
        return;
    }
    from_kept = false;
    bool replaying = through_macros && MacroIsReplaying();
    source_macro = replaying ? macro_stack[macro_stack_top] : nullptr;
    source_depth = replaying ? macro_stack_top : -1;
}

void PasteEnds()
{
    pasting = false;
    held.clear();
    if (from_kept) {
        from_kept = false;
        kept.clear();
    }
    source_macro = nullptr;
}

int ReadPastedByte()
{
    if (!pasting)
        return -1;
    int byte = NextByte();
    if (byte < 0) {
        PasteEnds();
        return -1;
    }
    if (byte != key_escape)
        return byte;
    static const char end_marker[] = "[201~";
    std::string after;
    for (const char* p = end_marker; *p != '\0'; p++) {
        int next = NextByte();
        if (next >= 0)
            after.push_back(char(next));
        if (next != static_cast<unsigned char>(*p)) {
            // Not the end: the ESC is text, and what was read after it
            // comes next, before anything still held.
            held.insert(0, after);
            return byte;
        }
    }
    PasteEnds();
    return -1;
}

void DiscardPaste()
{
    // Even a failure to read the rest leaves the paste ended.
    OnScopeEnd end([] { PasteEnds(); });
    while (ReadPastedByte() >= 0) {
    }
}

void HoldPaste()
{
    if (paste_held)
        return;
    PasteBegins();
    std::string text;
    {
        OnScopeEnd end([] { PasteEnds(); });
        for (int byte = ReadPastedByte(); byte >= 0; byte = ReadPastedByte())
            text.push_back(char(byte));
    }
    kept = std::move(text);
    kept_next = 0;
    paste_held = true;
}

bool PasteHeld()
{
    return paste_held;
}

void InsertPastedText()
{
    PasteBegins();
    OnScopeEnd rest([] {
        if (pasting)
            DiscardPaste();
    });
    // A count typed before the paste is not the paste's.
    Restore count(repeat_count, 1);
    int  lines_cut = 0;
    bool cutting = false;
    // A line's bytes go in together, at its break, the paste's end, or
    // before a wait on the keyboard (which may fail and end the editor,
    // whose failure copies must hold what came): one by one, each would
    // move the rest of a long line again.
    std::string run;
    auto put_run = [&run] {
        if (run.empty())
            return;
        repeat_count = 1;
        InsertString(run);
        run.clear();
    };
    auto read_byte = [&put_run] {
        if (!NextByteAtHand())
            put_run();
        return ReadPastedByte();
    };
    int  next = read_byte();
    while (next >= 0) {
        int byte = next;
        next = read_byte();
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && next == '\n')
                next = read_byte();
            put_run();
            cutting = false;
            repeat_count = 1;
            InsertNewline();
            continue;
        }
        if (byte == 0 || cutting)
            continue;
        if (!LinesUnlimited() && line_buffer_length + run.size() + 1 >= size_t(line_buffer_size)) {
            cutting = true;
            lines_cut++;
            continue;
        }
        run.push_back(char(byte));
    }
    put_run();
    if (lines_cut > 0) {
        if (lines_cut == 1)
            FormatMessage("line too long: the end of 1 pasted line was left out");
        else
            FormatMessage("line too long: the ends of %d pasted lines were left out", lines_cut);
        RequestBell();
    }
}
