#include "gl/gl_window.hpp"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <GL/gl.h>

#include "gl/gl_canvas.hpp"
#include "platform/base/log.hpp"
#include "platform/gl/gl_display.hpp"

namespace {

bool glWindowClassRegistered = false;
// The context that this unit made current on the calling thread, and its window; 0 for none.
thread_local HGC currentContext = 0;
thread_local HWND currentWindow = 0;

void report(const std::string& line) { platformLog("%s", line.c_str()); }

// The shared windows and handlers, made on first use and destroyed by destroyGLWindows. Nothing
// happens at exit: by then X or GL may be gone, and a canvas's render thread may still read
// objects that the exit handlers have destroyed.
struct SharedObjects {
    std::unique_ptr<GLWindowPaintHandler> paintHandler;
    std::unique_ptr<GLWindowResizeHandler> windowResizeHandler;
    std::unique_ptr<CanvasResizeHandler> canvasResizeHandler;
    std::unique_ptr<IndirectGLWindow> indirectWindow;
    std::unique_ptr<DirectGLWindow> directWindow;
};

SharedObjects& shared()
{
    static SharedObjects* objects = new SharedObjects;  // never destroyed; see above
    return *objects;
}

template <class T>
T& lazily(std::unique_ptr<T>& holder)
{
    if (!holder) holder = std::make_unique<T>();
    return *holder;
}

}  // namespace

void destroyGLWindows()
{
    SharedObjects& objects = shared();
    // The windows first: each stops a canvas that still renders and destroys its context.
    objects.directWindow.reset();
    objects.indirectWindow.reset();
    objects.canvasResizeHandler.reset();
    objects.windowResizeHandler.reset();
    objects.paintHandler.reset();
}

DirectGLWindow& DirectGLWindow::instance() { return lazily(shared().directWindow); }
IndirectGLWindow& IndirectGLWindow::instance() { return lazily(shared().indirectWindow); }
GLWindowPaintHandler& GLWindowPaintHandler::instance() { return lazily(shared().paintHandler); }
GLWindowResizeHandler& GLWindowResizeHandler::instance() { return lazily(shared().windowResizeHandler); }
CanvasResizeHandler& CanvasResizeHandler::instance() { return lazily(shared().canvasResizeHandler); }

bool GLWindowPaintHandler::paintWindow(IPaintEvent& event)
{
    if (auto* window = dynamic_cast<GLWindow*>(event.window())) window->paint();
    return false;  // the default paint processing follows
}

bool GLWindowResizeHandler::windowResize(IResizeEvent& event)
{
    auto* window = dynamic_cast<GLWindow*>(event.window());
    return window && window->resize(event.newSize().width(), event.newSize().height());
}

GLWindow::GLWindow(unsigned long id, IWindow*, const IRectangle& rectangle, bool direct)
    : id_(id), rectangle_(rectangle), anchorBlock_(WinInitialize(0)), direct_(direct)
{
    createWindow();
}

GLWindow::~GLWindow()
{
    if (canvas_) {
        canvas_->stop();
        canvas_->forgetGLWindow();
    }
    GLWindowResizeHandler::instance().stopHandlingEventsFor(this);
    GLWindowPaintHandler::instance().stopHandlingEventsFor(this);
    if (context_) {
        if (makeCurrent()) glFinish();
        releaseContext();
        pglDestroyContext(anchorBlock_, context_);
    }
}

bool GLWindow::createWindow()
{
    if (!glWindowClassRegistered)
        glWindowClassRegistered =
            WinRegisterClass(anchorBlock_, "GLWindow", nullptr, CS_MOVENOTIFY | CS_SIZEREDRAW | CS_HITTEST, 0);
    if (!glWindowClassRegistered) return false;

    // GLX makes a context current only on a window of the context's visual.
    Display* display = platformDisplay();
    pglSetDisplay(display);
    PlatformVisual visual;
    if (const GLWindowVisual* gl = glWindowVisual(display)) {
        visual.visual = gl->info.visual;
        visual.depth = gl->info.depth;
        visual.colormap = gl->colormap;
    }
    if (!create(id_, nullptr, WS_VISIBLE, "GLWindow", WinQueryObjectWindow(HWND_DESKTOP), 0, rectangle_,
                visual.visual ? &visual : nullptr)) {
        report("<< GLWindow could not be created >>");
        return false;
    }
    GLWindowResizeHandler::instance().handleEventsFor(this);
    GLWindowPaintHandler::instance().handleEventsFor(this);
    WinSetVisibleRegionNotify(handle(), TRUE);
    return true;
}

MRESULT GLWindow::defaultProcedure(IEvent& event)
{
    if (event.eventId() == WM_VRNENABLED && canvas_ && canvas_->isRendering()) canvas_->checkVisibility();
    return IWindow::defaultProcedure(event);
}

void GLWindow::setCanvas(GLCanvas* canvas)
{
    if (canvas && canvas_ && canvas_ != canvas) canvas_->stop();
    canvas_ = canvas;
    if (canvas) {
        if (!handle()) createWindow();
        setParent(canvas);
        setOwner(canvas);
    } else {
        setParent(IWindow::objectWindow());
        setOwner(nullptr);
    }
}

bool GLWindow::paint()
{
    if (!isReady()) createContext();
    WinPostMsg(handle(), WM_REALIZEPALETTE, MPVOID, MPVOID);
    if (canvas_ && canvas_->isRendering()) {
        canvas_->checkVisibility();  // X exposes the window when it shows again: frames resume at once
        return false;
    }
    if (!isReady()) return false;
    if (makeCurrent() && canvas_) canvas_->setup();
    return false;
}

void GLWindow::createContext()
{
    if (isReady()) return;
    if (pglQueryCapability(anchorBlock_) < 1) return;
    int major = 0, minor = 0;
    pglQueryVersion(anchorBlock_, &major, &minor);
    if (major * 100 + minor < 100) {
        report("<< OpenGL version is not 1.0 it is " + std::to_string(major) + "." + std::to_string(minor) + " >>");
        return;
    }
    int attributes[] = {PGL_DOUBLEBUFFER, PGL_RGBA, PGL_END};
    PVISUALCONFIG config = pglChooseConfig(anchorBlock_, attributes, FALSE);
    if (!config) {
        report("<< OpenGL visual configuration was not found >>");
        return;
    }
    HGC context = pglCreateContext(anchorBlock_, config, 0, direct_);
    std::free(config);
    if (!context) {
        report("<< OpenGL context could not be created >>");
        return;
    }
    // The answer changes nothing: the canvas presents by the flavour it asked for.
    pglIsIndirect(anchorBlock_, context);
    if (!pglMakeCurrent(anchorBlock_, context, handle())) {
        currentContext = 0;  // a failed make-current leaves the thread without one
        pglDestroyContext(anchorBlock_, context);
        report("<< OpenGL context could not be made current >>");
        return;
    }
    context_ = context;
    currentContext = context;
    currentWindow = handle();
    ready_ = true;
}

bool GLWindow::resize(long width, long height)
{
    if (isReady() && canvas_) canvas_->viewportChanged(width, height);
    return true;
}

bool GLWindow::makeCurrent()
{
    if (!context_ || !handle()) return false;
    if (currentContext == context_ && currentWindow == handle()) return true;
    bool made = pglMakeCurrent(anchorBlock_, context_, handle());
    currentContext = made ? context_ : 0;
    currentWindow = made ? handle() : 0;
    return made;
}

void GLWindow::releaseContext()
{
    if (!context_ || currentContext != context_) return;
    pglMakeCurrent(anchorBlock_, 0, 0);
    currentContext = 0;
}
