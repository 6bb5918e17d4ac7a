// platform/keyboard.cpp (stub)
#include "platform/keyboard.h"

void KeyboardOpen() {}
void KeyboardRestore() {}
bool KeyWaiting() { return false; }
int  KeyboardReadByte() { return -1; }
