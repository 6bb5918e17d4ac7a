// extended/source.cpp
// Running command files.  A file being sourced is where keys come from
// for as long as it runs: the source it replaced and the bytes already
// typed ahead are kept as one level and given back when it ends, so the
// outer file, or the keyboard, resumes at the byte it had reached.
#include "extended/source.h"

#include <cstring>

#include "core/command_loop.h"
#include "core/commands.h"
#include "core/prompt.h"
#include "display/message.h"
#include "platform/files.h"
#include "text/format.h"

namespace {

// What a level of sourcing replaced: where keys came from before it,
// and the bytes already read ahead from there.
struct SourceLevel {
    int           command_file;
    int16_t       sourcing;
    KeySource     key_source;
    int16_t       input_waiting;
    unsigned char typeahead[typeahead_size];
    int           typeahead_next;
    int           typeahead_count;
};

// levels[i] keeps what was in force before file i + 1 was opened, and depth counts the open files.
SourceLevel levels[source_depth_limit];
int         depth;

void RestoreLevel(const SourceLevel& level)
{
    command_file = level.command_file;
    sourcing = level.sourcing;
    key_source = level.key_source;
    input_waiting = level.input_waiting;
    std::memcpy(typeahead, level.typeahead, sizeof typeahead);
    typeahead_next = level.typeahead_next;
    typeahead_count = level.typeahead_count;
}

}  // namespace

void ResetSourceState()
{
    std::memset(levels, 0, sizeof levels);
    depth = 0;
}

int SourceCommandFile(const char* name)
{
    if (depth >= source_depth_limit)
        return -1;
    int file = FileOpenRead(name);
    if (file < 0)
        return -1;
    SourceLevel& level = levels[depth++];
    level = SourceLevel{command_file, sourcing, key_source, input_waiting, {}, typeahead_next, typeahead_count};
    std::memcpy(level.typeahead, typeahead, sizeof typeahead);
    command_file = file;
    sourcing = 1;
    key_source = ReadRawChar;
    // Bytes read ahead from the previous source must not be taken as this file's; RestoreLevel
    // brings them back.
    typeahead_next = 0;
    typeahead_count = 0;

    for (;;) {
        // One byte is read to test for the end and pushed back for the name reader. At the end,
        // what was pushed back goes when RestoreLevel replaces the typeahead.
        int ch = ReadRawChar();
        PushBackChar(ch);
        if (ch == -1)
            break;
        ExecuteExtendedCommand();
    }

    FileClose(file);
    depth--;
    // With two files open, depth is now 1 and levels[1] holds the outer file's state.
    RestoreLevel(levels[depth]);
    if (depth == 0) {
        sourcing = 0;
        key_source = ReadKey;
        command_file = 0;
        prompt_column = 0;
        Message("");
    }
    return 1;
}

int CommandFileDepth()
{
    return depth;
}

void CloseCommandFilesAbove(int kept)
{
    if (depth <= kept)
        return;
    if (command_file != 0)
        FileClose(command_file);
    // levels[i] holds the file of level i (levels[0] the keyboard, with
    // none): the files above the kept ones, bar the running one.
    for (int i = depth - 1; i > kept; --i)
        if (levels[i].command_file != 0)
            FileClose(levels[i].command_file);
    RestoreLevel(levels[kept]);
    depth = kept;
}

void CloseCommandFiles()
{
    CloseCommandFilesAbove(0);
}
