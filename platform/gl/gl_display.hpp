// The X side of the GL binding: which display it talks to, and the visual of GL windows.
//
// The window core creates windows of the class "GLWindow" with the visual and colormap of
// glWindowVisual(display): GLX makes a context current only on a drawable of the context's visual,
// and the chosen GL visual is usually not the screen's default one. For example:
//
//     const GLWindowVisual* gl = glWindowVisual(display);
//     XSetWindowAttributes attributes{};
//     attributes.colormap = gl->colormap;
//     attributes.border_pixel = 0;  // required when the visual differs from the parent's
//     XCreateWindow(display, parent, x, y, w, h, 0, gl->info.depth, InputOutput, gl->info.visual,
//                   CWColormap | CWBorderPixel, &attributes);
#pragma once
#include <cstdint>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

// The one display connection that the GL binding and the bitmap blit use. The window core sets
// its connection here before the first GL call (a display that closes is forgotten here); until someone does,
// pglDisplay() opens XOpenDisplay(nullptr) once (after XInitThreads, since contexts are made current from several
// threads). Null when no display can be opened.
void pglSetDisplay(Display* display);
Display* pglDisplay();

struct GLWindowVisual {
    XVisualInfo info;   // visual, visualid, screen, depth and colour masks
    Colormap colormap;  // an AllocNone colormap of that visual, kept for the display's life
};

// The visual for RGBA, double buffer and a depth buffer on the display's default screen, chosen
// once per display (until it closes). Null when the display has no such visual (no GLX).
const GLWindowVisual* glWindowVisual(Display* display);

// The visual that GLX chooses for a pgl attribute list (see pgl.hpp), always with a depth buffer.
// Null when none matches, the list holds an unknown attribute or the display has no GLX.
// The caller frees the answer with XFree.
XVisualInfo* chooseGLVisual(Display* display, const int* attribList);

// A number for the connection that no other connection of this process gets, for caches kept
// per display (a closed display's address may come back for a new one).
std::uint64_t displayIdentity(Display* display);
