// edit/motion.cpp
#include "edit/motion.h"
#include "core/commands.h"

int goal_column = 0;

void     MovePoint(Position) {}
void     MovePointTo(Line*, int) {}
void     MoveToLineStart(Line*) {}
Position GetPoint() { return Position{nullptr, 0}; }
Line*    LinesForward(Line* line, int32_t) { return line; }
Line*    LinesBackward(Line* line, int32_t) { return line; }
int      IndexForColumn(Line*, int) { return 0; }
int      LineLength(Line*) { return 0; }
bool     IsWordChar(int) { return false; }
void     SkipToWord(int) {}

void BackwardChar() {}
void BackwardWord() {}
void BeginningOfFile() {}
void BeginningOfLine() {}
void BeginningOfSentence() {}
void BeginningOfWindow() {}
void EndOfFile() {}
void EndOfLine() {}
void EndOfSentence() {}
void EndOfWindow() {}
void FirstNonBlank() {}
void ForwardChar() {}
void ForwardWord() {}
void GotoLine() {}
void NextLine() {}
void PreviousLine() {}
