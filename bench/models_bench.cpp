// CPU milliseconds per frame of each model, full screen (1024 x 768) and in the preview pane
// (240 x 156), on an OpenGL context without a window (Mesa's surfaceless EGL platform).
//
// The frames run in the render thread's order: identity matrices, saved attributes, reshape, both
// buffers cleared, initialize; then per frame clear, update, draw and glFinish, with a fixed seed
// and a fixed frame time, so every run draws the same frames.
//
// Bench programs link only libnimgl and the platform library, so EGL and the few GL calls made
// here are looked up at run time.
#include <EGL/egl.h>
#include <GL/gl.h>
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "bench/bench_support.hpp"
#include "gl/model.hpp"
#include "models/asteroids.hpp"
#include "models/bubbles.hpp"
#include "models/color_cube.hpp"
#include "models/dna.hpp"
#include "models/droplets.hpp"
#include "models/fireflies.hpp"
#include "models/lines_3d.hpp"
#include "models/logo_model.hpp"
#include "models/o_rings.hpp"
#include "models/paper_airplanes.hpp"
#include "models/quirks_quarks.hpp"
#include "models/rockies.hpp"
#include "models/shark_tank.hpp"
#include "models/spinning_torus.hpp"
#include "models/warp.hpp"
#include "platform/base/random.hpp"

namespace {

// Each call of manager makes a new object that the caller owns; main holds it in a unique_ptr for
// the length of one row.
struct BenchModel {
    const char* title;
    std::function<GLModelMgr*()> manager;
};

// One row per model.
const BenchModel benchModels[] = {
    {"Quorvane Logo", [] { return new LogoMgr; }},
    {"Color Cube", [] { return new CubeMgr; }},
    {"DNA", [] { return new DNAMgr; }},
    {"Quirks and Quarks", [] { return new AtomMgr; }},
    {"Fireflies", [] { return new FirefliesMgr; }},
    {"O-Rings", [] { return new ORingsMgr; }},
    {"Shark Tank", [] { return new AtlantisMgr; }},
    {"Rocky Mountains", [] { return new RockiesMgr; }},
    {"Bubbles", [] { return new BubblesMgr; }},
    {"Paper Airplanes", [] { return new PaperPlanesMgr; }},
    {"3D Lines", [] { return new LinesMgr; }},
    {"Spinning Torus", [] { return new SpinningTorusMgr; }},
    {"Droplets", [] { return new DropletsMgr; }},
    {"Warp", [] { return new WarpMgr; }},
    {"Asteroids", [] { return new AsteroidsMgr; }},
};

struct FrameSize {
    int width;
    int height;
};
constexpr FrameSize frameSizes[] = {{1024, 768}, {240, 156}};
constexpr int warmUpFrames = 5;  // the first frames compile the display lists
// At 1/60 s a frame, 200 frames cover about 3.3 s of animation, however long they take to draw.
constexpr int measuredFrames = 200;
constexpr float frameSeconds = 1.0f / 60.0f;
constexpr std::uint32_t seed = 1;

// The function type is deduced from the target pointer, so the address from dlsym gets the
// signature that the pointer was declared with. A missing symbol throws with its name, so no null
// pointer is left to be called later.
template <class Function>
void bind(Function*& target, void* library, const char* name)
{
    target = reinterpret_cast<Function*>(dlsym(library, name));
    if (!target) throw std::runtime_error(std::string("missing ") + name);
}

// The EGL and GL entry points the bench calls itself.
struct GLEntryPoints {
    // Both handles are initialised before the constructor body runs, which is where they are
    // tested. They are not closed again, so the addresses looked up in them stay usable after the
    // constructor.
    void* egl = dlopen("libEGL.so.1", RTLD_NOW | RTLD_GLOBAL);
    void* gl = dlopen("libGL.so.1", RTLD_NOW | RTLD_GLOBAL);

    // decltype only reads the type from the header's declaration and does not evaluate the
    // expression, so naming the function here creates no link dependency on EGL or GL.
    decltype(&eglGetDisplay) getDisplay = nullptr;
    decltype(&eglGetProcAddress) getProcAddress = nullptr;
    decltype(&eglInitialize) initialize = nullptr;
    decltype(&eglTerminate) terminate = nullptr;
    decltype(&eglBindAPI) bindApi = nullptr;
    decltype(&eglChooseConfig) chooseConfig = nullptr;
    decltype(&eglCreateContext) createContext = nullptr;
    decltype(&eglDestroyContext) destroyContext = nullptr;
    decltype(&eglCreatePbufferSurface) createPbufferSurface = nullptr;
    decltype(&eglDestroySurface) destroySurface = nullptr;
    decltype(&eglMakeCurrent) makeCurrent = nullptr;
    decltype(&glMatrixMode) matrixMode = nullptr;
    decltype(&glLoadIdentity) loadIdentity = nullptr;
    decltype(&glPushAttrib) pushAttrib = nullptr;
    decltype(&glPopAttrib) popAttrib = nullptr;
    decltype(&glClearColor) clearColor = nullptr;
    decltype(&glClear) clear = nullptr;
    decltype(&glFinish) finish = nullptr;

    GLEntryPoints()
    {
        if (!egl || !gl) throw std::runtime_error("libEGL.so.1 or libGL.so.1 cannot be loaded");
        bind(getDisplay, egl, "eglGetDisplay");
        bind(getProcAddress, egl, "eglGetProcAddress");
        bind(initialize, egl, "eglInitialize");
        bind(terminate, egl, "eglTerminate");
        bind(bindApi, egl, "eglBindAPI");
        bind(chooseConfig, egl, "eglChooseConfig");
        bind(createContext, egl, "eglCreateContext");
        bind(destroyContext, egl, "eglDestroyContext");
        bind(createPbufferSurface, egl, "eglCreatePbufferSurface");
        bind(destroySurface, egl, "eglDestroySurface");
        bind(makeCurrent, egl, "eglMakeCurrent");
        bind(matrixMode, gl, "glMatrixMode");
        bind(loadIdentity, gl, "glLoadIdentity");
        bind(pushAttrib, gl, "glPushAttrib");
        bind(popAttrib, gl, "glPopAttrib");
        bind(clearColor, gl, "glClearColor");
        bind(clear, gl, "glClear");
        bind(finish, gl, "glFinish");
    }
};

// A compatibility-profile context on a pbuffer of Mesa's surfaceless platform, current while it lives.
class SurfacelessContext {
public:
    // Goes from display to API, configuration, context and surface, and last makes them current,
    // since each step needs the results of those before it. Any failed step throws, so a
    // constructed object always has a current context.
    SurfacelessContext(const GLEntryPoints& api, int width, int height) : api_(api)
    {
        using GetPlatformDisplay = EGLDisplay(EGLenum, void*, const EGLint*);
        // This is an extension function, so it is asked for through eglGetProcAddress instead of
        // dlsym. If the answer is null, the default display is used.
        auto* getPlatformDisplay =
            reinterpret_cast<GetPlatformDisplay*>(api.getProcAddress("eglGetPlatformDisplayEXT"));
        constexpr EGLenum surfacelessPlatform = 0x31DD;  // EGL_PLATFORM_SURFACELESS_MESA
        display_ = getPlatformDisplay ? getPlatformDisplay(surfacelessPlatform, EGL_DEFAULT_DISPLAY, nullptr)
                                      : api.getDisplay(EGL_DEFAULT_DISPLAY);
        if (display_ == EGL_NO_DISPLAY || !api.initialize(display_, nullptr, nullptr))
            throw std::runtime_error("no EGL display");
        // EGL's initial API is OpenGL ES, and eglCreateContext makes a context for the API bound
        // at that moment, so this must come first.
        if (!api.bindApi(EGL_OPENGL_API)) throw std::runtime_error("EGL cannot bind OpenGL");
        // Attribute and value alternate up to EGL_NONE. The colour and depth sizes are minimums,
        // so a configuration with 24 depth bits also matches.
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
                                           EGL_DEPTH_SIZE,
                                           16,
                                           EGL_NONE};
        EGLConfig config = nullptr;
        EGLint count = 0;
        // eglChooseConfig can succeed with no match at all, so the count is tested as well as the
        // result.
        if (!api.chooseConfig(display_, configAttributes, &config, 1, &count) || count < 1)
            throw std::runtime_error("no EGL configuration with an OpenGL pbuffer");
        context_ = api.createContext(display_, config, EGL_NO_CONTEXT, nullptr);
        const EGLint surfaceAttributes[] = {EGL_WIDTH, width, EGL_HEIGHT, height, EGL_NONE};
        surface_ = api.createPbufferSurface(display_, config, surfaceAttributes);
        // The tests run from left to right, so eglMakeCurrent is reached only with a valid context
        // and surface.
        if (context_ == EGL_NO_CONTEXT || surface_ == EGL_NO_SURFACE ||
            !api.makeCurrent(display_, surface_, surface_, context_))
            throw std::runtime_error("no current EGL context");
    }

    ~SurfacelessContext()
    {
        // Released first, because EGL puts off destroying a context or surface that is still
        // current.
        api_.makeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        api_.destroySurface(display_, surface_);
        api_.destroyContext(display_, context_);
        api_.terminate(display_);
    }

    SurfacelessContext(const SurfacelessContext&) = delete;
    SurfacelessContext& operator=(const SurfacelessContext&) = delete;

private:
    // Only a reference is kept, so the entry points must outlive the context; main creates them
    // before everything else.
    const GLEntryPoints& api_;
    EGLDisplay display_ = EGL_NO_DISPLAY;
    EGLContext context_ = EGL_NO_CONTEXT;
    EGLSurface surface_ = EGL_NO_SURFACE;
};

// Measures one model at one size in a context of its own, so display lists and GL state from an
// earlier measurement cannot affect it. The context is declared before the model, so even when an
// exception unwinds, the model is destroyed while the context is still current.
double millisecondsPerFrame(const GLEntryPoints& api, GLModelMgr& manager, FrameSize size)
{
    SurfacelessContext context(api, size.width, size.height);
    // Seeded before createModel, so random numbers drawn during construction repeat from run to
    // run as well.
    sysSrand(seed);
    std::unique_ptr<GLModel> model(manager.createModel());
    api.matrixMode(GL_PROJECTION);
    api.loadIdentity();
    api.matrixMode(GL_MODELVIEW);
    api.loadIdentity();
    api.pushAttrib(GL_ALL_ATTRIB_BITS);
    model->reshape(size.width, size.height);
    api.clearColor(0.0f, 0.0f, 0.0f, 0.0f);
    api.clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    model->initialize();

    // glFinish returns only when the drawing is complete, so the work of a frame cannot slip past
    // the end of the measured interval.
    auto frame = [&] {
        model->clear();
        model->update(frameSeconds);
        model->draw();
        api.finish();
    };
    for (int i = 0; i < warmUpFrames; ++i) frame();
    // Read after the warm-up, so set-up and the first frames stay out of the figure. If the
    // measured frames take 900 ms of CPU time together, the result is 900 / 200 = 4.5 ms.
    const double start = bench::cpuMilliseconds();
    for (int i = 0; i < measuredFrames; ++i) frame();
    const double perFrame = (bench::cpuMilliseconds() - start) / measuredFrames;

    model.reset();  // its display lists go while the context is current
    api.popAttrib();
    return perFrame;
}

}  // namespace

int main()
{
    try {
        // Created inside the try block, so a library or symbol that cannot be found ends in the
        // error message and exit code 1.
        const GLEntryPoints api;
        // Must exist before the first model is made, or settings would be read from the caller's
        // own folder.
        const bench::FreshWorkingDirectory directory;
        std::printf("%-20s %12s %12s   (CPU ms per frame, %d frames)\n", "model", "1024 x 768", "240 x 156",
                    measuredFrames);
        for (const BenchModel& row : benchModels) {
            // One manager serves both sizes, but each size gets a new model from it.
            const std::unique_ptr<GLModelMgr> manager(row.manager());
            std::printf("%-20s", row.title);
            for (const FrameSize& size : frameSizes) std::printf(" %12.3f", millisecondsPerFrame(api, *manager, size));
            std::printf("\n");
            // Shows each row as soon as it is done, even when the output goes to a pipe or file.
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        // The first exception ends the whole run, and later models get no row. By now unwinding
        // has restored the previous working directory.
        std::fprintf(stderr, "bench_models_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
