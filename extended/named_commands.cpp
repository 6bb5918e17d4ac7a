// extended/named_commands.cpp
// Commands reached, run, bound and described by name.
#include <cstring>
#include <string>
#include <vector>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/definitions.h"
#include "core/key_names.h"
#include "core/keys.h"
#include "core/prompt.h"
#include "core/terminal_keys.h"
#include "display/message.h"
#include "display/terminal.h"
#include "display/typeout.h"
#include "display/window.h"
#include "edit/paste.h"
#include "extended/name_reader.h"
#include "extended/source.h"
#include "extended/variables.h"
#include "text/buffer.h"
#include "text/encoding.h"
#include "text/format.h"
#include "text/scope.h"


namespace {

// A key read whole for binding or describing; a byte of a command file
// keeps its low seven bits, as dispatch does, and the end of the file
// ends the command (and with it the file).  A paste is no key: it ends
// the command as C-G would and then goes in as a paste.
WholeKey ReadKeyToName(KeySource reader)
{
    WholeKey whole = ReadWholeKey(reader);
    if (whole.kind == KeyPaste) {
        HoldPaste();
        AbortCommand("Aborted");
    }
    if (whole.kind == KeyByte) {
        if (whole.byte < 0)
            AbortCommand("Aborted");
        whole.byte &= key_mask;
    }
    return whole;
}

// A terminal's key has its command in the table of terminal keys, not
// in a keymap: it cannot be bound.
[[noreturn]] void RefuseToBind(const ControlSequence& sequence)
{
    char name[32];
    SequenceName(sequence, name, sizeof name);
    AbortCommand("%s can't be bound", name);
}

// "... is bound to the command ..." for a terminal's key, after the
// prefix key when there was one.
void DescribeSequence(const char* prefix, const ControlSequence& sequence)
{
    char name[32];
    SequenceName(sequence, name, sizeof name);
    CommandRoutine routine = prefix[0] == '\0' ? SequenceCommand(sequence) : nullptr;
    Definition* bound = routine != nullptr ? FindCommandByRoutine(routine) : nullptr;
    if (bound == nullptr)
        FormatMessage("%s%s isn't bound to anything", prefix, name);
    else
        FormatMessage("%s%s is bound to the command %s", prefix, name, bound->name);
}

// bind-to-key and bind-macro-to-key.
void BindFromTable(Definition* table)
{
    const char* prompt = CommandNamePrompt();
    int chosen = ReadDefinitionName(table, prompt);
    if (chosen < 0)
        return;
    Definition* definition = &table[chosen];
    std::string shown = prompt;  // CommandNamePrompt's text is rebuilt by the next call
    Restore open(prompt_column);
    FormatMessage("%s%s ", shown.c_str(), definition->name);
    prompt_column = int16_t(std::strlen(message_text));
    WholeKey whole = ReadKeyToName(key_source);
    if (whole.kind == KeySequence)
        RefuseToBind(whole.sequence);
    int key = whole.byte;
    // The prefixes are the keys themselves, whatever they are bound to.
    bool prefix = key == key_escape || key == Ctrl('X');
    FormatMessage("%s%s %c%s", shown.c_str(), definition->name, key, prefix ? "-" : "");
    prompt_column = int16_t(std::strlen(message_text));
    if (!prefix) {
        main_keymap[key] = definition;
        return;
    }
    whole = ReadKeyToName(key_source);
    if (whole.kind == KeySequence)
        RefuseToBind(whole.sequence);
    int second = whole.byte;
    size_t length = std::strlen(message_text);
    if (command_file == 0 && length + 1 < message_size) {
        message_text[length] = char(second);
        message_text[length + 1] = '\0';
        Message(message_text);
    }
    (key == key_escape ? prefix1_keymap : prefix2_keymap)[second] = definition;
}

bool Contains(const char* name, const char* keyword)
{
    return std::strstr(name, keyword) != nullptr;
}

}  // namespace

// A command named at the keyboard reads its own questions straight from
// the keyboard; one named in a command file reads them from the file.
void ExecuteExtendedCommand()
{
    int chosen = ReadDefinitionName(command_table, ": ");
    // An empty line in a command file yields -1: nothing runs, and SourceCommandFile's loop goes
    // on to the next name.
    if (chosen >= 0)
        RunDefinition(&command_table[chosen], sourcing == 0 ? 1 : 0);
}

void DescribeKey()
{
    std::string prompt = CommandNamePrompt();
    FormatMessage("%s", prompt.c_str());
    UpdateMessageLine();
    WholeKey whole = ReadKeyToName(ReadRawChar);
    if (whole.kind == KeySequence) {
        DescribeSequence("", whole.sequence);
        return;
    }
    int key = whole.byte;
    Definition* first = LookUpKey(main_keymap, key);
    Definition** map = nullptr;
    if (first != nullptr && first->kind == KindCommand) {
        if (first->routine == Prefix1)
            map = prefix1_keymap;
        else if (first->routine == Prefix2)
            map = prefix2_keymap;
    }
    if (map == nullptr) {
        // One key typed, one key shown.
        if (first == nullptr)
            FormatMessage("%c isn't bound to anything", key);
        else
            FormatMessage("%c is bound to the command %s", key, first->name);
        return;
    }
    FormatMessage("%s%c-", prompt.c_str(), key);
    UpdateMessageLine();
    whole = ReadKeyToName(ReadRawChar);
    if (whole.kind == KeySequence) {
        char prefix[4] = {char(key), '-', '\0', '\0'};
        DescribeSequence(prefix, whole.sequence);
        return;
    }
    int second = whole.byte;
    FormatMessage("%s%c-%c", prompt.c_str(), key, second);
    Definition* bound = LookUpKey(map, second);
    if (bound == nullptr)
        FormatMessage("%c-%c isn't bound to anything", key, second);
    else
        FormatMessage("%c-%c is bound to the command %s", key, second, bound->name);
}

// The H19 keeps the answer it always gave; elsewhere the command says
// what it does and where it is on the keyboard, so the question "what
// is this called and how do I reach it" has one answer.
void DescribeCommand()
{
    Window* start = current_window;
    int chosen = ReadDefinitionName(command_table, CommandNamePrompt());
    if (chosen < 0)
        AbortCommand("No such command");
    if (!TerminalIsAnsi()) {
        Message("Desc. not implemented.");
    } else {
        const Definition* command = &command_table[chosen];
        const char* description = CommandDescription(command);
        std::string keys = KeysBoundTo(command);
        std::string text = std::string(command->name) + ": " + (description != nullptr ? description : "") + " (" +
                           (keys.empty() ? std::string("no key; ESC X runs it by name") : keys) + ")";
        Message(text.c_str());  // a name and the table's words: no format
    }
    SetWindow(start);
}

// Every key and what it runs, as the buffer list lists the buffers.
void ListKeys()
{
    std::vector<BindingRow> rows = BindingRows();
    bool into_buffer = TypeoutListing("Key list", true);
    bool go_on = TypeoutLine(" Key           Command") == TypeoutGoOn;
    if (go_on)
        go_on = TypeoutLine(" ---           -------") == TypeoutGoOn;
    char row[message_size + 40];
    for (size_t i = 0; i < rows.size() && go_on; i++) {
        const char* name = rows[i].definition->name != nullptr ? rows[i].definition->name : "";
        Format(row, sizeof row, " %-13s %s", rows[i].keys.c_str(), name);
        go_on = TypeoutLine(row) == TypeoutGoOn;
    }
    if (into_buffer) {
        BeginningOfFile();
        SetUnmodified(current_buffer);
    }
    TypeoutEnd();
}

namespace {

// A name found, with the keys that run it on the ANSI terminals; the
// H19 lists the names alone, as it always did.
void AproposLine(const Definition* definition, bool with_keys)
{
    if (!with_keys) {
        TypeoutLine(definition->name);
        return;
    }
    std::string keys = KeysBoundTo(definition);
    char row[message_size + 200];
    Format(row, sizeof row, "%-32s %s", definition->name, keys.c_str());
    TypeoutLine(row);
}

}  // namespace

void Apropos()
{
    std::string keyword = ReadPromptLine(nullptr, "%s", "Apropos (keyword) ");
    bool with_keys = TerminalIsAnsi();
    bool into_buffer = TypeoutListing("Apropos", false);  // successive searches accumulate
    for (int i = 0; command_table[i].name != nullptr; ++i)
        if (Contains(command_table[i].name, keyword.c_str()))
            AproposLine(&command_table[i], with_keys);
    for (int i = 0; variable_table[i].name != nullptr; ++i)
        if (Contains(variable_table[i].name, keyword.c_str()))
            TypeoutLine(variable_table[i].name);
    for (int i = 0; i < macro_count; ++i)
        if (macro_table[i].name != nullptr && Contains(macro_table[i].name, keyword.c_str()))
            AproposLine(&macro_table[i], with_keys);
    if (into_buffer) {
        BeginningOfFile();
        SetUnmodified(current_buffer);
    }
    TypeoutEnd();
}

void BindToKey()
{
    BindFromTable(command_table);
}

void BindMacroToKey()
{
    BindFromTable(macro_table);
}

void BufferPosition()
{
    int32_t line = 1;
    for (Line* l = current_buffer->first_line; l != nullptr && l != current_buffer->point_line; l = l->next)
        line++;
    // The column counts characters: a UTF-8 character is one.
    int column = CharactersBefore(line_buffer, size_t(current_buffer->point_index));
    FormatMessage("line %d, column %d", int(line), column);
}

void SetQuoteCharacters()
{
    const char* answer = ReadPromptLine(nullptr, "%s", CommandNamePrompt());
    size_t length = std::strlen(answer);
    // The array holds ten characters and a terminator: of a twelve-character answer the first ten
    // stay and the null goes to index 10.
    if (length > size_t(quote_characters_limit))
        length = size_t(quote_characters_limit);
    std::memcpy(quote_characters, answer, length);
    quote_characters[length] = '\0';
}

void Source()
{
    std::string name = ReadPromptLine(nullptr, "%s", CommandNamePrompt());
    if (SourceCommandFile(name.c_str()) == -1) {
        char text[message_size];
        Format(text, sizeof text, "Couldn't %s \"%s\"", "read", name.c_str());
        // The finished text goes through "%s", so a percent sign in the file name is not taken as
        // a format.
        AbortCommand("%s", text);
    }
}
