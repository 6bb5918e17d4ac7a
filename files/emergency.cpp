// files/emergency.cpp
// "_" files.  A copy is written as a private temporary file, flushed,
// and only then named, so a crash half-way through leaves the previous
// copy whole.  It never replaces a file this run did not write (a file
// of the user's that happens to have the name, a link someone planted)
// unless it is a copy of an earlier run that the user has been told
// about; another name is taken instead.  Its permission bits are never
// wider than those of the buffer's file, and owner-only when that file
// is owner-only or there is none.
//
// Nothing here shows on the screen or touches the buffer: the text a
// save would write is built from the lines as they are, and the line
// end a save would add at the end goes into the copy only.
#include "files/emergency.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "display/message.h"
#include "extended/variables.h"
#include "platform/copies.h"
#include "platform/files.h"
#include "text/change.h"
#include "text/line.h"
#include "text/scope.h"

namespace {

constexpr size_t copy_chunk = 64 * 1024;  // bytes gathered per write
constexpr int    other_names = 9;         // "_name.1" to "_name.9" after "_name"
constexpr size_t name_area = 100;

// A file as it was when made or seen: FileFacts compared by
// SameFileAsMade.
using Identity = FileFacts;

// The copy this run keeps for a buffer.
struct CopyRecord {
    Buffer*     buffer;
    uint32_t    saved_changes;  // the buffer's count of changes when it was last copied
    std::string path;           // empty while it has none
    Identity    identity;
};

std::vector<CopyRecord> records;
std::vector<Identity>   written;       // every "_" file this run made
std::vector<Identity>   acknowledged;  // earlier runs' copies the user was told of
std::string             first_notice;  // the first recovery notice shown, for RepeatRecoveryNotice
int                     copy_lines;    // line ends in the last copy written
int64_t                 copy_chars;    // its characters, a line end counted once

bool Holds(const std::vector<Identity>& list, const FileFacts& facts)
{
    return std::any_of(list.begin(), list.end(), [&](const Identity& identity) { return SameFileAsMade(identity, facts); });
}

void Drop(std::vector<Identity>& list, Identity identity)
{
    std::erase_if(list, [&](const Identity& known) { return SameFileAsMade(known, identity); });
}

CopyRecord* RecordOf(Buffer* buffer)
{
    for (CopyRecord& record : records)
        if (record.buffer == buffer)
            return &record;
    return nullptr;
}

CopyRecord& TakeRecord(Buffer* buffer)
{
    if (CopyRecord* record = RecordOf(buffer))
        return *record;
    records.push_back(CopyRecord{buffer, 0, std::string(), Identity{}});
    return records.back();
}

bool Copied(Buffer* buffer)
{
    return buffer->first_line != nullptr && buffer->modified != 0 && buffer->kind == BufferFile;
}

uint32_t ChangesSinceCopy(Buffer* buffer)
{
    CopyRecord* record = RecordOf(buffer);
    return buffer->changes - (record != nullptr ? record->saved_changes : 0);
}

std::string Join(const std::string& place, const std::string& name)
{
    if (place.empty())
        return name;
    return place.back() == '/' ? place + name : place + "/" + name;
}

std::string DirectoryOf(const char* name)
{
    const char* slash = std::strrchr(name, '/');
    if (slash == nullptr)
        return std::string();
    return slash == name ? std::string("/") : std::string(name, size_t(slash - name));
}

// The places in their order, each directory once.
std::vector<std::string> Places(Buffer* buffer)
{
    std::vector<std::string> candidates = {std::string()};
    if (buffer->file_name != nullptr)
        candidates.push_back(DirectoryOf(buffer->file_name));
    candidates.push_back(HomeDirectory());
    candidates.push_back(TemporaryDirectory());
    std::vector<std::string> places;
    std::vector<Identity> seen;
    for (size_t i = 0; i < candidates.size(); i++) {
        const std::string& place = candidates[i];
        if (i > 0 && place.empty())
            continue;  // no home known
        FileFacts facts = FileFactsOf(place.empty() ? "." : place.c_str(), true);
        facts.status_ns = 0;  // a directory is known by its device and inode alone
        if (!facts.exists || Holds(seen, facts))
            continue;
        seen.push_back(facts);
        places.push_back(place);
    }
    return places;
}

unsigned CopyMode(Buffer* buffer)
{
    if (buffer->file_name == nullptr)
        return 0600;
    FileFacts file = FileFactsOf(buffer->file_name, true);
    if (!file.exists || (file.mode & 077) == 0)
        return 0600;
    return file.mode & 0666 & ~CreationMask();
}

enum CopyResult { CopyWritten, CopyRefused, CopyInterrupted };

bool PutAll(int handle, std::string& bytes)
{
    bool ok = CopyWrite(handle, bytes.data(), bytes.size());
    bytes.clear();
    return ok;
}

// The text a save of the buffer would write.
CopyResult WriteText(int handle, Buffer* buffer, bool (*interrupted)())
{
    const char* line_end = buffer->writes_crlf ? "\r\n" : "\n";
    std::string bytes;
    bytes.reserve(copy_chunk + 2 * line_buffer_size);
    std::string scratch;
    copy_lines = 0;
    copy_chars = 0;
    for (Line* line = buffer->first_line; line != nullptr; line = line->next) {
        std::string_view text = GetLineText(line, scratch);
        size_t length = text.size();
        bytes.append(text);
        copy_chars += int64_t(length);
        if (line->next != nullptr || (files_should_end_with_newline != 0 && length > 0)) {
            bytes += line_end;
            copy_lines++;
            copy_chars++;
        }
        if (bytes.size() >= copy_chunk) {
            if (!PutAll(handle, bytes))
                return CopyRefused;
            if (interrupted != nullptr && interrupted())
                return CopyInterrupted;
        }
    }
    if (!PutAll(handle, bytes))
        return CopyRefused;
    // The flush to the disk cannot give way to a key: a key typed by now
    // has the copy dropped instead.
    if (interrupted != nullptr && interrupted())
        return CopyInterrupted;
    return CopyWritten;
}

// The copy into one place, under the first name there that it may
// take; *path and *made say which.
CopyResult WriteCopyIn(Buffer* buffer, const std::string& place, bool (*interrupted)(), std::string* path,
                       FileFacts* made)
{
    std::string temporary;
    int handle = CopyCreate(place, CopyMode(buffer), &temporary);
    if (handle < 0)
        return CopyRefused;
    // An abort while the text is read leaves no half-written copy.
    OnScopeEnd abandon([&] { CopyAbandon(handle, temporary); });
    CopyResult result = WriteText(handle, buffer, interrupted);
    abandon.Dismiss();
    if (result != CopyWritten) {
        CopyAbandon(handle, temporary);
        return result;
    }
    if (!CopyFinish(handle)) {
        CopyAbandon(-1, temporary);
        return CopyRefused;
    }
    std::string base = EmergencyName(buffer->name);
    for (int n = 0; n <= other_names; n++) {
        std::string name = Join(place, n == 0 ? base : base + "." + std::to_string(n));
        FileFacts there = FileFactsOf(name.c_str());
        bool ours = there.exists && there.regular && (Holds(written, there) || Holds(acknowledged, there));
        if (there.exists && !ours)
            continue;
        if (!CopyName(temporary, name, ours))
            continue;  // taken meanwhile, or the name will not do
        *made = FileFactsOf(name.c_str());
        *path = name;
        return CopyWritten;
    }
    CopyAbandon(-1, temporary);
    return CopyRefused;
}

// The copy into the first place that takes it.  A copy newly elsewhere
// replaces the one written before, which goes.
CopyResult WriteCopy(Buffer* buffer, bool (*interrupted)(), std::string* path)
{
    for (const std::string& place : Places(buffer)) {
        FileFacts made = {};
        CopyResult result = WriteCopyIn(buffer, place, interrupted, path, &made);
        if (result == CopyInterrupted)
            return result;
        if (result != CopyWritten)
            continue;
        Identity identity = made;
        CopyRecord& record = TakeRecord(buffer);
        if (!record.path.empty() && record.path != *path) {
            RemoveIfSameFile(record.path.c_str(), record.identity);
            Drop(written, record.identity);
        }
        if (!record.path.empty() && record.path == *path)
            Drop(written, record.identity);
        record.path = *path;
        record.identity = identity;
        written.push_back(identity);
        return CopyWritten;
    }
    return CopyRefused;
}

}  // namespace

void ResetEmergencyState()
{
    records.clear();
    written.clear();
    acknowledged.clear();
    first_notice.clear();
    copy_lines = 0;
    copy_chars = 0;
}

std::string EmergencyName(const char* buffer_name)
{
    std::string name = "_";
    name += buffer_name != nullptr ? buffer_name : "";
    for (char& ch : name)
        if (ch == '/')
            ch = '_';
    if (name.size() > name_area)
        name.resize(name_area);
    return name;
}

bool SaveEmergencyCopy(Buffer* buffer, std::string* path, int* lines, int64_t* chars)
{
    uint32_t changes = buffer->changes;
    if (WriteCopy(buffer, nullptr, path) != CopyWritten)
        return false;
    TakeRecord(buffer).saved_changes = changes;
    *lines = copy_lines;
    *chars = copy_chars;
    return true;
}

bool AutoSaveWanted()
{
    for (Buffer* buffer = buffer_list; buffer != nullptr; buffer = buffer->next)
        if (Copied(buffer) && ChangesSinceCopy(buffer) != 0)
            return true;
    return false;
}

bool AutoSaveDue()
{
    for (Buffer* buffer = buffer_list; buffer != nullptr; buffer = buffer->next)
        if (Copied(buffer) && ChangesSinceCopy(buffer) >= auto_save_changes)
            return true;
    return false;
}

void AutoSaveBuffers(bool (*interrupted)())
{
    for (Buffer* buffer = buffer_list; buffer != nullptr; buffer = buffer->next) {
        if (!Copied(buffer) || ChangesSinceCopy(buffer) == 0)
            continue;
        if (interrupted != nullptr && interrupted())
            return;
        // Counted as copied before the copy is tried: one that fails
        // (no place takes it, a line cannot be read) is tried again after
        // the next change, not at every pause.
        CopyRecord& record = TakeRecord(buffer);
        uint32_t before = record.saved_changes;
        record.saved_changes = buffer->changes;
        std::string path;
        if (WriteCopy(buffer, interrupted, &path) == CopyInterrupted) {
            if (CopyRecord* again = RecordOf(buffer))
                again->saved_changes = before;
            return;
        }
    }
}

void DiscardAutoSave(Buffer* buffer)
{
    CopyRecord* record = RecordOf(buffer);
    if (record == nullptr)
        return;
    if (!record->path.empty()) {
        RemoveIfSameFile(record->path.c_str(), record->identity);
        Drop(written, record->identity);
        record->path.clear();
    }
    record->saved_changes = buffer->changes;
}

void ForgetAutoSave(Buffer* buffer)
{
    DiscardAutoSave(buffer);
    std::erase_if(records, [&](const CopyRecord& record) { return record.buffer == buffer; });
}

namespace {
// A killed buffer's copy goes with it.
const ChangeListener copies_listener{nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, ForgetAutoSave};
const bool copies_listening = (ListenToChanges(&copies_listener), true);
}  // namespace

void DiscardAllAutoSaves()
{
    for (CopyRecord& record : records)
        DiscardAutoSave(record.buffer);
}

void NoteRecoveryCopy(Buffer* buffer)
{
    if (buffer->file_name == nullptr)
        return;
    FileFacts file = FileFactsOf(buffer->file_name, true);
    std::string base = EmergencyName(buffer->name);
    for (const std::string& place : Places(buffer)) {
        std::string path = Join(place, base);
        FileFacts copy = FileFactsOf(path.c_str());
        if (!copy.exists || !copy.regular || Holds(written, copy))
            continue;
        if (file.exists && copy.changed_ns <= file.changed_ns)
            continue;
        if (!Holds(acknowledged, copy))
            acknowledged.push_back(copy);
        FormatMessage("\"%s\" is newer: it may hold changes that were not saved", path.c_str());
        if (first_notice.empty())
            first_notice = message_text;
        return;
    }
}

void RepeatRecoveryNotice()
{
    if (!first_notice.empty() && first_notice != message_text)
        Message(first_notice.c_str());
    first_notice.clear();
}
