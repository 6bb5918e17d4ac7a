// edit/words.cpp
#include "core/commands.h"
#include "display/message.h"

// Not built yet: these commands only ring the bell.

void BackwardParen() { RequestBell(); }
void CaseRegionLower() { RequestBell(); }
void CaseRegionUpper() { RequestBell(); }
void CaseWordCapitalize() { RequestBell(); }
void CaseWordLower() { RequestBell(); }
void CaseWordUpper() { RequestBell(); }
void ForwardParen() { RequestBell(); }
void JustifyParagraph() { RequestBell(); }
void StringLength() { RequestBell(); }
void TransposeChars() { RequestBell(); }
