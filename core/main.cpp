// core/main.cpp
// The binary is only this: everything else lives in mirl_lib so the
// unit tests link the same code.
#include "core/startup.h"

int main(int argc, char** argv)
{
    ResetEditorState();
    return EditorMain(argc, argv);
}
