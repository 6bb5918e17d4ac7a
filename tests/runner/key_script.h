// tests/runner/key_script.h
#pragma once
#include <string>
#include <vector>

// A key script is read into steps: runs of bytes to type in one burst,
// separated by the points where the runner must wait for the editor,
// hang up its terminal, start a second editor beside it or take the
// screen that the case's `screen` file describes.
enum StepKind { StepType, StepWait, StepClose, StepSecond, StepScreen };

struct KeyStep {
    StepKind kind;
    std::string bytes;  // for StepType
};

// Returns an empty string on success, else "line N: what is wrong".
// Tokens: C-X (any of @ A-Z [ \ ] ^ _ ?, letters in either case),
// ESC RET TAB DEL SPC LFD, "text" with \" and \\, WAIT, CLOSE, SECOND,
// SCREEN;
// '#' outside a string starts a comment.
std::string ParseKeyScript(const std::string& script, std::vector<KeyStep>& steps);

// The words of an `args` file: blank-separated, or quoted as in a key
// script when a word holds a blank.
std::string ParseWords(const std::string& text, std::vector<std::string>& words);
