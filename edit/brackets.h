// edit/brackets.h
#pragma once
#include <string>
#include <string_view>

#include "text/mark.h"

// Bracket matching for the flash of a typed closing bracket, the C
// indentation and the bracket motion commands.  Only ( ) and { } pair
// up; square brackets take no part.

// The partner of ch (one of "(){}") searched from point: forwards for
// an opening bracket, giving the place just after the partner;
// backwards for a closing one, giving the partner itself.  No line past
// limit_line is read.  The result is overwritten by the next call; null
// when there is no partner.
const Position* FindMatchingBracket(int ch, Line* limit_line);

// Whether index n of text lies outside every quotation opened by one of
// quote_characters on that line (always, when there are none).
bool OutsideQuotes(std::string_view text, int n);

// The leading blanks of the line of the innermost open brace before
// point: what an empty line there is indented by.  Empty when every
// brace before point is closed.
std::string OpenBraceIndentation();

// Half a second for the eye to find the flashed partner; over at once
// when more keys are already there to be read.
void PauseHalfSecond();
