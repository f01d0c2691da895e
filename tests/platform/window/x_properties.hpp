// A window's properties read back from the X server, as a window manager or a task bar reads them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <unistd.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>  // after gtest: Xlib defines None
#include <X11/Xutil.h>

#include "platform/window/pmwin.hpp"

namespace xprops {

inline Display* display() { return platformDisplay(); }
inline Atom atom(const char* name) { return XInternAtom(display(), name, False); }
inline ::Window xwindow(HWND hwnd) { return ::Window(platformXWindow(hwnd)); }

struct Property {
    Atom type = 0;
    int format = 0;
    std::vector<long> items;  // format 32, as the 32-bit values that travelled
    std::string bytes;        // format 8
};

inline Property property(HWND hwnd, const char* name)
{
    Property out;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display(), xwindow(hwnd), atom(name), 0, 1 << 20, False, AnyPropertyType, &out.type,
                           &out.format, &count, &after, &data) != Success)
        return out;
    if (data && out.format == 32)  // Xlib hands them over as longs, sign-extended
        for (unsigned long i = 0; i < count; ++i)
            out.items.push_back(long(std::uint32_t(reinterpret_cast<long*>(data)[i])));
    else if (data && out.format == 8)
        out.bytes.assign(reinterpret_cast<char*>(data), count);
    if (data) XFree(data);
    return out;
}

inline std::vector<std::string> atomNames(HWND hwnd, const char* name)
{
    std::vector<std::string> names;
    Property p = property(hwnd, name);
    if (p.type != XA_ATOM) return names;
    for (long a : p.items) {
        char* text = XGetAtomName(display(), Atom(a));
        names.push_back(text ? text : "");
        if (text) XFree(text);
    }
    return names;
}

// WM_NAME as its encoding names it, and that encoding.
inline std::pair<std::string, std::string> wmName(HWND hwnd)
{
    XTextProperty name{};
    if (!XGetWMName(display(), xwindow(hwnd), &name)) return {};
    char** list = nullptr;
    int count = 0;
    std::string text;
    if (Xutf8TextPropertyToTextList(display(), &name, &list, &count) >= Success && count > 0) text = list[0];
    if (list) XFreeStringList(list);
    char* encoding = XGetAtomName(display(), name.encoding);
    std::pair<std::string, std::string> out{text, encoding ? encoding : ""};
    if (encoding) XFree(encoding);
    XFree(name.value);
    return out;
}

inline bool overrideRedirect(HWND hwnd)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display(), xwindow(hwnd), &attributes) && attributes.override_redirect;
}

inline ::Window transientFor(HWND hwnd)
{
    ::Window owner = 0;
    return XGetTransientForHint(display(), xwindow(hwnd), &owner) ? owner : 0;
}

// What every top-level window of the process carries: its class, the process and the machine.
inline void expectIdentity(HWND hwnd)
{
    XClassHint hint{};
    ASSERT_TRUE(XGetClassHint(display(), xwindow(hwnd), &hint));
    EXPECT_STREQ(hint.res_name, "nimgl");
    EXPECT_STREQ(hint.res_class, "Nimgl");
    XFree(hint.res_name);
    XFree(hint.res_class);
    Property pid = property(hwnd, "_NET_WM_PID");
    EXPECT_EQ(pid.type, XA_CARDINAL);
    EXPECT_EQ(pid.items, std::vector<long>{long(getpid())});
    char host[256] = {};
    ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
    Property machine = property(hwnd, "WM_CLIENT_MACHINE");
    EXPECT_EQ(machine.type, XA_STRING);
    EXPECT_EQ(machine.bytes, host);
}

}  // namespace xprops
