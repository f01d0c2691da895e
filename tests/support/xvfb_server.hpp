// A virtual X server of its own for a test that needs a screen other than the one the test
// command starts (another depth, say). Stopped when the object is destroyed.
#pragma once
#include <string>

#include <sys/types.h>

class XvfbServer {
public:
    // screen as Xvfb takes it: "320x240x16". GLX is enabled.
    explicit XvfbServer(const std::string& screen);
    ~XvfbServer();
    XvfbServer(const XvfbServer&) = delete;
    XvfbServer& operator=(const XvfbServer&) = delete;

    // ":N", or empty when the server did not start within 20 s.
    const std::string& displayName() const { return displayName_; }
    // Kills the server at once, as a crash or a session's end does, and waits until it has gone.
    void kill();

private:
    pid_t pid_ = -1;
    std::string displayName_;
};

// A virtual X server of the test process's own, made the display ($DISPLAY) before the window
// system opens its connection, so that no other test's window covers this one's or takes its
// pointer and focus. Started by the first call (later calls only answer whether it runs). It
// ends with the process, not before: the window system and GL keep the connection to the end.
bool usePrivateScreen(const char* screen = "1024x768x24");

// For a test that needs a screen of its own kind ("640x480x16"): true when this process's private
// screen is of that kind, or, in the test's own new process (below), was not started yet and now is.
bool privateScreenIs(const char* screen);

// The window system keeps the one connection it opened first for the whole process. A test that
// needs a screen of its own kind (another depth) when an earlier test of the process has opened
// the connection runs again alone, in a new process of the test program, where its screen is the
// first. True when the test passed there.
bool passesAloneInNewProcess();
// True inside such a new process, where the test runs on and must not start another.
bool runningAloneInNewProcess();
