// The window into which OpenGL draws, and the one place that creates, makes current and destroys
// a GL context.
//
// A process has at most two: one with a direct context, one with an indirect one. Each is made
// the first time a canvas of its flavour needs it and lives until destroyGLWindows; a canvas
// borrows it (setCanvas) and parks it in the object window again when it goes.
//
// Threads: everything here runs on the thread that made the window. A context is current per
// thread: this thread makes it current only while no render thread runs (to create and check it
// at the first paint, and after a render thread has ended, so that a scene's destructor frees its
// GL objects on it); the render thread makes it current itself.
#pragma once
#include <atomic>

#include "platform/gl/pgl.hpp"
#include "platform/window/ihandler.hpp"
#include "platform/window/iwindow.hpp"

class GLCanvas;

class GLWindow : public IWindow {
public:
    // parent is not used: the window is made in the object window, parked until a canvas takes it.
    GLWindow(unsigned long id, IWindow* parent, const IRectangle& rectangle, bool direct);
    GLWindow(const GLWindow&) = delete;
    GLWindow& operator=(const GLWindow&) = delete;
    ~GLWindow() override;

    // With a canvas: the window becomes its child and is owned by it (a window destroyed with a
    // former canvas is made again first). With null: parked in the object window. One canvas at a
    // time: a canvas that takes the window from another stops the other's rendering.
    void setCanvas(GLCanvas* canvas);
    GLCanvas* canvas() const { return canvas_; }

    // The paint step: the context at the first paint, then the canvas's set-up. Not handled.
    bool paint();
    // Creates the context and makes it current; writes one line to stderr on a failure.
    void createContext();
    // The drawing window's size changed: reaches the holding canvas once the context exists.
    bool resize(long width, long height);

    // The context current on the calling thread (never while a render thread of it runs);
    // false without a context or when it cannot be made current.
    bool makeCurrent();
    // Releases the context from the calling thread if it is current there.
    void releaseContext();

    HAB anchorBlock() const { return anchorBlock_; }
    HGC context() const { return context_; }
    // The context exists and was made current once; never false again afterwards.
    bool isReady() const { return ready_.load(); }

protected:
    // The window system's notice that what of the window shows changed reaches the canvas at once.
    MRESULT defaultProcedure(IEvent& event) override;

private:
    bool createWindow();

    unsigned long id_;
    IRectangle rectangle_;
    HAB anchorBlock_;
    HGC context_ = 0;
    std::atomic<bool> ready_{false};
    bool direct_;
    GLCanvas* canvas_ = nullptr;
};

class DirectGLWindow : public GLWindow {
public:
    DirectGLWindow() : GLWindow(57, nullptr, IRectangle(0, 0, 100, 100), true) {}
    static DirectGLWindow& instance();
};

class IndirectGLWindow : public GLWindow {
public:
    IndirectGLWindow() : GLWindow(55, nullptr, IRectangle(0, 0, 100, 100), false) {}
    static IndirectGLWindow& instance();
};

// Stops every canvas that still renders, then destroys both windows with their contexts and the
// shared handlers, on the thread that made them. Called before the process ends (static
// destructors never do it); a later canvas makes them again.
void destroyGLWindows();

// One of each serves both windows.
class GLWindowPaintHandler : public IPaintHandler {
public:
    static GLWindowPaintHandler& instance();

protected:
    bool paintWindow(IPaintEvent& event) override;
};

class GLWindowResizeHandler : public IResizeHandler {
public:
    static GLWindowResizeHandler& instance();

protected:
    bool windowResize(IResizeEvent& event) override;
};
