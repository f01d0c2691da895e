// An OpenGL context without a window, for tests and benchmarks: EGL on Mesa's surfaceless platform
// with a pbuffer (llvmpipe renders it), or a GLX pbuffer on $DISPLAY where that platform is missing.
// The context is a compatibility one, so GL 1.x immediate mode and display lists work.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class HeadlessGLContext {
public:
    enum class Kind { any, eglSurfaceless, glxPbuffer };

    // Creates the context and makes it current on the calling thread. Kind::any tries EGL first and
    // GLX after it. Throws IDeviceError when no context can be made.
    explicit HeadlessGLContext(int width = 64, int height = 64, Kind kind = Kind::any);
    ~HeadlessGLContext();
    HeadlessGLContext(const HeadlessGLContext&) = delete;
    HeadlessGLContext& operator=(const HeadlessGLContext&) = delete;

    // A thread has one current context, EGL or GLX: release one before another is made current.
    void makeCurrent();
    // Leaves the calling thread without a current context.
    void release();

    int width() const { return width_; }
    int height() const { return height_; }
    // "EGL surfaceless" or "GLX pbuffer".
    const char* backend() const;

    // The colour buffer as RGBA bytes, rows from the bottom up (glReadPixels order).
    std::vector<std::uint8_t> readPixels() const;
    // One pixel of the colour buffer as RGBA; (0, 0) is the lower left corner.
    std::array<std::uint8_t, 4> pixel(int x, int y) const;

    struct Backend;

private:
    std::unique_ptr<Backend> backend_;
    int width_;
    int height_;
};
