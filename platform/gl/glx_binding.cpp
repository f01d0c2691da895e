/*
 * Implements the GL binding on GLX, using whatever connection pglDisplay returns. chooseConfig
 * turns an attribute list into a VISUALCONFIG, createContext finds the visual again from the ids
 * in it, and makeCurrent binds the resulting context to a window. Before createContext hands out a
 * context, contextVersion tries it on a hidden ProbeWindow and reads its GL version. XErrorTrap
 * surrounds requests that a server may refuse, so that a refusal becomes a return value. The
 * version found for a display is cached under its identity, guarded by versionMutex_.
 */
#include "platform/gl/glx_binding.hpp"

#include <cstdio>
#include <cstdlib>

#include <GL/gl.h>

#include "platform/gl/display_timing.hpp"
#include "platform/gl/gl_display.hpp"
#include "platform/gl/x_error_trap.hpp"

namespace {

// The swap-interval entry points of the three extensions.
using SwapIntervalEXT = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMESA = int (*)(unsigned int);
using SwapIntervalSGI = int (*)(int);

// GLX may return a non-null address even for a function the display does not support, so
// swapInterval consults the extension string before it asks for one.
template <class Function>
Function glxFunction(const char* name)
{
    return reinterpret_cast<Function>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>(name)));
}

// The handle is the GLX context pointer itself under another type, so there is no table to keep in
// step.
GLXContext glxContext(HGC context) { return reinterpret_cast<GLXContext>(context); }

// The visual of a chosen configuration; the caller frees it with XFree.
XVisualInfo* visualOf(Display* display, const VISUALCONFIG& config)
{
    XVisualInfo pattern{};
    pattern.visualid = config.visualId;
    // An id is only unique within its screen, hence both fields in the mask.
    pattern.screen = config.screen;
    int count = 0;
    return XGetVisualInfo(display, VisualIDMask | VisualScreenMask, &pattern, &count);
}

// The trap absorbs an X error from the request; callers are not told of it.
void destroyQuietly(Display* display, GLXContext context)
{
    XErrorTrap trap(display);
    glXDestroyContext(display, context);
}

// A 1x1 window that is never mapped, for making a context current without showing anything.
class ProbeWindow {
public:
    // The colormap and border pixel are given explicitly because X answers BadMatch when a window
    // would inherit them from a parent of another visual or depth. The display must stay open for
    // the life of the object.
    ProbeWindow(Display* display, const XVisualInfo& visual) : display_(display)
    {
        Window root = RootWindow(display, visual.screen);
        colormap_ = XCreateColormap(display, root, visual.visual, AllocNone);
        XSetWindowAttributes attributes{};
        attributes.colormap = colormap_;
        attributes.border_pixel = 0;
        window_ = XCreateWindow(display, root, 0, 0, 1, 1, 0, visual.depth, InputOutput, visual.visual,
                                CWColormap | CWBorderPixel, &attributes);
    }
    ~ProbeWindow()
    {
        XDestroyWindow(display_, window_);
        XFreeColormap(display_, colormap_);
    }
    // A copy would destroy the same window and colormap a second time.
    ProbeWindow(const ProbeWindow&) = delete;
    ProbeWindow& operator=(const ProbeWindow&) = delete;
    Window window() const { return window_; }

private:
    Display* display_;
    Colormap colormap_;
    Window window_;
};

}  // namespace

// Reads the two leading numbers and ignores what follows: "4.6 (Compatibility Profile)" gives 4
// and 6. Null, as glGetString returns on failure, gives no version.
std::optional<GlxBinding::Version> parseGLVersion(const char* text)
{
    int major = 0, minor = 0;
    if (!text || std::sscanf(text, "%d.%d", &major, &minor) != 2 || major < 0 || minor < 0) return std::nullopt;
    return GlxBinding::Version{major, minor};
}

GlxBinding& defaultGlxBinding()
{
    static GlxBinding binding;
    return binding;
}

LONG GlxBinding::queryCapability(HAB)
{
    Display* display = pglDisplay();
    int errorBase = 0, eventBase = 0;
    return display && glXQueryExtension(display, &errorBase, &eventBase) ? 1 : 0;
}

void GlxBinding::queryVersion(HAB, int* major, int* minor)
{
    // Stays 0.0 without a display, a GL visual or a working context; the outputs that are not null
    // are written in every case.
    Version version{0, 0};
    Display* display = pglDisplay();
    if (display) {
        // Held through the probe as well, so two threads asking at once create one probe context,
        // not two.
        std::lock_guard lock(versionMutex_);
        const std::uint64_t identity = displayIdentity(display);
        auto known = versions_.find(identity);
        if (known != versions_.end()) {
            version = known->second;
        } else {
            if (const GLWindowVisual* gl = glWindowVisual(display)) {
                // A copy, because GLX takes a non-const pointer and the record is shared.
                XVisualInfo visual = gl->info;
                if (GLXContext probe = newContext(display, &visual, nullptr, true)) {
                    version = contextVersion(display, &visual, probe).value_or(Version{0, 0});
                    destroyQuietly(display, probe);
                }
            }
            // A failed probe is remembered as 0.0 too and is not repeated for this connection.
            versions_.emplace(identity, version);
        }
    }
    if (major) *major = version.first;
    if (minor) *minor = version.second;
}

PVISUALCONFIG GlxBinding::chooseConfig(HAB, const int* attribList, BOOL)
{
    Display* display = pglDisplay();
    XVisualInfo* visual = display ? chooseGLVisual(display, attribList) : nullptr;
    if (!visual) return nullptr;
    auto* config = static_cast<PVISUALCONFIG>(std::calloc(1, sizeof(VISUALCONFIG)));
    if (config) {
        auto attribute = [&](int name) {
            // An attribute that GLX cannot answer is reported as 0.
            int value = 0;
            glXGetConfig(display, visual, name, &value);
            return LONG(value);
        };
        // Only the id and screen are kept, not the pointer, so the XVisualInfo can be freed below;
        // visualOf looks it up again.
        config->visualId = ULONG(visual->visualid);
        config->screen = visual->screen;
        config->depth = visual->depth;
        config->rgba = attribute(GLX_RGBA);
        config->doubleBuffer = attribute(GLX_DOUBLEBUFFER);
        config->redSize = attribute(GLX_RED_SIZE);
        config->greenSize = attribute(GLX_GREEN_SIZE);
        config->blueSize = attribute(GLX_BLUE_SIZE);
        config->alphaSize = attribute(GLX_ALPHA_SIZE);
        config->depthSize = attribute(GLX_DEPTH_SIZE);
        config->stencilSize = attribute(GLX_STENCIL_SIZE);
    }
    XFree(visual);
    return config;
}

// The kind asked for is tried first, and a request for an indirect context may end with a direct
// one; isIndirect tells which kind it became. A null shareList shares with no other context.
HGC GlxBinding::createContext(HAB, PVISUALCONFIG config, HGC shareList, BOOL direct)
{
    Display* display = pglDisplay();
    if (!display || !config) return 0;
    XVisualInfo* visual = visualOf(display, *config);
    if (!visual) return 0;
    GLXContext context = usableContext(display, visual, glxContext(shareList), direct);
    // Servers often refuse indirect contexts (Xvfb and Xorg do unless started with +iglx).
    if (!context && !direct) context = usableContext(display, visual, glxContext(shareList), true);
    XFree(visual);
    return reinterpret_cast<HGC>(context);
}

// Creation alone proves little, since a server may accept a context and then refuse its use. One
// that cannot be made current or gives no readable version is destroyed and answered as null.
GLXContext GlxBinding::usableContext(Display* display, XVisualInfo* visual, GLXContext share, bool direct)
{
    GLXContext context = newContext(display, visual, share, direct);
    if (context && !contextVersion(display, visual, context)) {
        destroyQuietly(display, context);
        context = nullptr;
    }
    return context;
}

GLXContext GlxBinding::newContext(Display* display, XVisualInfo* visual, GLXContext share, bool direct)
{
    XErrorTrap trap(display);
    GLXContext context = glXCreateContext(display, visual, share, direct ? True : False);
    // GLX can return a pointer while the server's refusal arrives as an X error, so both are
    // checked. The context is destroyed while the trap is still set.
    if (context && trap.failed()) {
        glXDestroyContext(display, context);
        context = nullptr;
    }
    return context;
}

std::optional<GlxBinding::Version> GlxBinding::contextVersion(Display* display, XVisualInfo* visual, GLXContext context)
{
    // Making a context current replaces the calling thread's binding, so the old one is noted and
    // put back. Draw and read drawables may differ, hence both are saved.
    Display* previousDisplay = glXGetCurrentDisplay();
    GLXContext previousContext = glXGetCurrentContext();
    GLXDrawable previousDraw = glXGetCurrentDrawable();
    GLXDrawable previousRead = glXGetCurrentReadDrawable();

    std::optional<Version> version;
    // Declared outside the block, so the window is destroyed only after the thread has left it.
    ProbeWindow probe(display, *visual);
    {
        XErrorTrap trap(display);
        // The version is read while the context is current, as glGetString needs one. If the
        // switch fails, version stays empty and usableContext rejects the context.
        if (glXMakeCurrent(display, probe.window(), context))
            version = parseGLVersion(reinterpret_cast<const char*>(glGetString(GL_VERSION)));
        if (previousContext)
            glXMakeContextCurrent(previousDisplay, previousDraw, previousRead, previousContext);
        else
            glXMakeCurrent(display, None, nullptr);
    }
    return version;
}

LONG GlxBinding::isIndirect(HAB, HGC context)
{
    Display* display = pglDisplay();
    if (!display || !context) return 0;
    return glXIsDirect(display, glxContext(context)) ? 0 : 1;
}

BOOL GlxBinding::makeCurrent(HAB, HGC context, HWND window)
{
    Display* display = pglDisplay();
    if (!display) return FALSE;
    // A null context means release: the window is ignored and the thread is left without a
    // context.
    if (!context) {
        XErrorTrap trap(display);
        return glXMakeCurrent(display, None, nullptr) ? TRUE : FALSE;
    }
    if (!window) return FALSE;
    // Mesa's own requests (such as freeing what it kept for a window that has gone) may fail
    // inside the call without concerning this window, so the answer and the window decide.
    bool current = false;
    {
        XErrorTrap trap(display);
        current = glXMakeCurrent(display, window, glxContext(context));
    }
    XWindowAttributes attributes{};
    // A trapped error is deliberately not looked at here; instead the window must still answer a
    // query, which catches one that has gone although GLX reported success.
    current = current && queryWindowAttributes(display, window, &attributes);
    // A refused request leaves the thread without a context, never half-bound to one.
    if (!current) {
        XErrorTrap trap(display);
        glXMakeCurrent(display, None, nullptr);
    }
    return current ? TRUE : FALSE;
}

void GlxBinding::swapBuffers(HAB, HWND window)
{
    Display* display = pglDisplay();
    if (display && window) glXSwapBuffers(display, window);
}

void GlxBinding::waitGL(HAB)
{
    // glXWaitGL acts on the thread's current context, so without one there is nothing to wait for.
    if (glXGetCurrentContext()) glXWaitGL();
}

// TRUE says that there was a display and a context to destroy, not that the server raised no
// error.
BOOL GlxBinding::destroyContext(HAB, HGC context)
{
    Display* display = pglDisplay();
    if (!display || !context) return FALSE;
    destroyQuietly(display, glxContext(context));
    return TRUE;
}

// Uses the one extension that chooseSwapControl picks and does not try the next when its entry
// point is missing. The MESA and SGI functions take no window and act on the current context, so a
// current context is required for all three.
BOOL GlxBinding::swapInterval(HAB, HWND window, int interval)
{
    Display* display = pglDisplay();
    const GLWindowVisual* visual = display ? glWindowVisual(display) : nullptr;
    if (!visual || !window || interval < 0 || !glXGetCurrentContext()) return FALSE;
    switch (chooseSwapControl(glXQueryExtensionsString(display, visual->info.screen))) {
    case SwapControl::ext:
        if (auto set = glxFunction<SwapIntervalEXT>("glXSwapIntervalEXT")) {
            // The EXT function returns nothing, so a refusal shows only as an X error.
            XErrorTrap trap(display);
            set(display, window, interval);
            return trap.failed() ? FALSE : TRUE;
        }
        return FALSE;
    case SwapControl::mesa:
        if (auto set = glxFunction<SwapIntervalMESA>("glXSwapIntervalMESA"))
            return set(static_cast<unsigned int>(interval)) == 0 ? TRUE : FALSE;
        return FALSE;
    case SwapControl::sgi:
        // The SGI extension does not accept 0, so a request to switch waiting off is answered
        // FALSE here, while EXT and MESA pass it on.
        if (auto set = glxFunction<SwapIntervalSGI>("glXSwapIntervalSGI"); set && interval > 0)
            return set(interval) == 0 ? TRUE : FALSE;
        return FALSE;
    case SwapControl::none: break;
    }
    return FALSE;
}

// Needs no check of its own: monitorRefreshRate answers 0 for a null display or window.
double GlxBinding::refreshRate(HAB, HWND window) { return monitorRefreshRate(pglDisplay(), window); }
