// core/command_table.cpp
// The three tables of named things.  Commands and variables are
// entered once at start-up, in the order apropos and the completion
// help list them; macros are added as they are named or read.  Each
// table is a fixed array: a full one refuses the entry before anything
// changes.
#include "core/definitions.h"

#include <algorithm>
#include <iterator>

#include "core/commands.h"
#include "extended/variables.h"
#include "text/abort.h"

Definition command_table[command_table_capacity];
int        command_count;
Definition variable_table[variable_table_capacity];
int        variable_count;
Definition macro_table[macro_table_capacity];
int        macro_count;

namespace {

struct CommandEntry {
    const char*    name;
    CommandRoutine routine;
};

// One line per command, in listing order.
const CommandEntry commands[] = {
    {"Prefix-1", Prefix1},
    {"Prefix-2", Prefix2},
    {"append-region", AppendRegion},
    {"apropos", Apropos},
    {"backward-char", BackwardChar},
    {"backward-paren", BackwardParen},
    {"backward-word", BackwardWord},
    {"beginning-of-file", BeginningOfFile},
    {"beginning-of-line", BeginningOfLine},
    {"beginning-of-sentence", BeginningOfSentence},
    {"beginning-of-window", BeginningOfWindow},
    {"bind-to-key", BindToKey},
    {"bind-macro-to-key", BindMacroToKey},
    {"buffer-position", BufferPosition},
    {"case-region-lower", CaseRegionLower},
    {"case-region-upper", CaseRegionUpper},
    {"case-word-capitalize", CaseWordCapitalize},
    {"case-word-lower", CaseWordLower},
    {"case-word-upper", CaseWordUpper},
    {"char-to-octal-insert", CharToOctalInsert},
    {"clear-and-redraw", ClearAndRedraw},
    {"copy-region", CopyRegion},
    {"c-tab", CTab},
    {"delete-blank-lines-around-point", DeleteBlankLinesAroundPoint},
    {"delete-next-char", DeleteNextChar},
    {"delete-next-word", DeleteNextWord},
    {"delete-other-windows", DeleteOtherWindows},
    {"delete-previous-char", DeletePreviousChar},
    {"delete-previous-word", DeletePreviousWord},
    {"delete-to-killbuffer", DeleteToKillbuffer},
    {"delete-white-space", DeleteWhiteSpace},
    {"delete-current-window", DeleteCurrentWindow},
    {"describe-key", DescribeKey},
    {"describe-command", DescribeCommand},
    {"end-of-file", EndOfFile},
    {"end-of-line", EndOfLine},
    {"end-of-sentence", EndOfSentence},
    {"end-of-window", EndOfWindow},
    {"erase-buffer", EraseBuffer},
    {"exchange-point-and-mark", ExchangePointAndMark},
    {"execute-extended-command", ExecuteExtendedCommand},
    {"execute-keyboard-macro", ExecuteKeyboardMacro},
    {"execute-macro", ExecuteMacro},
    {"exit-mirl", ExitMirl},
    {"find-file", FindFileCommand},
    {"find-file-in-other-window", FindFileInOtherWindow},
    {"find-tag", FindTagCommand},
    {"first-non-blank", FirstNonBlank},
    {"forward-char", ForwardChar},
    {"forward-paren", ForwardParen},
    {"forward-word", ForwardWord},
    {"four-times", FourTimes},
    {"goto-line", GotoLine},
    {"grow-window", GrowWindow},
    {"i-search-forward", ISearchForward},
    {"i-search-reverse", ISearchReverse},
    {"insert-file", InsertFile},
    {"init-bindings", InitBindings},
    {"justify-paragraph", JustifyParagraph},
    {"kill-buffer", KillBuffer},
    {"kill-to-end-of-line", KillToEndOfLine},
    {"list-buffers", ListBuffers},
    {"make-buffer-unmodified", MakeBufferUnmodified},
    {"name-keyboard-macro", NameKeyboardMacro},
    {"newline", Newline},
    {"newline-and-backup", NewlineAndBackup},
    {"newline-and-indent", NewlineAndIndent},
    {"next-line", NextLine},
    {"next-page", NextPage},
    {"next-window", NextWindow},
    {"number-lines-in-window", NumberLinesInWindow},
    {"replace-char", ReplaceChar},
    {"page-next-window", PageNextWindow},
    {"paren-flash", ParenFlash},
    {"brace-magic", BraceMagic},
    {"pause-mirl", PauseMirl},
    {"pop-mark", PopMark},
    {"previous-line", PreviousLine},
    {"previous-page", PreviousPage},
    {"previous-window", PreviousWindow},
    {"print", Print},
    {"query-replace-search", QueryReplaceSearch},
    {"quote-char", QuoteChar},
    {"read-file", ReadFile},
    {"read-macros-from-file", ReadMacrosFromFile},
    {"redraw-display", RedrawDisplay},
    {"reinitialize-terminal", ReinitializeTerminal},
    {"replace-search", ReplaceSearch},
    {"ring-the-bell", RingTheBell},
    {"scroll-down", ScrollDown},
    {"scroll-up", ScrollUp},
    {"search-forward", SearchForward},
    {"search-reverse", SearchReverse},
    {"select-buffer", SelectBuffer},
    {"self-insert", SelfInsert},
    {"set", Set},
    {"set-mark", SetMarkCommand},
    {"set-quote-characters", SetQuoteCharacters},
    {"shrink-window", ShrinkWindow},
    {"source", Source},
    {"split-current-window", SplitCurrentWindow},
    {"start-remembering", StartRemembering},
    {"stop-remembering", StopRemembering},
    {"string-length", StringLength},
    {"suspend-mirl", SuspendMirl},
    {"text-insert", TextInsert},
    {"transpose-chars", TransposeChars},
    {"unbound", RingTheBell},  // the same routine: a key bound to either rings
    {"visit-file", VisitFile},
    {"vt100-arrow-keys", Vt100ArrowKeys},
    {"write-current-file", WriteCurrentFile},
    {"write-macros-to-file", WriteMacrosToFile},
    {"write-modified-files", WriteModifiedFiles},
    {"write-named-file", WriteNamedFile},
    {"write-region", WriteRegion},
    {"yank", Yank},
    {"yank-pop", YankPop},
    {"undo", Undo},
};

}  // namespace

// All three empty: BuildDefinitionTables enters the commands and the
// variables, InitMacros the keyboard macro.
void ResetDefinitionTables()
{
    std::fill(std::begin(command_table), std::end(command_table), Definition{});
    command_count = 0;
    std::fill(std::begin(variable_table), std::end(variable_table), Definition{});
    variable_count = 0;
    std::fill(std::begin(macro_table), std::end(macro_table), Definition{});
    macro_count = 0;
}

void AddCommand(const char* name, CommandRoutine routine)
{
    if (command_count >= command_table_capacity)
        AbortCommand("too many %s", "functions");
    command_table[command_count++] = Definition{name, routine, nullptr, nullptr, KindCommand};
}

void AddVariable(const char* name, int16_t* variable)
{
    if (variable_count >= variable_table_capacity)
        AbortCommand("too many %s", "variables");
    variable_table[variable_count++] = Definition{name, nullptr, variable, nullptr, KindVariable};
}

void AddMacro(const char* name, Macro* macro)
{
    if (macro_count > macro_table_limit)
        AbortCommand("too many %s", "macros");
    macro_table[macro_count++] = Definition{name, nullptr, nullptr, macro, KindMacro};
}

void BuildDefinitionTables()
{
    for (const CommandEntry& entry : commands)
        AddCommand(entry.name, entry.routine);
    AddCommand(nullptr, nullptr);  // the end entry; lookups stop here
    AddVariables();
    AddVariable(nullptr, nullptr);
}

Definition* FindCommandByRoutine(CommandRoutine routine)
{
    for (Definition* d = command_table; d < command_table + command_count && d->name != nullptr; d++) {
        if (d->kind == KindCommand && d->routine == routine)
            return d;
    }
    return nullptr;
}
