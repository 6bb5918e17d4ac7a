// edit/paste.cpp
// A paste is read byte by byte from wherever keys come from (the
// keyboard, a command file, a macro being replayed), and recorded as it
// came in a macro being defined, so that replaying the macro pastes the
// same text again.  The end marker is recognised here and nowhere else;
// bytes read ahead while looking for it and found not to be it are held
// and come next.
#include "edit/paste.h"

#include <cstring>
#include <string>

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
#include "text/scope.h"

bool pasting;

namespace {

std::string held;  // read ahead, not the end marker: these come first

int SourceByte()
{
    if (MacroIsReplaying())
        return PlayKey();
    int byte;
    if (typeahead_count == 0 && command_file == 0) {
        // Straight from the keyboard, all eight bits: a typed key keeps
        // seven, but pasted text (UTF-8, say) goes in as it was sent.
        byte = KeyboardReadByte();
        if (byte < 0)
            ExitEditor(1);
    } else {
        byte = ReadRawChar();
        // A command file cut short inside a paste ends the command, as
        // it does inside any other.
        if (byte < 0)
            AbortCommand("Aborted");
    }
    if (MacroIsRecording())
        RecordKey(byte);
    return byte;
}

int NextByte()
{
    if (!held.empty()) {
        int byte = static_cast<unsigned char>(held.front());
        held.erase(0, 1);
        return byte;
    }
    return SourceByte();
}

}  // namespace

void ResetPasteState()
{
    pasting = false;
    held = std::string();
}

void PasteBegins()
{
    pasting = true;
    held.clear();
}

void PasteEnds()
{
    pasting = false;
    held.clear();
}

int ReadPastedByte()
{
    if (!pasting)
        return -1;
    int byte = NextByte();
    if (byte != key_escape)
        return byte;
    static const char end_marker[] = "[201~";
    std::string after;
    for (const char* p = end_marker; *p != '\0'; p++) {
        int next = NextByte();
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
    // Even a failure to read the rest (a command file that ends) leaves
    // the paste ended.
    OnScopeEnd end([] { PasteEnds(); });
    while (ReadPastedByte() >= 0) {
    }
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
    int  next = ReadPastedByte();
    while (next >= 0) {
        int byte = next;
        next = ReadPastedByte();
        if (byte == '\r' || byte == '\n') {
            if (byte == '\r' && next == '\n')
                next = ReadPastedByte();
            cutting = false;
            repeat_count = 1;
            InsertNewline();
            continue;
        }
        if (byte == 0 || cutting)
            continue;
        if (std::strlen(line_buffer) + 1 >= size_t(line_buffer_size)) {
            cutting = true;
            lines_cut++;
            continue;
        }
        repeat_count = 1;
        InsertChar(byte);
    }
    if (lines_cut > 0) {
        if (lines_cut == 1)
            FormatMessage("line too long: the end of 1 pasted line was left out");
        else
            FormatMessage("line too long: the ends of %d pasted lines were left out", lines_cut);
        RequestBell();
    }
}
