// files/tags.h
#pragma once

// The file "tags" of the current directory leads from a name to the file
// that defines it and to a search that finds the definition there.

constexpr int tag_file_name_area = 50;  // 49 characters and the NUL
constexpr int tag_pattern_area = 100;   // 99 characters and the NUL

// What the line of a tag says.  An old-style line gives a pattern that
// is searched for as typed, magic on.  A line as written by today's
// ctags (its closing delimiter followed at once by ;" and a tab or the
// line's end) gives the definition's text itself: nothing in it is an
// operator but a leading ^ and a trailing $, which are taken off and
// kept as the two anchors.
struct TagEntry {
    char file_name[tag_file_name_area];
    char pattern[tag_pattern_area];
    bool literal;
    bool at_line_start;
    bool at_line_end;
};

// Reads "tags" for the first line of name.  False when there is none,
// or when the file cannot be opened (which says so on the message
// line); a line of the name that cannot be read aborts with "Bad tag
// file format".  Lines too long for a text line are passed over.
bool LookupTag(const char* name, TagEntry* entry);

// Visits the file that defines name and puts the point just after the
// definition's match.
void FindTag(const char* name);
