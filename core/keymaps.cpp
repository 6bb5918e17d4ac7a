// core/keymaps.cpp
// How one key becomes one call: the three keymaps and their default
// bindings, the prefix commands with the numeric argument, the
// rebinding that follows a buffer's modes, and the per-command state
// the loop hands from one command to the next.
#include "core/definitions.h"

#include <cstdint>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/keys.h"
#include "core/terminal_keys.h"
#include "display/message.h"
#include "display/redisplay.h"
#include "display/terminal.h"
#include "edit/paste.h"
#include "extended/macros.h"
#include "text/buffer.h"
#include "text/encoding.h"
#include "text/format.h"
#include "text/scope.h"

Keymap main_keymap;
Keymap prefix1_keymap;
Keymap prefix2_keymap;

int32_t     repeat_count;
int16_t     argument_given;
int         command_kind;
int         last_command_kind;
Definition* last_definition;
int16_t     interactive_call;

namespace {

// The last Definition BindRoutine found, so binding 96 printing keys
// to one routine costs one search of the table.
Definition* bind_cache;

// A key from a command file is a raw byte; the maps have 128 entries.
int KeyIndex(int key) { return key & (keymap_size - 1); }

// Counts saturate instead of wrapping: a long run of digits or of
// four-times must not turn a huge count into a negative one.
int32_t Times(int32_t value, int32_t factor)
{
    int64_t product = int64_t(value) * factor;
    if (product > INT32_MAX)
        return INT32_MAX;
    if (product < -INT32_MAX)
        return -INT32_MAX;
    return int32_t(product);
}

struct KeyBinding {
    int            key;
    CommandRoutine routine;
};

const KeyBinding main_bindings[] = {
    {Ctrl('@'), SetMarkCommand},     {Ctrl('A'), BeginningOfLine},      {Ctrl('B'), BackwardChar},
    {Ctrl('C'), SetMarkCommand},     {Ctrl('D'), DeleteNextChar},       {Ctrl('E'), EndOfLine},
    {Ctrl('F'), ForwardChar},        {Ctrl('G'), RingTheBell},          {Ctrl('H'), DeletePreviousChar},
    {Ctrl('I'), CTab},               {Ctrl('J'), NewlineAndIndent},     {Ctrl('K'), KillToEndOfLine},
    {Ctrl('L'), RedrawDisplay},      {Ctrl('M'), Newline},              {Ctrl('N'), NextLine},
    {Ctrl('O'), NewlineAndBackup},   {key_delete, DeletePreviousChar},  {Ctrl('P'), PreviousLine},
    {Ctrl('Q'), QuoteChar},          {Ctrl('^'), QuoteChar},            {Ctrl('R'), SearchReverse},
    {Ctrl('S'), SearchForward},      {Ctrl('\\'), SearchForward},       {Ctrl('T'), TransposeChars},
    {Ctrl('U'), Prefix1},            {Ctrl('V'), NextPage},             {Ctrl('W'), DeleteToKillbuffer},
    {Ctrl('X'), Prefix2},            {Ctrl('Y'), Yank},                 {Ctrl('Z'), ScrollUp},
    {key_escape, Prefix1},           {')', ParenFlash},                 {'}', ParenFlash},
    {'{', BraceMagic},               {Ctrl('_'), Undo},
};

// Letters here stand for both cases.
const KeyBinding prefix1_bindings[] = {
    {Ctrl('B'), BackwardParen},      {Ctrl('F'), ForwardParen},         {Ctrl('L'), ClearAndRedraw},
    {Ctrl('V'), PageNextWindow},     {'>', EndOfFile},                  {'<', BeginningOfFile},
    {'A', BeginningOfSentence},      {'B', BackwardWord},               {'C', CaseWordCapitalize},
    {'D', DeleteNextWord},           {'E', EndOfSentence},              {'F', ForwardWord},
    {'G', GotoLine},                 {'J', JustifyParagraph},           {'L', CaseWordLower},
    {'M', FirstNonBlank},            {'Q', QueryReplaceSearch},         {'R', ReplaceSearch},
    {'U', CaseWordUpper},            {'V', PreviousPage},               {'W', CopyRegion},
    {'X', ExecuteExtendedCommand},   {'Y', YankPop},                    {'Z', ScrollDown},
    {'[', Vt100ArrowKeys},           {key_delete, DeletePreviousWord},  {'\\', DeleteWhiteSpace},
    {'~', MakeBufferUnmodified},     {'.', EndOfWindow},                {',', BeginningOfWindow},
    {'?', Apropos},
};

const KeyBinding prefix2_bindings[] = {
    {Ctrl('B'), ListBuffers},        {Ctrl('C'), ExitMirl},             {Ctrl('D'), DescribeKey},
    {Ctrl('F'), FindFileCommand},    {Ctrl('I'), InsertFile},           {Ctrl('L'), CaseRegionLower},
    {Ctrl('M'), WriteModifiedFiles}, {Ctrl('O'), DeleteBlankLinesAroundPoint},
    {Ctrl('R'), ReadFile},           {Ctrl('S'), WriteCurrentFile},     {Ctrl('\\'), WriteCurrentFile},
    {Ctrl('U'), CaseRegionUpper},    {Ctrl('V'), VisitFile},            {Ctrl('W'), WriteNamedFile},
    {Ctrl('X'), ExchangePointAndMark}, {Ctrl('Z'), GrowWindow},
    {'1', DeleteOtherWindows},       {'2', SplitCurrentWindow},         {'4', FindFileInOtherWindow},
    {'B', SelectBuffer},             {'C', StringLength},               {'D', DeleteCurrentWindow},
    {'E', ExecuteKeyboardMacro},     {'K', KillBuffer},                 {'N', NextWindow},
    {'O', PreviousWindow},           {'P', PreviousWindow},             {'R', ISearchReverse},
    {'S', ISearchForward},           {'T', FindTagCommand},             {'^', GrowWindow},
    {'(', StartRemembering},         {')', StopRemembering},           {'U', Undo},
};

template <size_t N>
void BindAll(Keymap map, const KeyBinding (&bindings)[N])
{
    for (const KeyBinding& b : bindings) {
        BindRoutine(map, b.key, b.routine);
        if (b.key >= 'A' && b.key <= 'Z')
            BindRoutine(map, b.key + ('a' - 'A'), b.routine);
    }
}

// Steps 1 to 3 of both prefixes; returns the key to look up, or -1
// when the prefix was abandoned.
int ReadPrefixedKey(const char* prefix_name, int prefix)
{
    WholeKey whole = ReadWholeKey(key_source);
    // A paste ends the prefix as C-G does, and then goes in as a paste.
    if (whole.kind == KeyPaste)
        HoldPaste();
    if (whole.kind == KeyPaste || whole.byte == key_abort) {
        FormatMessage("%s aborted", prefix_name);
        RequestBell();
        return -1;
    }
    if (whole.kind == KeySequence) {
        char name[32];
        SequenceName(whole.sequence, name, sizeof name);
        FormatMessage("%c-%s unbound", prefix, name);
        RequestBell();
        return -1;
    }
    return whole.byte;
}

void RunPrefixed(Keymap map, int prefix, int key)
{
    if (key < 0)
        return;  // a command file ended after the prefix
    Definition* d = LookUpKey(map, key);
    if (d == nullptr) {
        FormatMessage("%c-%c unbound", prefix, key);
        RequestBell();
        return;
    }
    RunDefinition(d, 0);
}

bool IsDigit(int key) { return key >= '0' && key <= '9'; }

}  // namespace

// The bindings come with InitBindings: until then every key is unbound.
void ResetKeymapState()
{
    ClearKeymap(main_keymap);
    ClearKeymap(prefix1_keymap);
    ClearKeymap(prefix2_keymap);
    repeat_count = 1;
    argument_given = 0;
    command_kind = KindOther;
    last_command_kind = KindOther;
    last_definition = nullptr;
    interactive_call = 0;
    bind_cache = nullptr;
}

void BindRoutine(Keymap map, int key, CommandRoutine routine)
{
    if (bind_cache == nullptr || bind_cache->routine != routine)
        bind_cache = FindCommandByRoutine(routine);
    map[KeyIndex(key)] = bind_cache;
}

void ClearKeymap(Keymap map)
{
    for (int key = 0; key < keymap_size; key++)
        map[key] = nullptr;
}

void BindPrintingKeys(CommandRoutine routine)
{
    for (int key = ' '; key <= '~'; key++)
        BindRoutine(main_keymap, key, routine);
    BindRoutine(main_keymap, key_tab, routine);
}

void InitBindings()
{
    BindPrintingKeys(SelfInsert);
    BindAll(main_keymap, main_bindings);
    BindAll(prefix1_keymap, prefix1_bindings);
    // Only this map starts from nothing, so a user's bindings in the
    // other two survive init-bindings on keys the defaults leave alone.
    ClearKeymap(prefix2_keymap);
    BindAll(prefix2_keymap, prefix2_bindings);
    // The list of keys, where a newcomer looks first; the H19 keeps its
    // keymaps as they always were.
    if (TerminalIsAnsi())
        BindRoutine(prefix2_keymap, '?', ListKeys);
}

void ApplyModeBindings(const Modes& modes)
{
    if (current_buffer != nullptr)
        current_buffer->modes = modes;
    redraw_mode_lines++;

    if (modes.over_write)
        BindPrintingKeys(ReplaceChar);
    else if (modes.text_fill)
        BindPrintingKeys(TextInsert);
    else
        BindPrintingKeys(SelfInsert);

    bool brackets = modes.c_mode || modes.show_match;
    BindRoutine(main_keymap, '}', brackets ? ParenFlash : SelfInsert);
    BindRoutine(main_keymap, ')', brackets ? ParenFlash : SelfInsert);
    BindRoutine(main_keymap, '{', brackets ? BraceMagic : SelfInsert);
    BindRoutine(main_keymap, key_tab, modes.c_mode ? CTab : SelfInsert);
    BindRoutine(main_keymap, key_return, modes.auto_indent ? NewlineAndIndent : Newline);
}

Definition* LookUpKey(const Keymap map, int key)
{
    return map[KeyIndex(key)];
}

void DispatchMainKey(int key)
{
    if (key == key_terminal) {
        RunTerminalKey(terminal_key);
        return;
    }
    Definition* d = LookUpKey(main_keymap, key);
    if (d == nullptr) {
        RequestBell();
        repeat_count = 1;
        error_displayed = 0;
        argument_given = 0;
        Message("");
        return;
    }
    RunDefinition(d, 0);
}

void RunDefinition(Definition* definition, int16_t interactive)
{
    // Restored however the call ends, an abort included, so a command
    // named at the keyboard cannot leave the flag set for the next one.
    Restore keep(interactive_call, interactive);
    last_definition = definition;
    if (definition->kind == KindCommand) {
        if (definition->routine != nullptr)
            definition->routine();
    } else if (definition->kind == KindMacro) {
        StartMacro(definition->macro);
    }
}

const char* CommandNamePrompt()
{
    static char prompt[message_size];
    Format(prompt, sizeof prompt, ": %s ", last_definition != nullptr && last_definition->name != nullptr
                                               ? last_definition->name : "");
    return prompt;
}

void Prefix1()
{
    int prefix = last_key;
    int key = ReadPrefixedKey("Prefix-1", prefix);
    if (key == '-' || IsDigit(key)) {
        int32_t sign = key == '-' ? -1 : 1;
        int32_t value = key == '-' ? 0 : key - '0';
        for (key = key_source(); IsDigit(key); key = key_source()) {
            int32_t digit = key - '0';
            value = value > (INT32_MAX - digit) / 10 ? INT32_MAX : value * 10 + digit;
        }
        argument_given = 1;
        repeat_count = sign * value;
        // A UTF-8 character's lead byte is kept whole for the reader of
        // the next command.
        pending_key = utf8_text && key >= 0 && last_byte_read >= 0x80 && (last_byte_read & key_mask) == key
                          ? last_byte_read
                          : key;
        command_kind = KindArgument;
        return;
    }
    RunPrefixed(prefix1_keymap, prefix, key);
}

void Prefix2()
{
    int prefix = last_key;
    RunPrefixed(prefix2_keymap, prefix, ReadPrefixedKey("Prefix-2", prefix));
}

void FourTimes()
{
    argument_given = 1;
    repeat_count = Times(repeat_count, 4);
    command_kind = KindArgument;
}
