// tests/unit/fresh_globals.cpp
// Every test starts from the editor's start values, written by the list
// main runs before anything else, so no test sees what another left
// behind.  The buffers and windows a test made it gives back itself: the
// list only lets go of them.
#include <gtest/gtest.h>

#include "core/startup.h"

namespace {

class FreshGlobals : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { ResetEditorState(); }
};

// Registered before main runs the tests; GoogleTest owns the listener.
const bool registered = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshGlobals);
    return true;
}();

}  // namespace
