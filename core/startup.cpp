// core/startup.cpp
// The program's entry and its exit.  Start-up brings the subsystems up
// in a fixed order, each needing the ones before it; an error on the
// way is caught here and reported as a "Pre-error", since no command
// loop exists yet to show it.  ExitEditor is the only way out: the
// normal exit, and the failure exit that first saves every modified
// buffer to a "_" file.
#include "core/startup.h"

#include <cstring>
#include <exception>
#include <string>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/prompt.h"
#include "core/terminal_keys.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/resize.h"
#include "display/row_update.h"
#include "display/screen.h"
#include "display/terminal.h"
#include "display/typeout.h"
#include "display/window.h"
#include "edit/kill.h"
#include "edit/motion.h"
#include "edit/paste.h"
#include "edit/undo.h"
#include "extended/macros.h"
#include "extended/name_reader.h"
#include "extended/source.h"
#include "extended/variables.h"
#include "files/emergency.h"
#include "files/file_io.h"
#include "files/tags.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/keyboard.h"
#include "platform/memory.h"
#include "platform/process.h"
#include "platform/swap.h"
#include "search/isearch.h"
#include "search/regex.h"
#include "search/replace.h"
#include "search/search_buffer.h"
#include "search/search_commands.h"
#include "text/buffer.h"
#include "text/encoding.h"
#include "text/format.h"
#include "text/line.h"
#include "text/settings.h"
#include "text/swap_file.h"

std::vector<const char*> argument_words;
int                      argument_cursor;
int16_t                  exit_writing;

namespace {

// An error early in start-up must not send the reset sequence to a
// terminal that was never set up.
bool terminal_started;

// What a start-up error says, written once the terminal is reset: a
// terminal that keeps its own screen for the editor would otherwise
// take the text away with that screen.
char parting_text[message_size + 40];

// "Saved ... in ..." for each buffer the failure exit saved.
std::vector<std::string> saved_copies;

// Names go out as they are but for bytes a terminal would act on,
// written as octal escapes.
std::string Shown(const char* text)
{
    std::string shown;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != '\0'; p++) {
        if (*p >= 32 && *p < 127) {
            shown += char(*p);
        } else {
            char escape[8];
            Format(escape, sizeof escape, "\\%03o", unsigned(*p));
            shown += escape;
        }
    }
    return shown;
}

const char usage_text[] =
    "usage: mirl [file ...] [-t tag] [+line file] [--] [file ...]\n"
    "  file        visit the file\n"
    "  -t tag      visit the file that defines tag, at its definition\n"
    "  +N file     visit the file at line N\n"
    "  --          every word after it is a file name\n"
    "  -h, --help  show this text\n"
    "  --version   show the version\n";

const char usage_line[] = "usage: mirl [-h] [--version] [-t tag] [+N file] [--] [file ...]\n";

const char version_text[] = "mirl (Tessaline) 1.0\n";

void WriteToConsole(const char* text)
{
    ConsoleWrite(text, std::strlen(text));
    ConsoleFlush();
}

// A word that takes the word after it as a name.
bool TakesName(const char* word)
{
    return (word[0] == '-' && word[1] == 't') || (word[0] == '+' && word[1] >= '0' && word[1] <= '9');
}

bool IsOptionEnd(const char* word)
{
    return std::strcmp(word, "--") == 0;
}

// What the command line asks for before anything is started: an
// answer (the help or the version) or a refusal ends the program with
// that status; -1 lets the editor start.  Words that "-t" and "+N"
// take are names, and so is every word after "--", so a file called
// "--help" or "-x" can still be edited.  On the H19 a word of '-' and
// anything else is passed over, as it always was there; on the other
// terminals it is a mistake to be told at once, not a file quietly
// left out.
int AnswerBeforeStarting(int argc, char** argv)
{
    bool strict = !TypeNamesH19(TerminalType());
    for (int i = 1; i < argc; i++) {
        const char* word = argv[i];
        if (IsOptionEnd(word))
            break;
        if (TakesName(word)) {
            i++;
            continue;
        }
        if (std::strcmp(word, "--help") == 0 || std::strcmp(word, "-h") == 0) {
            WriteToConsole(usage_text);
            return 0;
        }
        if (std::strcmp(word, "--version") == 0) {
            WriteToConsole(version_text);
            return 0;
        }
        if (word[0] == '-' && strict) {
            std::string line = "mirl: unknown option \"" + Shown(word) + "\"; " + usage_line;
            ConsoleWriteError(line.c_str());
            return 2;
        }
    }
    // Keys come from a terminal or from nowhere: without one the editor
    // could only wait for ever, so it says so before it makes a file.
    if (!KeyboardFindTerminal()) {
        ConsoleWriteError("mirl: no terminal to read keys from\n");
        return 2;
    }
    return -1;
}

// A stop from outside (kill -TSTP) leaves the shell a terminal as the
// editor's own suspend does: modes, scrolling region and screen its own.
void ResetBeforeStop()
{
    TermReset();
}

// Back from a stop that came from outside (kill -TSTP): the terminal
// is set up again and the whole screen drawn afresh, as pause-mirl
// does, since the shell has written over it meanwhile.
void RepaintAfterStop()
{
    if (terminal_ops.TermInitialize != nullptr)
        terminal_ops.TermInitialize();
    ClearAndRedraw();
    Redisplay();
}

// Steps 3 to 13 of start-up.
void BringUp()
{
    // Terminal set-up hook: raw mode before the first byte goes out,
    // so the driver's sequences reach the terminal untouched.
    KeyboardOpen();
    // The one place the text profile is chosen: before any file is read.
    text_profile = TypeNamesH19(TerminalType()) ? TextProfile::h19 : TextProfile::today;
    InitTerminalSize();
    terminal_started = true;
    // The one place the UTF-8 profile is chosen, before any key is read
    // or any file shown.
    ChooseUtf8Text(TypeNamesH19(TerminalType()));
    BringUpEditor();
    RedrawDisplay();
    keyboard_stop_routine = ResetBeforeStop;
    keyboard_resume_routine = RepaintAfterStop;
    keyboard_resize_routine = AdoptConsoleSize;
}

[[noreturn]] void PreError()
{
    Format(parting_text, sizeof parting_text, "Pre-error: \"%s\"; tell Dravik\n", message_text);
    try {
        ExitEditor(0);
    } catch (const CommandUnwind&) {
        // The exit itself failed; the report still goes out.
        WriteToConsole(parting_text);
        PlatformExit(0);
    }
}

Line* LineAfter(Line* line, int32_t count)
{
    return count > 0 ? LinesForward(line, count) : line;
}

// The decimal value of the leading digits, held at the largest count.
int32_t LeadingNumber(const char* text)
{
    int32_t value = 0;
    for (; *text >= '0' && *text <= '9'; text++) {
        int32_t digit = *text - '0';
        value = value > (INT32_MAX - digit) / 10 ? INT32_MAX : value * 10 + digit;
    }
    return value;
}

}  // namespace

// Start values have one home.  Every global and file static of the
// editor is defined without an initializer, constants and tables of
// constants aside: what it holds when the program starts, zero or not,
// is written by the Reset routine beside its definition and by nothing
// else.  A record type may say in its member initializers what "closed"
// means (the file handle's two states); its Reset writes that value.
// Scratch areas that every use writes before reading hold no state.
// The platform's hold on the operating system (raw mode and the saved
// terminal modes, the bytes read, the signal flags and pipe, the swap
// file's path, lock and held writes, the idle report's descriptor) is
// not on the list: it starts as its definition says and follows the
// resource, since no Reset can give back a terminal mode or a lock.
// The platform's test switches are on it.
//
// A Reset writes values, and gives back only what its own file made and
// nobody can hold once every Reset has run: the line blocks (the kill
// ring's entries among their records), the screen image and row
// records, the keyboard macro, its own lists.  Buffer records and
// windows are let go of, not freed: in the editor none exist yet, and a
// test gives back those it made.  A swap file or a text file still open
// is forgotten, not closed, for the same reason.
//
// main runs the list once, before anything else; the unit tests run it
// before each test, so each starts as the program does.
void ResetEditorState()
{
    // The platform's test switches, the console and the keyboard.
    ResetAllocationSwitches();
    ResetFileReadSwitches();
    ResetSwapState();
    ResetConsoleState();
    ResetKeyboardHooks();
    // Start-up's own, and where keys come from.
    ResetStartupState();
    ResetCommandLoopState();
    // What BringUp brings up, in its order.
    ResetTerminalState();
    ResetScreenState();
    ResetRowUpdateState();
    ResetResizeState();
    ResetRedisplayState();
    ResetSwapFileState();
    ResetLineState();
    ResetMacroState();
    ResetDefinitionTables();
    ResetKeymapState();
    ResetWindowState();
    ResetBufferState();
    ResetVariables();
    // What only commands change.
    ResetPromptState();
    ResetTerminalKeyState();
    ResetNameReaderState();
    ResetSourceState();
    ResetMessageState();
    ResetTypeoutState();
    ResetFormatState();
    ResetKillRing();
    ResetUndoState();
    ResetMotionState();
    ResetFileIoState();
    ResetPasteState();
    ResetEmergencyState();
    ResetRegexState();
    ResetSearchBufferState();
    ResetSearchCommandState();
    ResetReplaceState();
    ResetISearchState();
}

void ResetStartupState()
{
    argument_words.clear();
    argument_cursor = 0;
    exit_writing = 0;
    terminal_started = false;
    parting_text[0] = '\0';
    saved_copies.clear();
}

void BringUpEditor()
{
    ScreenInit();
    OpenSwapFile();
    InitMacros();
    BuildDefinitionTables();
    InitBindings();
    InitWindows();
    current_buffer = MakeBufferInWindow(current_window, "Main");
    if (current_buffer != nullptr)
        default_modes = current_buffer->modes;
}

int EditorMain(int argc, char** argv)
{
    int answer = AnswerBeforeStarting(argc, argv);
    if (answer >= 0)
        return answer;
    argument_words.assign(argv + 1, argv + argc);
    InstallSignalHandlers(SwapFileRemove);
    try {
        BringUp();
    } catch (const CommandUnwind&) {
        PreError();
    }
    try {
        RunCommandLoop(true);
    } catch (const std::exception&) {
        // Not an editor error (the library ran out of something): the
        // work is saved the same way as on any fatal condition.
        ExitEditor(1);
    }
    try {
        ExitEditor(0);
    } catch (const CommandUnwind&) {
        PreError();
    }
}

void ProcessCommandLine()
{
    // The H19 shows the long name alone, as it always did; elsewhere the
    // first screen also tells a newcomer how to leave and where help is.
    Message(TerminalIsAnsi() ? "C-X C-C quits, C-X ? lists keys, ESC ? finds commands, C-X C-D describes a key"
                             : "Tessaline");
    argument_cursor = 0;
    Buffer* first = nullptr;
    size_t count = argument_words.size();
    bool options_ended = false;
    for (size_t i = 0; i < count; i++) {
        const char* word = argument_words[i];
        if (options_ended) {
            SwitchToBuffer(FindFile(current_window, word));
        } else if (IsOptionEnd(word)) {
            options_ended = true;
            continue;
        } else if (word[0] == '-' && word[1] == 't') {
            if (i + 1 == count)
                break;  // "-t" with no tag after it is skipped
            FindTag(argument_words[++i]);
        } else if (word[0] == '-') {
            continue;
        } else if (word[0] == '+' && word[1] >= '0' && word[1] <= '9') {
            if (i + 1 == count)
                break;
            SwitchToBuffer(FindFile(current_window, argument_words[++i]));
            if (first == nullptr)
                first = current_buffer;
            // Line N counts the point's line as 1, so 0 and 1 both stay.
            MoveToLineStart(LineAfter(current_buffer->point_line, LeadingNumber(word + 1) - 1));
            continue;
        } else {
            SwitchToBuffer(FindFile(current_window, word));
        }
        if (first == nullptr)
            first = current_buffer;
    }
    if (first != nullptr)
        SwitchToBuffer(first);
    RepeatRecoveryNotice();
}

void ExitEditor(int failure)
{
    if (failure) {
        if (exit_writing) {
            TypeString("Complete lossage!");
        } else {
            TypeString("Writing modified MIRL buffers...");
            exit_writing = 1;
            argument_given = 0;
            WriteModifiedFiles();
        }
    }
    // The work is in its files: the auto-save copies have done their
    // part.  The failure exit keeps them.
    if (!failure)
        DiscardAllAutoSaves();
    // The editor's own modes stay while anything but the last words is
    // left to do: under the shell's, a C-\ typed behind the exit would
    // end it as a quit signal, with the swap file still open.
    SwapFileCloseAtExit();
    CloseSwapFile();
    // Terminal reset hook: the shell gets its terminal modes back, and
    // from here on a line feed is a new line again.
    ConsoleFlush();
    HoldKeyboardSignals();
    KeyboardRestore();
    if (failure) {
        if (terminal_started && TermResetAfterFailure())
            for (const std::string& line : saved_copies)
                ConsoleWriteError(line.c_str());
        ConsoleWriteError("ABORT:- \n");
        // 255: the low byte of 32767, the status of the failure exit.
        PlatformExit(255);
    }
    if (terminal_started)
        TermReset();
    if (parting_text[0] != '\0')
        WriteToConsole(parting_text);
    PlatformExit(0);
}

void NoteSavedCopy(const char* buffer_name, const char* path)
{
    saved_copies.push_back("Saved \"" + Shown(buffer_name != nullptr ? buffer_name : "") + "\" in \"" +
                           Shown(path) + "\"\n");
}

void NoteLostCopy(const char* buffer_name)
{
    saved_copies.push_back("Lost \"" + Shown(buffer_name != nullptr ? buffer_name : "") +
                           "\": no place took its copy\n");
}

void ExitEditorSaying(const char* text)
{
    Format(parting_text, sizeof parting_text, "%s", text);
    ExitEditor(0);
}

void ExitFormatOverflow()
{
    WriteToConsole("MIRLFORMAT");
    SwapFileRemove();
    PlatformExit(240);
}

void ExitMirl()
{
    if (recursive_edit_depth == 0) {
        for (Buffer* b = buffer_list; b != nullptr; b = b->next) {
            if (b->first_line != nullptr && b->modified && b->kind != BufferScratch) {
                ConfirmOrAbort("Modified buffers exist.  Leave anyway? ");
                break;
            }
        }
    }
    Unwind(UnwindLeave);
}

// Job control: the shell gets a reset terminal in its own modes; back
// in, raw mode and the terminal's set-up return and the whole screen
// is drawn again, since anything may have been written over it.
void PauseMirl()
{
    if (terminal_started)
        TermReset();
    SuspendProcess();
    if (terminal_ops.TermInitialize != nullptr)
        terminal_ops.TermInitialize();
    ClearAndRedraw();
}

void SuspendMirl()
{
    PauseMirl();
}

// The reset hook and then the set-up hook: raw mode is set afresh, for
// when something outside has changed the terminal's modes.
void ReinitializeTerminal()
{
    ConsoleFlush();
    // The keyboard's modes are set again over the ones in force, never
    // by way of the terminal's own: for that moment keys typed ahead
    // would be echoed onto the screen, C-C or C-\ would end the editor
    // and C-S would stop its output.
    KeyboardOpen();
}

void RingTheBell()
{
    Message("");
    RequestBell();
    error_displayed = 0;
}
