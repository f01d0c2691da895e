// A window manager (openbox) on the window system's display for a test that needs one: started
// when none runs there, and stopped again with the object (one that ran before stays). It
// minimises without an animation, so that a minimised window only goes, unmapped.
#pragma once
#include <sys/types.h>

#include <memory>

#include "tests/support/scratch_folder.hpp"

struct _XDisplay;  // Xlib's Display, whose header would come before gtest's

class WindowManager {
public:
    WindowManager();
    ~WindowManager();
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Whether a window manager holds the window system's screen (its WM_Sn selection).
    static bool runs();

private:
    std::unique_ptr<ScratchFolder> config_;
    pid_t pid_ = -1;
};

// Writes WM_STATE (NormalState, IconicState) on a top-level window through the connection
// `other`, as a window manager keeps it.
void writeWmState(_XDisplay* other, unsigned long window, long state);
