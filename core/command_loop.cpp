// core/command_loop.cpp
// Where keys come from and where errors go.  Keys are taken from a
// replaying macro, a command file being sourced, or the keyboard, in
// that order of precedence.  Every error, at any depth, throws a
// CommandUnwind that only RunCommandLoop catches: the loop tidies up
// what the interrupted command may have left (an open file, a command
// file, a macro, a prompt) and reads the next key.
#include "core/command_loop.h"

#include <cstdarg>
#include <cstring>

#include "core/definitions.h"
#include "core/keys.h"
#include "core/prompt.h"
#include "core/startup.h"
#include "core/terminal_keys.h"
#include "text/encoding.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/terminal.h"
#include "edit/undo.h"
#include "extended/macros.h"
#include "extended/source.h"
#include "files/emergency.h"
#include "files/file_io.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/process.h"
#include "text/buffer.h"
#include "text/format.h"
#include "text/line.h"
#include "text/scope.h"

int       last_key;
int       last_byte_read;
int       pending_key;
KeySource key_source;
int16_t   input_waiting;
int16_t   error_displayed;
int16_t   recursive_edit_depth;
int16_t   sourcing;
int       command_file;

unsigned char typeahead[typeahead_size];
int           typeahead_next;
int           typeahead_count;

namespace {

// Set while the screen cannot be drawn: the redisplay that follows an
// error raised again, or two errors came with no key taken between
// them.  Keys are then read with only the bell and the message line
// brought up to date, so every turn of the loop takes a key and an
// error that keeps coming back cannot keep the loop from reading.  The
// first command that ends well lets the next key try the whole screen.
bool screen_failed;
long keys_taken;
long keys_at_last_error;  // -1: no error yet

// A hang-up or a termination signal ends the editor through the
// failure exit, which saves the work, at every key and every turn of
// the loop: not only while it waits at the keyboard.
void HonourTermination()
{
    if (TerminationRequested())
        ExitEditor(1);
}

// What a key read shows first.
void BringScreenUpToDate()
{
    if (!screen_failed) {
        Redisplay();
        return;
    }
    // Nothing here reads a line, so nothing here can fail again; a
    // question is still seen and can be answered.
    if (bell_pending)
        RingBell();
    if (message_changed)
        UpdateMessageLine();
}

bool KeyTypedMeanwhile()
{
    return KeyWaiting() || TerminationRequested();
}

// The idle point, where the keyboard is about to be waited for: the
// auto-save copies buffers after a pause of two seconds, or at once
// when one has had many changes since its copy, so typing that never
// pauses is covered too.  A key typed first wins.  The copy must leave
// no trace: an error on the way leaves the message line, the bell and
// the working line as they were.
void AutoSaveWhileIdle()
{
    if (!AutoSaveWanted() || KeyTypedMeanwhile())
        return;
    if (!AutoSaveDue() && KeyboardWaitForKey(auto_save_idle_ms))
        return;
    char message[message_size];
    std::memcpy(message, message_text, sizeof message);
    int changed = message_changed;
    int bell = bell_pending;
    try {
        AutoSaveBuffers(KeyTypedMeanwhile);
    } catch (const CommandUnwind&) {
        std::memcpy(message_text, message, sizeof message);
        message_changed = changed;
        bell_pending = bell;
    }
}

}  // namespace

void ResetCommandLoopState()
{
    last_key = 0;
    pending_key = -1;
    key_source = ReadKey;
    input_waiting = 0;
    error_displayed = 0;
    recursive_edit_depth = 0;
    sourcing = 0;
    command_file = 0;
    std::memset(typeahead, 0, sizeof typeahead);
    typeahead_next = 0;
    typeahead_count = 0;
    screen_failed = false;
    keys_taken = 0;
    keys_at_last_error = -1;
}

int ReadKeyboardChar()
{
    int byte = KeyboardReadByte();
    // The keyboard has ended (input closed, terminal hung up, a
    // termination signal): the failure exit saves what was edited.
    if (byte < 0)
        ExitEditor(1);
    // A terminal sends C-@ (C-SPC) as 0, so 0 is a key here; there are
    // no two-byte extended keys to drop.  With UTF-8 text the byte is
    // kept whole: it may begin a character of several bytes.
    return utf8_text ? byte : byte & key_mask;
}

int ReadRawChar()
{
    if (typeahead_count == 0) {
        typeahead_next = 0;
        if (command_file != 0) {
            long got = FileRead(command_file, reinterpret_cast<char*>(typeahead), typeahead_size);
            typeahead_count = got > 0 ? int(got) : 0;
        } else {
            AutoSaveWhileIdle();
            typeahead[0] = static_cast<unsigned char>(ReadKeyboardChar());
            typeahead_count = 1;
        }
        input_waiting = typeahead_count > 1 ? 1 : 0;
        if (typeahead_count == 0)
            return -1;  // the command file has ended
    }
    typeahead_count--;
    keys_taken++;
    return typeahead[typeahead_next++];
}

int PushBackChar(int ch)
{
    if (ch == -1 || typeahead_count >= typeahead_size)
        return -1;
    if (typeahead_next > 0) {
        typeahead_next--;
    } else {
        std::memmove(typeahead + 1, typeahead, size_t(typeahead_count));
    }
    typeahead[typeahead_next] = static_cast<unsigned char>(ch);
    typeahead_count++;
    return ch;
}

int ReadInputKey()
{
    int ch = ReadRawChar();
    // Only a command file can run dry here (the keyboard's end is the
    // failure exit): a file cut short in the middle of a command ends
    // that command and the file, never the editor.
    if (ch == -1)
        AbortCommand("Aborted");
    last_byte_read = ch;
    return ch & key_mask;
}

void StopOnTypedAbort()
{
    HonourTermination();
    if (command_file != 0)
        return;  // the typeahead holds the command file's bytes, not typing
    if (typeahead_count > 0 && typeahead_next > 0) {
        std::memmove(typeahead, typeahead + typeahead_next, size_t(typeahead_count));
        typeahead_next = 0;
    }
    while (typeahead_next + typeahead_count < typeahead_size && KeyWaiting()) {
        int byte = KeyboardReadByte();
        if (byte < 0)
            break;  // the keyboard has ended: the next real read says so
        typeahead[typeahead_next + typeahead_count++] = static_cast<unsigned char>(byte);
    }
    for (int i = 0; i < typeahead_count; i++) {
        if ((typeahead[typeahead_next + i] & key_mask) == key_abort) {
            typeahead_next += i + 1;
            typeahead_count -= i + 1;
            AbortCommand("Aborted");
        }
    }
}

int InputPending()
{
    if (command_file != 0)
        return 0;
    return typeahead_count > 0 || KeyWaiting() ? 1 : 0;
}

int ReadKey()
{
    HonourTermination();
    int key;
    if (MacroIsReplaying()) {
        key = PlayKey();  // played keys are neither masked again nor recorded
        last_byte_read = key;
    } else {
        BringScreenUpToDate();
        key = ReadInputKey();
        // The bytes of a UTF-8 character are kept whole, so the macro
        // types the character again.
        if (MacroIsRecording())
            RecordKey(utf8_text && last_byte_read >= 0x80 ? last_byte_read : key);
    }
    last_key = key;
    return key;
}

namespace {

// A key read whole: a sequence or a paste waits in terminal_key.
int CommandKey(const WholeKey& key)
{
    if (key.kind == KeyByte)
        return key.byte;
    terminal_key = key;
    return key_terminal;
}

}  // namespace

int NextCommandKey()
{
    if (pending_key != -1) {
        int key = pending_key;
        pending_key = -1;
        // The ESC after a count may begin a sequence still to come, and a
        // UTF-8 lead byte a character.
        if (key == key_escape)
            return CommandKey(CompleteWholeKey(key, ReadKey));
        if (key >= 0x80 && key <= 0xff) {
            last_byte_read = key;
            return CommandKey(CompleteWholeKey(key & key_mask, ReadKey));
        }
        return key;
    }
    return CommandKey(ReadWholeKey(ReadKey));
}

namespace {

// What every error leaves behind is undone here, so each arrival at
// the loop finds the plain editing state.  An error raised on the way
// (the reload or the redisplay failing in turn) is reported and the
// loop goes on to read a key: recovering never starts another recovery.
void RecoverFromError(int code)
{
    HonourTermination();
    if (keys_taken == keys_at_last_error)
        screen_failed = true;
    keys_at_last_error = keys_taken;
    // A working line that could not be stored stays as it is, to be
    // stored when there is room again: reloading it would lose the typing.
    if (working_line_unstored) {
        working_line_unstored = false;
    } else if (code == UnwindReload) {
        try {
            FetchLineBuffer();  // the working line's unsaved change is dropped
            // The stored line may be shorter than the one typed into.
            if (current_buffer != nullptr) {
                int length = int(line_buffer_length);
                if (current_buffer->point_index > length)
                    current_buffer->point_index = length;
            }
        } catch (const CommandUnwind&) {
            // The stored line cannot be read: the working line stays as
            // it was, and the new message says why.
        }
    }
    try {
        // What the command changed before it failed is undone like the
        // change of a command that ended well.
        UndoAfterError();
    } catch (const CommandUnwind&) {
        // The history has started again from the text as it is.
    }
    CloseFileHandle();
    CloseCommandFiles();  // every level, the keyboard's typeahead put back
    key_source = ReadKey;
    sourcing = 0;
    error_displayed = 1;
    ResetMacros();
    prompt_column = 0;
    if (!screen_failed) {
        try {
            Redisplay();
            return;
        } catch (const CommandUnwind&) {
            // Its bell is the one this redisplay has just rung for the
            // error before: one failure, one bell.
            screen_failed = true;
            bell_pending = 0;
        }
    }
    BringScreenUpToDate();
}

// One command after another until something unwinds.
[[noreturn]] void ReadAndRunCommands()
{
    last_command_kind = command_kind = KindOther;
    Buffer* entered = current_buffer;
    for (;;) {
        // Come to a buffer whose file someone has changed since it was
        // read, the user learns it before typing into the old text.
        if (current_buffer != entered) {
            entered = current_buffer;
            NoteIfChangedOnDisk(entered);
        }
        repeat_count = 1;
        argument_given = 0;
        last_command_kind = command_kind;
        bool first_key = true;
        do {
            HonourTermination();
            command_kind = KindOther;
            int key = NextCommandKey();
            if (error_displayed != 0) {
                Message("");
                error_displayed = 0;
                BringScreenUpToDate();
            }
            if (key == -1)
                break;
            if (first_key)
                UndoBeforeCommand(key);
            first_key = false;
            DispatchMainKey(key);
            screen_failed = false;
        } while (command_kind == KindArgument);
        UndoAfterCommand();
    }
}

}  // namespace

void RunCommandLoop(bool first_time)
{
    int code = UnwindFirst;
    for (;;) {
        try {
            if (code == UnwindFirst && first_time)
                ProcessCommandLine();
            else if (code == UnwindReload || code == UnwindError)
                RecoverFromError(code);
            ReadAndRunCommands();
        } catch (const CommandUnwind& unwind) {
            if (unwind.code == UnwindLeave)
                return;
            // Any other code is an error; a first arrival cannot recur.
            code = unwind.code == UnwindReload ? UnwindReload : UnwindError;
        }
    }
}

void EnterRecursiveEdit()
{
    Restore depth(recursive_edit_depth, recursive_edit_depth + 1);
    // A command file sourced inside was for the nested loop: one left
    // by its exit-mirl ends with it, before the caller reads a key.
    int files = CommandFileDepth();
    RunCommandLoop(false);
    CloseCommandFilesAbove(files);
}

namespace {

// What every error shows before it unwinds: the message, and the bell
// at the next redisplay.
void PostAbortMessage(const char* format, va_list arguments)
{
    if (format != nullptr) {
        VFormat(message_text, message_size, format, arguments);
        message_changed++;
    }
    RequestBell();
}

}  // namespace

void AbortCommand(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PostAbortMessage(format, arguments);
    va_end(arguments);
    throw CommandUnwind{UnwindError};
}

void AbortWithReload(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    PostAbortMessage(format, arguments);
    va_end(arguments);
    throw CommandUnwind{UnwindReload};
}

void Unwind(int code)
{
    throw CommandUnwind{code};
}

void ConfirmOrAbort(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    VFormat(message_text, message_size, format, arguments);
    va_end(arguments);
    // The question is an argument, never a format: it may hold a file
    // name with a '%' in it.
    const char* answer = ReadPromptLine("", "%s", message_text);
    if (answer[0] == 'y' || answer[0] == 'Y')
        return;
    Unwind(UnwindError);
}
