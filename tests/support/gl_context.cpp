/*
 * Creates an offscreen OpenGL context and reads its pixels back. The constructor picks one of two
 * backends, EGL without a window system or a GLX pbuffer on an X display, and from then on
 * current-context calls go through the shared Backend interface. Each backend opens its display,
 * chooses a configuration, makes a context and a pbuffer, and makes them current before its
 * constructor ends. Pixel reads bypass the backend and use plain GL calls, so they act on
 * whichever context is current on the calling thread.
 */
#include "tests/support/gl_context.hpp"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glx.h>

#include <cstring>
#include <string>

#include "platform/base/iexception.hpp"

namespace {

// Finds name as a whole word in a space-separated list. A plain strstr would also accept a longer
// name that merely begins with it: "EGL_a" is found inside "EGL_a_b", but the character after the
// match is '_', so the search goes on behind it. A null list counts as holding nothing.
bool hasExtension(const char* list, const char* name)
{
    if (!list) return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += length) {
        const bool startsWord = p == list || p[-1] == ' ';
        const bool endsWord = p[length] == ' ' || p[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

}  // namespace

// The virtual destructor matters because the context owns its backend through a pointer to this
// base.
struct HeadlessGLContext::Backend {
    virtual ~Backend() = default;
    virtual void makeCurrent() = 0;
    virtual void release() = 0;
    virtual const char* name() const = 0;
};

namespace {

class EglSurfaceless final : public HeadlessGLContext::Backend {
public:
    EglSurfaceless(int width, int height)
    {
        // With EGL_NO_DISPLAY the query returns the client extensions, which exist before any
        // display is opened. An EGL without such extensions returns null, which hasExtension turns
        // into "not found".
        const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
        if (!hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless"))
            throw IDeviceError("EGL has no surfaceless platform");
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!getPlatformDisplay) throw IDeviceError("eglGetPlatformDisplayEXT is missing");
        display_ = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display_ == EGL_NO_DISPLAY) throw IDeviceError("no surfaceless EGL display");
        // Initialising again is harmless; the display stays initialised to the end of the process
        // (eglTerminate would unload Mesa's driver, and the leak checker could then not name, nor
        // suppress, what the driver keeps).
        if (!eglInitialize(display_, nullptr, nullptr)) throw IDeviceError("eglInitialize failed");
        // A constructor that throws never gets its destructor run, so whatever create() had made
        // by then is released here before the exception goes on.
        try {
            create(width, height);
        } catch (...) {
            destroy();
            throw;
        }
    }

    ~EglSurfaceless() override { destroy(); }

    void makeCurrent() override
    {
        if (!eglMakeCurrent(display_, surface_, surface_, context_)) throw IDeviceError("eglMakeCurrent failed");
    }

    void release() override { eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT); }

    const char* name() const override { return "EGL surfaceless"; }

private:
    void create(int width, int height)
    {
        if (!eglBindAPI(EGL_OPENGL_API)) throw IDeviceError("EGL cannot bind the OpenGL API");
        const EGLint configAttributes[] = {EGL_SURFACE_TYPE,
                                           EGL_PBUFFER_BIT,
                                           EGL_RENDERABLE_TYPE,
                                           EGL_OPENGL_BIT,
                                           EGL_RED_SIZE,
                                           8,
                                           EGL_GREEN_SIZE,
                                           8,
                                           EGL_BLUE_SIZE,
                                           8,
                                           EGL_ALPHA_SIZE,
                                           8,
                                           EGL_DEPTH_SIZE,
                                           16,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig also succeeds when nothing matches, so the count has to be checked as
        // well. The colour and depth sizes asked for are minimums.
        if (!eglChooseConfig(display_, configAttributes, &config, 1, &count) || count < 1)
            throw IDeviceError("no EGL configuration with an OpenGL pbuffer");
        // No profile or version asked for: a compatibility context, so GL 1.x works.
        context_ = eglCreateContext(display_, config, EGL_NO_CONTEXT, nullptr);
        if (context_ == EGL_NO_CONTEXT) throw IDeviceError("eglCreateContext failed");
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = eglCreatePbufferSurface(display_, config, surfaceAttributes);
        if (surface_ == EGL_NO_SURFACE) throw IDeviceError("eglCreatePbufferSurface failed");
        makeCurrent();
    }

    // Works on a half-built object: handles that create() did not reach still hold their EGL_NO_
    // values and are skipped. The release comes first because EGL puts off destroying a context or
    // surface for as long as it is current. Resetting the handles keeps a second call from
    // destroying them twice.
    void destroy()
    {
        release();
        if (surface_ != EGL_NO_SURFACE) eglDestroySurface(display_, surface_);
        if (context_ != EGL_NO_CONTEXT) eglDestroyContext(display_, context_);
        surface_ = EGL_NO_SURFACE;
        context_ = EGL_NO_CONTEXT;
    }

    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
};

class GlxPbuffer final : public HeadlessGLContext::Backend {
public:
    GlxPbuffer(int width, int height)
    {
        display_ = XOpenDisplay(nullptr);
        if (!display_) throw IDeviceError("no X display for a GLX pbuffer");
        const int attributes[] = {GLX_DRAWABLE_TYPE,
                                  GLX_PBUFFER_BIT,
                                  GLX_RENDER_TYPE,
                                  GLX_RGBA_BIT,
                                  GLX_RED_SIZE,
                                  8,
                                  GLX_GREEN_SIZE,
                                  8,
                                  GLX_BLUE_SIZE,
                                  8,
                                  GLX_DEPTH_SIZE,
                                  16,
                                  None};
        int count = 0;
        GLXFBConfig* configs = glXChooseFBConfig(display_, DefaultScreen(display_), attributes, &count);
        // The destructor does not run for a failed constructor, and neither context nor pbuffer
        // exists yet, so closing the display is the only cleanup besides the list.
        if (!configs || count < 1) {
            if (configs) XFree(configs);
            XCloseDisplay(display_);
            throw IDeviceError("no GLX configuration with a pbuffer");
        }
        // XFree releases only the array that glXChooseFBConfig allocated. The handle copied out of
        // it stays valid while the display is open.
        const GLXFBConfig config = configs[0];
        XFree(configs);
        const int pbufferAttributes[] = {GLX_PBUFFER_WIDTH, width, GLX_PBUFFER_HEIGHT, height, None};
        pbuffer_ = glXCreatePbuffer(display_, config, pbufferAttributes);
        context_ = glXCreateNewContext(display_, config, GLX_RGBA_TYPE, nullptr, True);
        // Either handle may be the missing one; destroy() checks each before freeing it.
        if (!pbuffer_ || !context_) {
            destroy();
            throw IDeviceError("GLX pbuffer context could not be created");
        }
        makeCurrent();
    }

    ~GlxPbuffer() override { destroy(); }

    void makeCurrent() override
    {
        if (!glXMakeContextCurrent(display_, pbuffer_, pbuffer_, context_))
            throw IDeviceError("glXMakeContextCurrent failed");
    }

    void release() override { glXMakeContextCurrent(display_, None, None, nullptr); }

    const char* name() const override { return "GLX pbuffer"; }

private:
    // The display is closed last because the calls before it still go through that connection.
    void destroy()
    {
        release();
        if (context_) glXDestroyContext(display_, context_);
        if (pbuffer_) glXDestroyPbuffer(display_, pbuffer_);
        XCloseDisplay(display_);
    }

    Display* display_ = nullptr;
    GLXContext context_ = nullptr;
    GLXPbuffer pbuffer_ = 0;
};

}  // namespace

// With Kind::any a failed EGL attempt is remembered rather than reported, and GLX gets its turn;
// if that fails too, the exception carries both reasons, EGL's first. Kind::eglSurfaceless passes
// the EGL exception on unchanged, and Kind::glxPbuffer skips EGL altogether. The size is checked
// before either backend sees it.
HeadlessGLContext::HeadlessGLContext(int width, int height, Kind kind) : width_(width), height_(height)
{
    if (width < 1 || height < 1) throw IInvalidParameter("a GL context needs a size of at least 1 x 1");
    std::string reasons;
    if (kind != Kind::glxPbuffer) {
        try {
            backend_ = std::make_unique<EglSurfaceless>(width, height);
            return;
        } catch (const IException& e) {
            if (kind == Kind::eglSurfaceless) throw;
            reasons = std::string(e.text()) + "; ";
        }
    }
    try {
        backend_ = std::make_unique<GlxPbuffer>(width, height);
    } catch (const IException& e) {
        throw IDeviceError("no headless OpenGL context: " + reasons + e.text());
    }
}

// Defined here rather than in the header because deleting the backend needs the complete Backend
// type, which the header only declares.
HeadlessGLContext::~HeadlessGLContext() = default;

void HeadlessGLContext::makeCurrent() { backend_->makeCurrent(); }

void HeadlessGLContext::release() { backend_->release(); }

const char* HeadlessGLContext::backend() const { return backend_->name(); }

std::vector<std::uint8_t> HeadlessGLContext::readPixels() const
{
    // The cast comes first so that the whole product is computed in size_t instead of int. The
    // default 64 x 64 context gives 64 x 64 x 4 = 16384 bytes.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width_) * height_ * 4);
    glFinish();
    // Rows are packed without padding, which matches the buffer size above. The setting stays in
    // the context after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    return pixels;
}

// Reads one pixel straight from GL instead of copying the frame. x and y must lie inside the
// buffer, 0 to width - 1 and 0 to height - 1, since GL leaves the values of pixels outside it
// undefined.
std::array<std::uint8_t, 4> HeadlessGLContext::pixel(int x, int y) const
{
    std::array<std::uint8_t, 4> rgba{};
    glFinish();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    return rgba;
}
