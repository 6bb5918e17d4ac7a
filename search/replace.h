// search/replace.h
#pragma once

// The replacement of the running replace command.  A character that
// followed a backslash in the reply is marked (the backslash itself is
// not kept): a marked digit names a group, a marked & is a plain &, and
// an unmarked & is the whole match.  The marks lie beside the text, so
// every byte of a reply, one from 128 up too, can stand for itself.

constexpr int replacement_template_size = 256;  // 255 characters and the NUL
// The longest line a replacement may leave.
constexpr int max_replaced_line = 511;

struct ReplacementTemplate {
    unsigned char text[replacement_template_size];  // ends with a NUL
    bool          marked[replacement_template_size];
    int           length;
};

extern ReplacementTemplate replacement_template;

void ResetReplaceState();
// Turns a reply into replacement_template.
void ReadReplacement(const char* reply);
// Rebuilds line_buffer from the last match (in match_text) with the
// template in place of the matched text; returns where the replacement
// ends.  A result longer than a line holds is refused, through the
// reload path, before line_buffer changes.
int  BuildReplacement();
