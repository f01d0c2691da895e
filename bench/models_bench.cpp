// CPU milliseconds per frame of each model, full screen (1024 x 768) and in the preview pane
// (240 x 156), on the OpenGL context without a window that the tests run models on (Mesa's
// surfaceless EGL platform, else a GLX pbuffer on $DISPLAY).
//
// The frames run in the render thread's order: identity matrices, saved attributes, reshape, both
// buffers cleared, initialize; then per frame clear, update, draw and glFinish, with a fixed seed
// and a fixed frame time, so every run draws the same frames. The models are the rows of the
// models' table, in registry order.
#include <GL/gl.h>

#include <cstdint>
#include <cstdio>
#include <memory>

#include "bench/bench_support.hpp"
#include "gl/model.hpp"
#include "models/registration.hpp"
#include "platform/base/random.hpp"
#include "tests/support/gl_context.hpp"

namespace {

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

double millisecondsPerFrame(GLModelMgr& manager, FrameSize size)
{
    const HeadlessGLContext context(size.width, size.height);
    sysSrand(seed);
    std::unique_ptr<GLModel> model(manager.createModel());
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    model->reshape(size.width, size.height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    model->initialize();

    auto frame = [&] {
        model->clear();
        model->update(frameSeconds);
        model->draw();
        glFinish();
    };
    for (int i = 0; i < warmUpFrames; ++i) frame();
    const double start = bench::cpuMilliseconds();
    for (int i = 0; i < measuredFrames; ++i) frame();
    const double perFrame = (bench::cpuMilliseconds() - start) / measuredFrames;

    model.reset();  // its display lists go while the context is current
    glPopAttrib();
    return perFrame;
}

}  // namespace

int main()
{
    try {
        const bench::FreshWorkingDirectory directory;
        std::printf("%-20s %12s %12s   (CPU ms per frame, %d frames)\n", "model", "1024 x 768", "240 x 156",
                    measuredFrames);
        for (const ModelEntry& row : registeredModels()) {
            const std::unique_ptr<GLModelMgr> manager(row.newManager());
            std::printf("%-20s", row.title);
            for (const FrameSize& size : frameSizes) std::printf(" %12.3f", millisecondsPerFrame(*manager, size));
            std::printf("\n");
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_models_bench: %s\n", e.what());
        return 1;
    }
    return 0;
}
