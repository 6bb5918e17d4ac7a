// text/scope.h
#pragma once
#include <exception>
#include <type_traits>
#include <utility>

#include "text/buffer.h"

// Guards for what a routine changes for the length of a call and must
// put back however the call ends.  An abort unwinds through every caller
// up to the command loop, so a value put back by an assignment after the
// call is skipped exactly when it matters; a guard's destructor is not.

// Saves a variable when made and puts it back when the scope ends:
//     Restore keep(repeat_count);            // saves it
//     Restore keep(interactive_call, 1);     // saves it, then sets it
template <typename T>
struct Restore {
    T& variable;
    T  saved;

    explicit Restore(T& v) : variable(v), saved(v) {}
    Restore(T& v, std::type_identity_t<T> value) : variable(v), saved(v) { variable = value; }
    ~Restore() { variable = saved; }

    Restore(const Restore&) = delete;
    Restore& operator=(const Restore&) = delete;
};

// Runs an action when the scope ends, unless dismissed first, for the
// tidying that only a failure needs:
//     OnScopeEnd note([&] { NoteIncomplete(buffer); });
//     ReadTheLines();
//     note.Dismiss();  // read whole: nothing to note
//
// The action may abort like any routine.  If the scope is left by an
// exception already on its way to the command loop, anything the action
// throws ends here (an abort's message and bell stay posted) and the
// first goes on: two at once would end the program.
template <typename Action>
struct OnScopeEnd {
    Action action;
    bool   armed = true;
    int    unwinding = std::uncaught_exceptions();  // in flight when made

    explicit OnScopeEnd(Action a) : action(std::move(a)) {}
    ~OnScopeEnd() noexcept(false)
    {
        if (!armed)
            return;
        if (std::uncaught_exceptions() == unwinding) {
            action();
            return;
        }
        // Whatever the action throws now (an abort, or a failure to get
        // memory) would meet the exception already in flight and end
        // the program, losing the work the failure exit saves.
        try {
            action();
        } catch (...) {
        }
    }
    void Dismiss() { armed = false; }

    OnScopeEnd(const OnScopeEnd&) = delete;
    OnScopeEnd& operator=(const OnScopeEnd&) = delete;
};

// The switch back that KeepCurrentBuffer makes.  A Restore of
// current_buffer would not do: the working line must be written back
// and the buffer's modes and bindings brought back with it.
struct SwitchBack {
    Buffer* buffer;
    void operator()() const
    {
        if (buffer != nullptr)
            SwitchToBuffer(buffer);
    }
};

// Makes the buffer that was current when it was made current again when
// the scope ends, so the windows go on showing the current buffer after
// a routine that switched buffers to do its work, an abort included:
//     KeepCurrentBuffer keep;
struct KeepCurrentBuffer {
    OnScopeEnd<SwitchBack> end{SwitchBack{current_buffer}};
};
