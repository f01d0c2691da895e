/*
 * Keeps the X state that the GL binding shares across the process: the display in use, and for
 * each display an identity number and the visual of GL windows. pglDisplay prefers the connection
 * given to pglSetDisplay and otherwise opens its own, while displayIdentity and glWindowVisual
 * find or create the display's record. Creating a record also registers forgetDisplay, which
 * clears what is kept when the connection closes. displayMutex guards the display pointers and
 * recordMutex the records.
 */
#include "platform/gl/gl_display.hpp"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

#include <GL/glx.h>

#include "platform/gl/pgl.hpp"
#include "platform/gl/x_error_trap.hpp"

// The pgl attribute numbers are GLX's own, so entries are copied as they are once known.
static_assert(PGL_RGBA == GLX_RGBA && PGL_DOUBLEBUFFER == GLX_DOUBLEBUFFER && PGL_STEREO == GLX_STEREO);
static_assert(PGL_DEPTH_SIZE == GLX_DEPTH_SIZE && PGL_ACCUM_ALPHA_SIZE == GLX_ACCUM_ALPHA_SIZE);
static_assert(PGL_END == None);

namespace {

std::mutex displayMutex;
Display* chosenDisplay = nullptr;
Display* ownDisplay = nullptr;
// Stays true after a failed attempt and after the display has closed, so the binding opens a
// connection of its own at most once.
bool ownDisplayTried = false;

// What is known of each open display; dropped when the display closes, since a later
// connection may get the same address.
struct DisplayRecord {
    std::uint64_t identity = 0;
    // Tells "not tried yet" from "tried, none found"; the visual is null in both cases.
    bool visualChosen = false;
    std::unique_ptr<GLWindowVisual> visual;
};
std::mutex recordMutex;
std::map<Display*, DisplayRecord> records;
std::uint64_t lastIdentity = 0;

// The inner block gives up recordMutex before displayMutex is taken, so the two are not nested and
// no lock order arises between them. Erasing the record frees the GLWindowVisual, so pointers from
// glWindowVisual end with the display.
int forgetDisplay(Display* display, XExtCodes*)
{
    {
        std::lock_guard lock(recordMutex);
        records.erase(display);
    }
    std::lock_guard lock(displayMutex);
    if (chosenDisplay == display) chosenDisplay = nullptr;
    if (ownDisplay == display) ownDisplay = nullptr;
    return 0;
}

// Called with recordMutex held.
DisplayRecord& recordOf(Display* display)
{
    auto [entry, added] = records.try_emplace(display);
    if (added) {
        // Counted up before use, so the first identity is 1 and 0 is not handed out.
        entry->second.identity = ++lastIdentity;
        callWhenDisplayCloses(display, forgetDisplay);
    }
    return entry->second;
}

bool standsAlone(int attribute)
{
    return attribute == PGL_RGBA || attribute == PGL_DOUBLEBUFFER || attribute == PGL_STEREO;
}

// Asked after standsAlone: the sizes and levels, each followed by its value.
bool takesValue(int attribute) { return attribute >= PGL_BUFFER_SIZE && attribute <= PGL_ACCUM_ALPHA_SIZE; }

}  // namespace

void pglSetDisplay(Display* display)
{
    std::lock_guard lock(displayMutex);
    chosenDisplay = display;
}

Display* pglDisplay()
{
    std::lock_guard lock(displayMutex);
    if (chosenDisplay) return chosenDisplay;
    if (!ownDisplayTried) {
        ownDisplayTried = true;
        XInitThreads();
        ownDisplay = XOpenDisplay(nullptr);
    }
    return ownDisplay;
}

// Copies the list for GLX while checking it and adding a depth request. For example, PGL_RGBA,
// PGL_DEPTH_SIZE, 0, PGL_END becomes GLX_RGBA, GLX_DEPTH_SIZE, 1, None.
XVisualInfo* chooseGLVisual(Display* display, const int* attribList)
{
    std::vector<int> glx;
    bool depthAsked = false;
    for (const int* entry = attribList; entry && *entry != PGL_END; ++entry) {
        int attribute = *entry;
        if (attribute == PGL_USE_GL) continue;  // every visual chosen here is a GL one
        if (standsAlone(attribute)) {
            glx.push_back(attribute);
        } else if (takesValue(attribute)) {
            // Taking the value here keeps a 0 from being read as PGL_END. The list must therefore
            // hold a value after each such attribute.
            int value = *++entry;
            // Mesa gives no depth buffer unless one is asked for, and every scene needs one.
            if (attribute == PGL_DEPTH_SIZE) {
                value = std::max(value, 1);
                depthAsked = true;
            }
            glx.push_back(attribute);
            glx.push_back(value);
        } else {
            // It cannot be told whether a value follows an unknown number, so the rest of the list
            // would be unreadable.
            return nullptr;
        }
    }
    if (!depthAsked) {
        glx.push_back(GLX_DEPTH_SIZE);
        glx.push_back(1);
    }
    glx.push_back(None);

    int errorBase = 0, eventBase = 0;
    if (!display || !glXQueryExtension(display, &errorBase, &eventBase)) return nullptr;
    return glXChooseVisual(display, DefaultScreen(display), glx.data());
}

std::uint64_t displayIdentity(Display* display)
{
    std::lock_guard lock(recordMutex);
    return recordOf(display).identity;
}

const GLWindowVisual* glWindowVisual(Display* display)
{
    if (!display) return nullptr;
    std::lock_guard lock(recordMutex);
    DisplayRecord& record = recordOf(display);
    if (!record.visualChosen) {
        // Set before the attempt, so a display without a fitting visual is not searched again on
        // each call.
        record.visualChosen = true;
        static const int windowAttributes[] = {PGL_RGBA, PGL_DOUBLEBUFFER, PGL_END};
        if (XVisualInfo* info = chooseGLVisual(display, windowAttributes)) {
            record.visual = std::make_unique<GLWindowVisual>();
            // The structure is copied so that Xlib's can be freed; the Visual it points to belongs
            // to the display and stays valid.
            record.visual->info = *info;
            XFree(info);
            record.visual->colormap = XCreateColormap(display, RootWindow(display, record.visual->info.screen),
                                                      record.visual->info.visual, AllocNone);
        }
    }
    return record.visual.get();
}
