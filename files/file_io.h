// files/file_io.h
#pragma once
#include <cstdint>
#include "text/buffer.h"

// Text files pass through the one file handle, a line at a time.  A
// file whose first line ends in CR LF is a DOS file (CR LF a line end,
// ^Z its end) and its buffer writes CR LF; any other file is plain LF.
// What a read leaves a buffer is kept on its record: writes_crlf and
// not_read_whole.

extern int     file_lines;  // line feeds of the last read or write
extern int64_t file_chars;  // characters, a line end counted once, NULs not at all
// Whether the last InsertFileLines changed the text it read into, also
// when it ended in an abort part-way: an insertion marks its buffer
// modified by it.
extern bool file_text_changed;

void      ResetFileIoState();
FileIdentity FileId(const char* name);  // of an existing file; not known for none
void      CloseFileHandle();  // whichever way it is open; nothing of it stays
int       ReadFileLine(std::string& target);
void      ReadFileAtPoint(const char* file_name);
void      InsertFileLines(const char* file_name);
void      WriteFile(const char* file_name, bool append);
void      ConfirmOverwrite(const char* file_name);
void      ApplyFileNameModes();
void      SeekToEnd(int handle);
// With end_with_line_end, a line end follows the last line in the file
// only, not in the buffer.
void      WriteLines(Line* line1, int index1, Line* line2, int index2, bool end_with_line_end = false);

// Opens name as the file handle for ReadFileLine, deciding from its
// first line end whether it is a DOS file; false when it cannot be read.
bool OpenFileForReading(const char* file_name);
// Opens name as the file handle for WriteLines: appended to, or to be
// replaced once every byte is written.  Asks first before replacing a
// file the current buffer did not read whole.
void OpenForWriting(const char* file_name, bool append);
// The failure exit's write: the current buffer to name, which is
// replaced and never written through; false when it cannot be created.
bool WriteEmergencyFile(const char* file_name);

// A buffer keeps its file as it was read or last written (the disk_
// fields of its record), so that replacing a file someone else has
// changed since, which would lose their change, is asked about.  A
// file that has gone is written as new without a question.
// TakeDiskStamp notes the file name leads to now, under that name.
void TakeDiskStamp(Buffer* buffer, const char* name);
// Whether name is the buffer's file and no longer as it was: another
// file in its place, or one where there was none, counts.
bool ChangedOnDisk(Buffer* buffer, const char* name);
// Before the current buffer replaces name: asks "changed on disk since
// it was read; replace it?" when it has, any answer but y ending the
// command.  True when it asked.
bool ConfirmReplacingChanged(const char* name);
// After name was written from the current buffer other than whole: when
// it is the buffer's file, the buffer knows it as it is now.
void NoteWrittenOver(const char* name);
// What coming to a buffer says when its file has changed on disk.
void NoteIfChangedOnDisk(Buffer* buffer);

// Closes the file handle however the reading or writing is left: an
// abort half-way leaves no file open and no unfinished replacement.
struct FileHandleGuard {
    ~FileHandleGuard() { CloseFileHandle(); }
};
