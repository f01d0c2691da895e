// The GL binding over GLX (Mesa), on the display of pglDisplay().
//
// Version: pglQueryVersion reports the GL_VERSION of a context made for the GL window visual,
// probed once per display (the version a context offers, not the GLX protocol version).
// Usable context: one that can be made current (on a small unmapped probe window) and reports
// a GL version. An indirect request that the server refuses or that gives an unusable context is
// served with a direct context instead; a direct context that is unusable gives 0.
// Swap interval: GLX_EXT_swap_control, else GLX_MESA_swap_control, else GLX_SGI_swap_control
// (which cannot ask for 0).
#pragma once
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <utility>

#include <GL/glx.h>

#include "platform/gl/pgl.hpp"

class GlxBinding : public GLBinding {
public:
    LONG queryCapability(HAB hab) override;
    void queryVersion(HAB hab, int* major, int* minor) override;
    PVISUALCONFIG chooseConfig(HAB hab, const int* attribList, BOOL selectBest) override;
    HGC createContext(HAB hab, PVISUALCONFIG config, HGC shareList, BOOL direct) override;
    LONG isIndirect(HAB hab, HGC context) override;
    BOOL makeCurrent(HAB hab, HGC context, HWND window) override;
    void swapBuffers(HAB hab, HWND window) override;
    void waitGL(HAB hab) override;
    BOOL destroyContext(HAB hab, HGC context) override;
    // Through the extension that chooseSwapControl picks from the screen's GLX extensions.
    BOOL swapInterval(HAB hab, HWND window, int interval) override;
    // XRandR: the CRTC under the window's centre (monitorRefreshRate).
    double refreshRate(HAB hab, HWND window) override;

    using Version = std::pair<int, int>;

protected:
    // The two GLX steps that a context's creation rests on, open to tests that need a server
    // that behaves otherwise. newContext gives null when the server refused the context.
    virtual GLXContext newContext(Display* display, XVisualInfo* visual, GLXContext share, bool direct);
    // The GL version of the context, made current for a moment on a probe window of its visual;
    // the thread's current context is restored afterwards. Nothing when it cannot be made current
    // or has no version.
    virtual std::optional<Version> contextVersion(Display* display, XVisualInfo* visual, GLXContext context);

private:
    GLXContext usableContext(Display* display, XVisualInfo* visual, GLXContext share, bool direct);

    std::mutex versionMutex_;
    std::map<std::uint64_t, Version> versions_;  // probed once per display, by its identity
};

// The binding that the pgl calls use when no other is set.
GlxBinding& defaultGlxBinding();

// "4.5 (Compatibility Profile) Mesa 22.3.6" gives 4.5; nothing for a text that does not start
// with major.minor.
std::optional<GlxBinding::Version> parseGLVersion(const char* text);
