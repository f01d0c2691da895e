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

private:
    pid_t pid_ = -1;
    std::string displayName_;
};
