// core/command_table.cpp
// The three tables of named things.  Commands and variables are
// entered once at start-up, in the order apropos and the completion
// help list them; macros are added as they are named or read.  Each
// table is a fixed array: a full one refuses the entry before anything
// changes.
#include "core/definitions.h"

#include <algorithm>
#include <cstring>
#include <iterator>

#include "core/commands.h"
#include "extended/variables.h"
#include "text/abort.h"

// Fills and searches the tables that tie names to what they stand for. BuildDefinitionTables
// copies the static list of commands into command_table, has the variables entered after it, and
// closes both tables with an entry whose name is null. The count beside each table is both its
// fill level and the index of the next free slot, so the adding functions only append.
// Descriptions are not copied: CommandDescription goes back to the static list by name, while
// FindCommandByRoutine searches the filled table. ResetDefinitionTables has to run before a second
// build, because building appends to whatever is there.
Definition command_table[command_table_capacity];
// Counts the end entry too once BuildDefinitionTables has run, so it is then one more than the
// number of commands entered.
int        command_count;
Definition variable_table[variable_table_capacity];
// Like command_count, this includes the null-named end entry after a build.
int        variable_count;
// Unlike the other two tables, this one gets no end entry from BuildDefinitionTables; macro_count
// alone tells here where the entries stop.
Definition macro_table[macro_table_capacity];
int        macro_count;

namespace {

// One row of the static list. The name and the routine go into command_table when the tables are
// built; the description stays here and is found again through the name, so each name has to be
// unique for the right text to come back.
struct CommandEntry {
    const char*    name;
    CommandRoutine routine;
    const char*    description;  // what describe-command says, one short line
};

// One line per command, in listing order, with what it does.
const CommandEntry commands[] = {
    {"Prefix-1", Prefix1, "read a key of the ESC map, or digits for a count"},
    {"Prefix-2", Prefix2, "read a key of the C-X map"},
    {"append-region", AppendRegion, "add the region to the end of a file"},
    {"apropos", Apropos, "list the names that hold a word, with their keys"},
    {"backward-char", BackwardChar, "move back a character"},
    {"backward-paren", BackwardParen, "move back over a bracketed group"},
    {"backward-word", BackwardWord, "move back a word"},
    {"beginning-of-file", BeginningOfFile, "move to the start of the buffer"},
    {"beginning-of-line", BeginningOfLine, "move to the start of the line"},
    {"beginning-of-sentence", BeginningOfSentence, "move to the start of the sentence"},
    {"beginning-of-window", BeginningOfWindow, "move to the first line of the window"},
    {"bind-to-key", BindToKey, "bind a key to a command"},
    {"bind-macro-to-key", BindMacroToKey, "bind a key to a named keyboard macro"},
    {"buffer-position", BufferPosition, "show the line and column of the point"},
    {"case-region-lower", CaseRegionLower, "lower-case the region"},
    {"case-region-upper", CaseRegionUpper, "upper-case the region"},
    {"case-word-capitalize", CaseWordCapitalize, "capitalize the next word"},
    {"case-word-lower", CaseWordLower, "lower-case the next word"},
    {"case-word-upper", CaseWordUpper, "upper-case the next word"},
    {"char-to-octal-insert", CharToOctalInsert, "turn the character before the point into octal"},
    {"clear-and-redraw", ClearAndRedraw, "clear and redraw the whole screen"},
    {"copy-region", CopyRegion, "copy the region to the kill ring"},
    {"c-tab", CTab, "indent like the open brace's line, or insert a tab"},
    {"delete-blank-lines-around-point", DeleteBlankLinesAroundPoint, "delete the empty lines around the point"},
    {"delete-next-char", DeleteNextChar, "delete the next character"},
    {"delete-next-word", DeleteNextWord, "kill the next word"},
    {"delete-other-windows", DeleteOtherWindows, "keep only the current window"},
    {"delete-previous-char", DeletePreviousChar, "delete the previous character"},
    {"delete-previous-word", DeletePreviousWord, "kill the previous word"},
    {"delete-to-killbuffer", DeleteToKillbuffer, "kill the region"},
    {"delete-white-space", DeleteWhiteSpace, "delete the blanks around the point"},
    {"delete-current-window", DeleteCurrentWindow, "delete the current window"},
    {"describe-key", DescribeKey, "tell which command a key runs"},
    {"describe-command", DescribeCommand, "describe a command and name its keys"},
    {"end-of-file", EndOfFile, "move to the end of the buffer"},
    {"end-of-line", EndOfLine, "move to the end of the line"},
    {"end-of-sentence", EndOfSentence, "move to the end of the sentence"},
    {"end-of-window", EndOfWindow, "move to the last line of the window"},
    {"erase-buffer", EraseBuffer, "empty a buffer"},
    {"exchange-point-and-mark", ExchangePointAndMark, "swap the point and the mark"},
    {"execute-extended-command", ExecuteExtendedCommand, "run a command by name"},
    {"execute-keyboard-macro", ExecuteKeyboardMacro, "replay the keyboard macro"},
    {"execute-macro", ExecuteMacro, "replay a named keyboard macro"},
    {"exit-mirl", ExitMirl, "leave the editor (or a recursive edit)"},
    {"find-file", FindFileCommand, "visit a file, or go to the buffer that has it"},
    {"find-file-in-other-window", FindFileInOtherWindow, "find a file in another window"},
    {"find-tag", FindTagCommand, "visit the definition of a name from the tags file"},
    {"first-non-blank", FirstNonBlank, "move to the first non-blank of the line"},
    {"forward-char", ForwardChar, "move forward a character"},
    {"forward-paren", ForwardParen, "move forward over a bracketed group"},
    {"forward-word", ForwardWord, "move forward a word"},
    {"four-times", FourTimes, "multiply the count by four"},
    {"goto-line", GotoLine, "go to the line given as the count"},
    {"grow-window", GrowWindow, "make the window a line taller"},
    {"i-search-forward", ISearchForward, "search forward as the text is typed"},
    {"i-search-reverse", ISearchReverse, "search backward as the text is typed"},
    {"insert-file", InsertFile, "insert a file at the point"},
    {"init-bindings", InitBindings, "put back the default key bindings"},
    {"justify-paragraph", JustifyParagraph, "refill the paragraph to the right margin"},
    {"kill-buffer", KillBuffer, "kill a buffer"},
    {"kill-to-end-of-line", KillToEndOfLine, "kill to the end of the line"},
    {"list-buffers", ListBuffers, "list the buffers"},
    {"list-keys", ListKeys, "list every key and the command it runs"},
    {"make-buffer-unmodified", MakeBufferUnmodified, "mark the buffer as not modified"},
    {"name-keyboard-macro", NameKeyboardMacro, "give the keyboard macro a name"},
    {"newline", Newline, "break the line at the point"},
    {"newline-and-backup", NewlineAndBackup, "open a line after the point"},
    {"newline-and-indent", NewlineAndIndent, "break the line and indent like the line above"},
    {"next-line", NextLine, "move to the next line"},
    {"next-page", NextPage, "show the next page"},
    {"next-window", NextWindow, "go to the next window"},
    {"number-lines-in-window", NumberLinesInWindow, "show the number of lines in the window"},
    {"replace-char", ReplaceChar, "type over the character at the point"},
    {"page-next-window", PageNextWindow, "page the other window forward"},
    {"paren-flash", ParenFlash, "insert a closing bracket and show its partner"},
    {"brace-magic", BraceMagic, "insert an opening brace (c-mode: and a new line)"},
    {"pause-mirl", PauseMirl, "suspend the editor"},
    {"pop-mark", PopMark, "go back to the previous mark"},
    {"previous-line", PreviousLine, "move to the previous line"},
    {"previous-page", PreviousPage, "show the previous page"},
    {"previous-window", PreviousWindow, "go to the previous window"},
    {"print", Print, "show the value of a variable"},
    {"query-replace-search", QueryReplaceSearch, "replace matches, asking at each"},
    {"quote-char", QuoteChar, "insert the next key as it is"},
    {"read-file", ReadFile, "read a file into the buffer, replacing its text"},
    {"read-macros-from-file", ReadMacrosFromFile, "read named keyboard macros from a file"},
    {"redraw-display", RedrawDisplay, "redraw the window, the point's line in its middle"},
    {"reinitialize-terminal", ReinitializeTerminal, "set up the terminal again"},
    {"replace-search", ReplaceSearch, "replace every match from the point on"},
    {"ring-the-bell", RingTheBell, "ring the bell; abandon a prefix or a count"},
    {"scroll-down", ScrollDown, "scroll the window down"},
    {"scroll-up", ScrollUp, "scroll the window up"},
    {"search-forward", SearchForward, "search forward for a pattern"},
    {"search-reverse", SearchReverse, "search backward for a pattern"},
    {"select-buffer", SelectBuffer, "select a buffer by name"},
    {"self-insert", SelfInsert, "insert the key typed"},
    {"set", Set, "set a variable"},
    {"set-mark", SetMarkCommand, "set the mark at the point"},
    {"set-quote-characters", SetQuoteCharacters, "set the quote characters of bracket matching"},
    {"shrink-window", ShrinkWindow, "make the window a line shorter"},
    {"source", Source, "run a file of extended commands"},
    {"split-current-window", SplitCurrentWindow, "split the window in two"},
    {"start-remembering", StartRemembering, "start recording a keyboard macro"},
    {"stop-remembering", StopRemembering, "stop recording the keyboard macro"},
    {"string-length", StringLength, "count the characters of the C string at the point"},
    {"suspend-mirl", SuspendMirl, "suspend the editor"},
    {"text-insert", TextInsert, "insert the key typed, filling past the margin"},
    {"transpose-chars", TransposeChars, "swap the characters around the point"},
    {"unbound", RingTheBell, "ring the bell"},  // the same routine: a key bound to either rings
    {"visit-file", VisitFile, "visit a file in this buffer"},
    {"vt100-arrow-keys", Vt100ArrowKeys, "run the motion of an arrow key's sequence"},
    {"write-current-file", WriteCurrentFile, "save the buffer to its file"},
    {"write-macros-to-file", WriteMacrosToFile, "write the named keyboard macros to a file"},
    {"write-modified-files", WriteModifiedFiles, "save every modified buffer"},
    {"write-named-file", WriteNamedFile, "write the buffer to a file you name"},
    {"write-region", WriteRegion, "write the region to a file"},
    {"yank", Yank, "insert the last killed text"},
    {"yank-pop", YankPop, "replace the yanked text with the one killed before"},
    {"undo", Undo, "undo the last change"},
};

}  // namespace

// All three empty: BuildDefinitionTables enters the commands and the
// variables, InitMacros the keyboard macro.
void ResetDefinitionTables()
{
    // The whole array is overwritten, not just the part in use, so no name or routine pointer from
    // an earlier build is left beyond the count.
    std::fill(std::begin(command_table), std::end(command_table), Definition{});
    command_count = 0;
    std::fill(std::begin(variable_table), std::end(variable_table), Definition{});
    variable_count = 0;
    // Only the table's pointers to macros are dropped; the Macro objects themselves are not freed
    // here.
    std::fill(std::begin(macro_table), std::end(macro_table), Definition{});
    macro_count = 0;
}

// Appends without looking for an entry of the same name. Only the name pointer is stored, so the
// text must live as long as the table; the string literals of the static list do. A null name
// makes the entry an end mark, and FindCommandByRoutine does not see commands added behind it.
void AddCommand(const char* name, CommandRoutine routine)
{
    // The test comes before the write because AbortCommand throws: on a full table neither the
    // array nor the count has changed. With a capacity of N, a count of N - 1 still fits and takes
    // the last slot, while a count of N is refused. The end entry needs a slot as well.
    if (command_count >= command_table_capacity)
        AbortCommand("too many %s", "functions");
    // The fields are filled by position: name, routine, variable, macro, kind. Of the three
    // pointers in the middle only the one that suits the kind is set, so reordering the fields of
    // Definition would break all three adding functions.
    command_table[command_count++] = Definition{name, routine, nullptr, nullptr, KindCommand};
}

// Stores the address of the variable, not its value, so the entry always leads to the current
// value and the variable must outlive the table.
void AddVariable(const char* name, int16_t* variable)
{
    if (variable_count >= variable_table_capacity)
        AbortCommand("too many %s", "variables");
    variable_table[variable_count++] = Definition{name, nullptr, variable, nullptr, KindVariable};
}

// Neither the name nor the macro is copied: both pointers must stay good while the entry is in the
// table. A name already present is not detected here, so a caller that wants one entry per name
// has to look first.
void AddMacro(const char* name, Macro* macro)
{
    // This test uses a limit of its own and lets a count equal to that limit through. With a limit
    // of L the last entry accepted is written at index L, so macro_table needs at least L + 1
    // slots; keep that in mind when changing either constant.
    if (macro_count > macro_table_limit)
        AbortCommand("too many %s", "macros");
    macro_table[macro_count++] = Definition{name, nullptr, nullptr, macro, KindMacro};
}

// Expects empty tables. Run twice without ResetDefinitionTables, it would put a second set of
// commands behind the first end entry, where FindCommandByRoutine never looks, and use up the
// capacity. An overflow leaves through AbortCommand with the entries made so far still in place.
void BuildDefinitionTables()
{
    // The order of the rows becomes the order of the table, which also decides which name wins
    // when two rows share a routine.
    for (const CommandEntry& entry : commands)
        AddCommand(entry.name, entry.routine);
    AddCommand(nullptr, nullptr);  // the end entry; lookups stop here
    AddVariables();
    // Has to follow AddVariables, so that the null name comes after the last variable and not
    // before it.
    AddVariable(nullptr, nullptr);
}

// Gives the one-line text for a command, or null when there is none: for a null pointer, a
// variable, a macro, the end entry, or a command that is not in the static list. Callers must be
// ready for null.
const char* CommandDescription(const Definition* definition)
{
    // The end entry is itself of kind KindCommand, so the kind test does not stop it; the name
    // test does, and keeps a null pointer out of strcmp.
    if (definition == nullptr || definition->kind != KindCommand || definition->name == nullptr)
        return nullptr;
    // Matched by name and not by routine, because ring-the-bell and unbound run the same routine
    // but have different descriptions.
    for (const CommandEntry& entry : commands)
        if (std::strcmp(entry.name, definition->name) == 0)
            return entry.description;
    return nullptr;
}

// Goes from a routine back to its table entry, taking the first match. For RingTheBell that is
// ring-the-bell, since unbound comes later in the list. The result points into command_table
// itself, so its contents are wiped by ResetDefinitionTables.
Definition* FindCommandByRoutine(CommandRoutine routine)
{
    // Two bounds are needed: the null name stops the search at the end entry, and the count stops
    // it in a table that has no end entry yet. Since the end entry is never compared, its null
    // routine cannot match a null argument.
    for (Definition* d = command_table; d < command_table + command_count && d->name != nullptr; d++) {
        if (d->kind == KindCommand && d->routine == routine)
            return d;
    }
    return nullptr;
}
