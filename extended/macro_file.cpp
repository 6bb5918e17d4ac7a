// extended/macro_file.cpp
// A macro file comes from outside: every size in it is checked against
// what is really there, and a record is entered only when it was read
// whole, so a cut or damaged file leaves nothing half made.
#include "extended/macro_file.h"

#include <cstring>
#include <string>

#include "core/definitions.h"
#include "core/keys.h"
#include "display/message.h"
#include "extended/macros.h"
#include "extended/name_reader.h"
#include "platform/files.h"
#include "text/abort.h"
#include "text/scope.h"

namespace {

void PutSize(std::string& out, int size)
{
    out += char(size & 0xff);
    out += char((size >> 8) & 0xff);
}

// Exactly count bytes, or false at the end of the file or on an error.
bool ReadWhole(int handle, char* into, size_t count)
{
    size_t got = 0;
    while (got < count) {
        long n = FileRead(handle, into + got, count - got);
        if (n <= 0)
            return false;
        got += size_t(n);
    }
    return true;
}

bool ReadSize(int handle, int* size)
{
    unsigned char bytes[2];
    if (!ReadWhole(handle, reinterpret_cast<char*>(bytes), 2))
        return false;
    *size = bytes[0] | (bytes[1] << 8);
    return true;
}

// A typed key has seven bits; a pasted byte, between the paste's
// markers, keeps all eight, as it was recorded.
void KeepSevenBits(std::string* body)
{
    static const char start[] = "\033[200~";
    static const char end[] = "\033[201~";
    bool in_paste = false;
    for (size_t i = 0; i < body->size(); i++) {
        if (!in_paste) {
            (*body)[i] = char((*body)[i] & key_mask);
            if (body->compare(i, sizeof start - 1, start) == 0) {
                in_paste = true;
                i += sizeof start - 2;
            }
        } else if (body->compare(i, sizeof end - 1, end) == 0) {
            in_paste = false;
            i += sizeof end - 2;
        }
    }
}

// The next record, or false at the end of the file or at a record that
// is not whole: no name size, a name with no NUL in it, a short body.
bool ReadRecord(int handle, std::string* name, std::string* body)
{
    int length;
    int name_size;
    if (!ReadSize(handle, &length) || !ReadSize(handle, &name_size) || name_size == 0)
        return false;
    name->assign(size_t(name_size), '\0');
    if (!ReadWhole(handle, name->data(), size_t(name_size)) || name->find('\0') == std::string::npos)
        return false;
    name->resize(std::strlen(name->c_str()));
    body->assign(size_t(length), '\0');
    if (!ReadWhole(handle, body->data(), size_t(length)))
        return false;
    KeepSevenBits(body);
    return true;
}

}  // namespace

void WriteMacroFile(const char* file_name)
{
    std::string bytes;
    for (int i = 1; i < macro_count; i++) {
        const Macro* m = macro_table[i].macro;
        if (m == nullptr || m->length <= 0)
            continue;
        if (m->length > macro_file_key_limit)
            AbortCommand("too many %s", "keys");
        PutSize(bytes, m->length);
        PutSize(bytes, int(std::strlen(m->name)) + 1);
        bytes.append(m->name, std::strlen(m->name) + 1);
        bytes.append(m->body, size_t(m->length));
    }
    std::string temporary;
    std::string target;
    int handle = FileReplaceBegin(file_name, true, &temporary, &target);
    if (handle < 0)
        AbortCommand("Couldn't %s \"%s\"", "create", file_name);
    if (FileWrite(handle, bytes.data(), bytes.size()) != long(bytes.size())) {
        FileReplaceAbandon(handle, temporary);
        AbortCommand("Write error");
    }
    if (!FileReplaceCommit(handle, temporary, target.c_str()))
        AbortCommand("Write error");
}

void ReadMacroFile(const char* file_name)
{
    int handle = FileOpenRead(file_name);
    if (handle < 0)
        AbortCommand("Couldn't %s \"%s\"", "open", file_name);
    OnScopeEnd close_file([handle] { FileClose(handle); });
    std::string name;
    std::string body;
    int refused = 0;
    while (macro_count < macro_table_capacity && ReadRecord(handle, &name, &body)) {
        // A name the name reader could not take could be neither typed
        // nor completed; the record goes with it.
        if (int(name.size()) > macro_name_limit) {
            refused++;
            continue;
        }
        int length = int(body.size());
        // The next multiple of 16 above the length.
        int capacity = (length + macro_growth) & ~(macro_growth - 1);
        if (macro_count > macro_table_limit)
            AbortCommand("too many %s", "macros");
        Macro* m = NewMacro(name.c_str(), length, capacity, body.data());
        if (m == nullptr)
            AbortCommand("out of memory");
        AddMacro(m->name, m);
    }
    if (refused == 1)
        FormatMessage("name too long: 1 macro left out");
    else if (refused > 1)
        FormatMessage("name too long: %d macros left out", refused);
}
