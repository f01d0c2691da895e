// The GL binding to the window system: choose a visual configuration, create, make current, swap
// and destroy contexts, query the GL version, and pace swaps to the display.
//
// The pgl calls forward to the current GLBinding, GLX by default (platform/gl/glx_binding.hpp).
// The HAB argument is passed through and not used.
//
// Traps:
// - A context is current per thread. A thread makes a context current before its first GL call
//   and releases it (pglMakeCurrent(hab, 0, 0)) before it ends; a context is current on at most
//   one thread at a time.
// - The window that a context is made current on must have the context's visual: windows of the
//   class "GLWindow" are created with glWindowVisual() (platform/gl/gl_display.hpp), which is the
//   visual that pglChooseConfig gives for {PGL_DOUBLEBUFFER, PGL_RGBA, PGL_END}.
// - pglCreateContext may give a direct context where an indirect one was asked for (the server
//   refused it, or it had no usable GL). pglIsIndirect answers what the context really is; a caller
//   that chooses its presentation by the flavour it asked for keeps its own flag.
#pragma once
#include <cstdint>

#include "platform/base/os2def.hpp"

// A context handle; 0 is no context.
using HGC = std::uintptr_t;

// Attribute list entries of pglChooseConfig. The size attributes are followed by a value; the
// others stand alone. The list ends with PGL_END.
enum : int {
    PGL_END = 0,
    PGL_USE_GL = 1,
    PGL_BUFFER_SIZE = 2,
    PGL_LEVEL = 3,
    PGL_RGBA = 4,
    PGL_DOUBLEBUFFER = 5,
    PGL_STEREO = 6,
    PGL_AUX_BUFFERS = 7,
    PGL_RED_SIZE = 8,
    PGL_GREEN_SIZE = 9,
    PGL_BLUE_SIZE = 10,
    PGL_ALPHA_SIZE = 11,
    PGL_DEPTH_SIZE = 12,
    PGL_STENCIL_SIZE = 13,
    PGL_ACCUM_RED_SIZE = 14,
    PGL_ACCUM_GREEN_SIZE = 15,
    PGL_ACCUM_BLUE_SIZE = 16,
    PGL_ACCUM_ALPHA_SIZE = 17,
};

// A chosen configuration. Allocated with malloc by pglChooseConfig; the caller frees it with free().
struct VISUALCONFIG {
    ULONG visualId;  // the X visual that windows and contexts of this configuration use
    LONG screen;
    LONG depth;  // window depth in bits
    LONG rgba;
    LONG doubleBuffer;
    LONG redSize, greenSize, blueSize, alphaSize;
    LONG depthSize;
    LONG stencilSize;
};
using PVISUALCONFIG = VISUALCONFIG*;

// > 0 when GL is available (the display has GLX).
LONG pglQueryCapability(HAB hab);
// The GL version that contexts of this display offer; 0.0 when there is none.
void pglQueryVersion(HAB hab, int* major, int* minor);
// The best configuration for the attribute list, or null when none matches or the list holds an
// unknown attribute. A depth buffer is always asked for. selectBest is accepted and changes
// nothing: the best match is always chosen.
PVISUALCONFIG pglChooseConfig(HAB hab, int* attribList, BOOL selectBest);
// 0 when no usable context could be made (one that can be made current and reports a GL version).
HGC pglCreateContext(HAB hab, PVISUALCONFIG config, HGC shareList, BOOL direct);
// 1 when the context renders through the server, 0 when direct (or for context 0).
LONG pglIsIndirect(HAB hab, HGC context);
// Makes the context current on this thread, drawing into the window. Context 0 releases this
// thread's current context. FALSE when it could not be made current (the window has gone, or is of
// another visual where the server checks it); the thread then has no current context.
BOOL pglMakeCurrent(HAB hab, HGC context, HWND window);
void pglSwapBuffers(HAB hab, HWND window);
// Waits until the GL drawing of this thread's current context has reached the window.
void pglWaitGL(HAB hab);
// FALSE for context 0. A context current on some thread is freed once it is released there.
BOOL pglDestroyContext(HAB hab, HGC context);
// Asks that swaps of the window wait for interval display refreshes (0: none), on the thread
// whose current context draws into it. FALSE when the driver offers no swap control, or not that
// interval. A TRUE answer does not promise that swaps wait: software renderers may ignore it.
BOOL pglSwapInterval(HAB hab, HWND window, int interval);
// The refresh rate in Hz of the monitor that shows the window's centre; 0 when unknown.
double pglQueryRefreshRate(HAB hab, HWND window);

// The eleven operations behind the pgl calls; tests put their own in place with setGLBinding.
class GLBinding {
public:
    virtual ~GLBinding() = default;
    virtual LONG queryCapability(HAB hab) = 0;
    virtual void queryVersion(HAB hab, int* major, int* minor) = 0;
    virtual PVISUALCONFIG chooseConfig(HAB hab, const int* attribList, BOOL selectBest) = 0;
    virtual HGC createContext(HAB hab, PVISUALCONFIG config, HGC shareList, BOOL direct) = 0;
    virtual LONG isIndirect(HAB hab, HGC context) = 0;
    virtual BOOL makeCurrent(HAB hab, HGC context, HWND window) = 0;
    virtual void swapBuffers(HAB hab, HWND window) = 0;
    virtual void waitGL(HAB hab) = 0;
    virtual BOOL destroyContext(HAB hab, HGC context) = 0;
    virtual BOOL swapInterval(HAB hab, HWND window, int interval) = 0;
    virtual double refreshRate(HAB hab, HWND window) = 0;
};

// The binding that the pgl calls use. Not owned; null puts the GLX binding back.
void setGLBinding(GLBinding* binding);
GLBinding& currentGLBinding();
