/*
 * Forwards each pgl call, arguments unchanged, to the binding installed at that moment. The
 * binding is looked up anew per call, so setGLBinding takes effect from the next call on any
 * thread. Context handles are not tied to a binding here: one made before a switch is passed to
 * the new binding.
 */
#include "platform/gl/pgl.hpp"

#include <atomic>

#include "platform/gl/glx_binding.hpp"

namespace {
std::atomic<GLBinding*> installedBinding{nullptr};
}

void setGLBinding(GLBinding* binding) { installedBinding = binding; }

GLBinding& currentGLBinding()
{
    // Loaded once, so the null test and the use see the same pointer. The atomic does not keep the
    // binding alive; it must outlive the calls running on it.
    GLBinding* binding = installedBinding.load();
    return binding ? *binding : defaultGlxBinding();
}

LONG pglQueryCapability(HAB hab) { return currentGLBinding().queryCapability(hab); }

void pglQueryVersion(HAB hab, int* major, int* minor) { currentGLBinding().queryVersion(hab, major, minor); }

PVISUALCONFIG pglChooseConfig(HAB hab, int* attribList, BOOL selectBest)
{
    return currentGLBinding().chooseConfig(hab, attribList, selectBest);
}

HGC pglCreateContext(HAB hab, PVISUALCONFIG config, HGC shareList, BOOL direct)
{
    return currentGLBinding().createContext(hab, config, shareList, direct);
}

LONG pglIsIndirect(HAB hab, HGC context) { return currentGLBinding().isIndirect(hab, context); }

BOOL pglMakeCurrent(HAB hab, HGC context, HWND window) { return currentGLBinding().makeCurrent(hab, context, window); }

void pglSwapBuffers(HAB hab, HWND window) { currentGLBinding().swapBuffers(hab, window); }

void pglWaitGL(HAB hab) { currentGLBinding().waitGL(hab); }

BOOL pglDestroyContext(HAB hab, HGC context) { return currentGLBinding().destroyContext(hab, context); }

BOOL pglSwapInterval(HAB hab, HWND window, int interval)
{
    return currentGLBinding().swapInterval(hab, window, interval);
}

double pglQueryRefreshRate(HAB hab, HWND window) { return currentGLBinding().refreshRate(hab, window); }
