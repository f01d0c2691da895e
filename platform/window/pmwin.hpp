// The windowing system's C interface over Xlib.
//
// A window handle is the X window id (HWND = XID), so windows of other programs (a screen-saver
// daemon's window, the host's window) can be used as parents and message targets. Coordinates are
// the system's: origin at the parent's lower left, y upwards.
//
// Threads: a window belongs to the thread that created it, and its window procedure only ever runs
// there. WinSendMsg to a window of another thread waits while that thread processes the message;
// while it waits, the sender goes on processing messages sent to its own windows. A thread that
// owns windows must run a message loop (WinGetMsg/WinDispatchMsg, a modal loop, or a send) for
// their messages to be processed.
#pragma once
#include <cstdint>
#include <functional>

#include "platform/base/os2def.hpp"

typedef struct _XDisplay Display;

using MPARAM = void*;
using MRESULT = void*;
using PFNWP = MRESULT (*)(HWND, ULONG, MPARAM, MPARAM);

struct POINTL {
    LONG x;
    LONG y;
};

struct RECTL {
    LONG xLeft;
    LONG yBottom;
    LONG xRight;
    LONG yTop;
};

struct QMSG {
    HWND hwnd;
    ULONG msg;
    MPARAM mp1;
    MPARAM mp2;
    ULONG time;
    POINTL ptl;
    ULONG reserved;
};

struct SWP {
    ULONG fl;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    HWND hwndInsertBehind;
    HWND hwnd;
    ULONG ulReserved1;
    ULONG ulReserved2;
};

// Message parameters: two 16-bit halves or one 32-bit number in a pointer-sized word.
inline MPARAM MPFROMLONG(ULONG value) { return reinterpret_cast<MPARAM>(std::uintptr_t(value)); }
inline MPARAM MPFROMSHORT(USHORT value) { return MPFROMLONG(value); }
inline MPARAM MPFROM2SHORT(USHORT low, USHORT high) { return MPFROMLONG(ULONG(low) | (ULONG(high) << 16)); }
inline MPARAM MPFROMSH2CH(USHORT low, BYTE byte3, BYTE byte4)
{
    return MPFROMLONG(ULONG(low) | (ULONG(byte3) << 16) | (ULONG(byte4) << 24));
}
inline MPARAM MPFROMP(const void* pointer) { return const_cast<void*>(pointer); }
inline MPARAM MPFROMHWND(HWND hwnd) { return reinterpret_cast<MPARAM>(std::uintptr_t(hwnd)); }
inline ULONG LONGFROMMP(MPARAM mp) { return ULONG(reinterpret_cast<std::uintptr_t>(mp)); }
inline USHORT SHORT1FROMMP(MPARAM mp) { return USHORT(LONGFROMMP(mp) & 0xffff); }
inline USHORT SHORT2FROMMP(MPARAM mp) { return USHORT(LONGFROMMP(mp) >> 16); }
inline BYTE CHAR3FROMMP(MPARAM mp) { return BYTE(LONGFROMMP(mp) >> 16); }
inline BYTE CHAR4FROMMP(MPARAM mp) { return BYTE(LONGFROMMP(mp) >> 24); }
inline void* PVOIDFROMMP(MPARAM mp) { return mp; }
inline HWND HWNDFROMMP(MPARAM mp) { return HWND(reinterpret_cast<std::uintptr_t>(mp)); }
inline MRESULT MRFROMLONG(ULONG value) { return MPFROMLONG(value); }
inline ULONG LONGFROMMR(MRESULT mr) { return LONGFROMMP(mr); }
constexpr MPARAM MPVOID = nullptr;

// Messages, with the original numbers.
constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_ENABLE = 0x0004;
constexpr ULONG WM_SHOW = 0x0005;  // mp1: TRUE when shown
constexpr ULONG WM_MOVE = 0x0006;  // windows of classes with CS_MOVENOTIFY
constexpr ULONG WM_SIZE = 0x0007;  // mp1: old (cx, cy), mp2: new (cx, cy)
// Sent by WinSetWindowPos before it moves or sizes the window, never for a change that another
// client (a window manager) made. mp1: the SWP with the new position and size; the window may
// change them.
constexpr ULONG WM_ADJUSTWINDOWPOS = 0x0008;
constexpr ULONG WM_ACTIVATE = 0x000d;  // mp1: TRUE when activated, mp2: the window
constexpr ULONG WM_SETFOCUS = 0x000f;  // mp1: the other window, mp2: TRUE when gaining
constexpr ULONG WM_COMMAND = 0x0020;   // mp1: command id, mp2: (source, pointer flag)
constexpr ULONG WM_SYSCOMMAND = 0x0021;
constexpr ULONG WM_HELP = 0x0022;
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_TIMER = 0x0024;  // mp1: timer id
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002a;
constexpr ULONG WM_CONTROL = 0x0030;  // mp1: (control id, notify code)
constexpr ULONG WM_VSCROLL = 0x0031;  // mp2: (position, SB_ request); the wheel sends line steps
constexpr ULONG WM_SAVEAPPLICATION = 0x003e;
constexpr ULONG WM_REALIZEPALETTE = 0x005e;
constexpr ULONG WM_MOUSEMOVE = 0x0070;  // mp1: (x, y) in the window, mp2: (hit test, KC_ flags)
constexpr ULONG WM_BUTTON1DOWN = 0x0071;
constexpr ULONG WM_BUTTON1UP = 0x0072;
constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
constexpr ULONG WM_BUTTON2DOWN = 0x0074;
constexpr ULONG WM_BUTTON2UP = 0x0075;
constexpr ULONG WM_BUTTON2DBLCLK = 0x0076;
constexpr ULONG WM_BUTTON3DOWN = 0x0077;
constexpr ULONG WM_BUTTON3UP = 0x0078;
constexpr ULONG WM_BUTTON3DBLCLK = 0x0079;
constexpr ULONG WM_CHAR = 0x007a;  // mp1: (KC_ flags, repeat, scan code), mp2: (char, VK_)
// Posted to a window that asked for it (WinSetVisibleRegionNotify) when it or an ancestor was
// mapped, unmapped, iconified or restored, or became wholly covered or uncovered. mp1: TRUE.
constexpr ULONG WM_VRNENABLED = 0x007f;
constexpr ULONG WM_CHORD = 0x0410;
constexpr ULONG WM_BUTTON1CLICK = 0x0413;
constexpr ULONG WM_BUTTON2CLICK = 0x0416;
constexpr ULONG WM_BUTTON3CLICK = 0x0419;

// A mouse button message taken apart: its button, 1 to 3 (0: not a button message; WM_MOUSEMOVE
// and WM_CHORD are none), and what the button did.
enum class ButtonStep { down, up, click, doubleClick };
struct ButtonMessage {
    int button = 0;
    ButtonStep step = ButtonStep::down;
};

inline constexpr ULONG buttonMessages[3][4] = {{WM_BUTTON1DOWN, WM_BUTTON1UP, WM_BUTTON1CLICK, WM_BUTTON1DBLCLK},
                                               {WM_BUTTON2DOWN, WM_BUTTON2UP, WM_BUTTON2CLICK, WM_BUTTON2DBLCLK},
                                               {WM_BUTTON3DOWN, WM_BUTTON3UP, WM_BUTTON3CLICK, WM_BUTTON3DBLCLK}};

// The message of a button (1 to 3) and a step.
constexpr ULONG buttonMessage(int button, ButtonStep step)
{
    return buttonMessages[button - 1][static_cast<int>(step)];
}

constexpr ButtonMessage decodeButtonMessage(ULONG msg)
{
    for (int button = 1; button <= 3; ++button)
        for (int step = 0; step < 4; ++step)
            if (buttonMessages[button - 1][step] == msg) return {button, static_cast<ButtonStep>(step)};
    return {};
}

// Whether the message is one of the twelve button messages.
constexpr bool isButtonMessage(ULONG msg) { return decodeButtonMessage(msg).button != 0; }
constexpr ULONG WM_USER = 0x1000;

// WM_VSCROLL requests.
constexpr USHORT SB_LINEUP = 1;
constexpr USHORT SB_LINEDOWN = 2;
constexpr USHORT SB_PAGEUP = 3;
constexpr USHORT SB_PAGEDOWN = 4;
constexpr USHORT SB_SLIDERPOSITION = 6;  // mp2 low half: the new top row

// WM_CHAR flags.
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;
constexpr USHORT KC_PREVDOWN = 0x0080;

// Virtual keys.
constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_NEWLINE = 0x08;
constexpr USHORT VK_SHIFT = 0x09;
constexpr USHORT VK_CTRL = 0x0a;
constexpr USHORT VK_ALT = 0x0b;
constexpr USHORT VK_ESC = 0x0f;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_INSERT = 0x1a;
constexpr USHORT VK_DELETE = 0x1b;
constexpr USHORT VK_ENTER = 0x1e;
constexpr USHORT VK_F1 = 0x20;

// WM_COMMAND sources.
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;
constexpr USHORT CMDSRC_OTHER = 0;

// Special handles. Real X window ids are never this small.
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

// Window and class styles.
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG WS_PARENTCLIP = 0x08000000;
constexpr ULONG WS_SAVEBITS = 0x04000000;
constexpr ULONG WS_SYNCPAINT = 0x02000000;
constexpr ULONG CS_MOVENOTIFY = 0x00000001;
constexpr ULONG CS_SIZEREDRAW = 0x00000004;
constexpr ULONG CS_HITTEST = 0x00000008;
constexpr ULONG CS_PUBLIC = 0x00000010;
constexpr ULONG CS_FRAME = 0x00000020;
constexpr ULONG CS_CLIPCHILDREN = 0x20000000;
constexpr ULONG CS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG CS_PARENTCLIP = 0x08000000;
constexpr ULONG CS_SAVEBITS = 0x04000000;
constexpr ULONG CS_SYNCPAINT = 0x02000000;

// WinSetWindowPos flags.
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_NOREDRAW = 0x0020;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;

// WinQueryWindow relations.
constexpr LONG QW_NEXT = 0;
constexpr LONG QW_PREV = 1;
constexpr LONG QW_TOP = 2;
constexpr LONG QW_BOTTOM = 3;
constexpr LONG QW_OWNER = 4;
constexpr LONG QW_PARENT = 5;

// Window words.
constexpr LONG QWL_USER = 0;
constexpr LONG QWS_ID = -1;
constexpr LONG QWL_STYLE = -2;
constexpr LONG QWL_HMQ = -4;

// System values.
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CYTITLEBAR = 30;
constexpr LONG SV_CXDBLCLK = 31;
constexpr LONG SV_DBLCLKTIME = 32;

// WinPeekMsg options.
constexpr ULONG PM_REMOVE = 1;
constexpr ULONG PM_NOREMOVE = 0;

// Anchor blocks and message queues. Both are made implicitly by the first call that needs them.
HAB WinInitialize(ULONG options);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG queueSize);
BOOL WinDestroyMsgQueue(HMQ hmq);
HAB WinQueryAnchorBlock(HWND hwnd);

// Classes and windows.
BOOL WinRegisterClass(HAB hab, PCSZ className, PFNWP windowProc, ULONG classStyle, ULONG windowWords);
HWND WinCreateWindow(HWND parent, PCSZ className, PCSZ text, ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner,
                     HWND insertBehind, ULONG id, PVOID ctlData, PVOID presParams);
BOOL WinDestroyWindow(HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
PFNWP WinSubclassWindow(HWND hwnd, PFNWP windowProc);  // returns the procedure replaced
BOOL WinIsWindow(HAB hab, HWND hwnd);
HWND WinQueryWindow(HWND hwnd, LONG relation);
HWND WinQueryDesktopWindow(HAB hab, HWND display);
HWND WinQueryObjectWindow(HWND desktop);
HWND WinWindowFromID(HWND parent, ULONG id);
BOOL WinSetParent(HWND hwnd, HWND newParent, BOOL redraw);
BOOL WinSetOwner(HWND hwnd, HWND newOwner);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID value);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);
BOOL WinSetWindowText(HWND hwnd, PCSZ text);
LONG WinQueryWindowText(HWND hwnd, LONG bufferLength, PSZ buffer);

// Position, size, visibility. Positions are relative to the parent's lower left.
BOOL WinShowWindow(HWND hwnd, BOOL show);
BOOL WinSetWindowPos(HWND hwnd, HWND insertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG flags);
BOOL WinQueryWindowPos(HWND hwnd, SWP* swp);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* rect);  // (0, 0) to (cx, cy)
BOOL WinMapWindowPoints(HWND from, HWND to, POINTL* points, LONG count);
BOOL WinIsWindowVisible(HWND hwnd);  // the window and all its ancestors are shown
BOOL WinIsWindowShowing(HWND hwnd);  // visible and not wholly covered
// Whether the window gets WM_VRNENABLED when what of it shows on the screen may have changed.
BOOL WinSetVisibleRegionNotify(HWND hwnd, BOOL enable);
// A disabled window (WS_DISABLED), and everything inside it, gets no key or mouse input.
BOOL WinEnableWindow(HWND hwnd, BOOL enable);  // sends WM_ENABLE when the state changes
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* rect, BOOL includeChildren);
BOOL WinQueryUpdateRect(HWND hwnd, RECTL* rect);

// Messages.
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinPostQueueMsg(HMQ hmq, ULONG msg, MPARAM mp1, MPARAM mp2);           // WM_NULL just wakes the loop
BOOL WinGetMsg(HAB hab, QMSG* qmsg, HWND filter, ULONG first, ULONG last);  // FALSE on WM_QUIT
BOOL WinPeekMsg(HAB hab, QMSG* qmsg, HWND filter, ULONG first, ULONG last, ULONG options);
BOOL WinWaitMsg(HAB hab, ULONG first, ULONG last);
MRESULT WinDispatchMsg(HAB hab, const QMSG* qmsg);
BOOL WinInSendMsg(HAB hab);
// To the children of parent (with BMSG_DESCENDANTS all its descendants; with BMSG_FRAMEONLY only
// frames), sent or posted. Safe from any thread: a send waits for each window's own thread.
constexpr ULONG BMSG_POST = 0x0000, BMSG_SEND = 0x0001, BMSG_DESCENDANTS = 0x0004, BMSG_FRAMEONLY = 0x0008;
BOOL WinBroadcastMsg(HWND parent, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG options);

// Modal loops. The loop runs on the calling thread and dispatches every message until it ends.
// WM_QUIT ends a modal loop too and is posted again, so the outer loop ends as well.
ULONG WinProcessDlg(HWND hwnd);  // until WinDismissDlg or the window is destroyed; the result
BOOL WinDismissDlg(HWND hwnd, ULONG result);
// Runs the loop until done() holds (true), WM_QUIT arrives or timeoutMs passes (false; -1: none).
// done() is tested after every message; another thread that changes what it tests wakes the
// loop with WinPostQueueMsg(queue, WM_NULL, ...).
bool WinProcessUntil(const std::function<bool()>& done, long timeoutMs = -1);
// Waits until done() holds, processing only messages that other threads send to this one (a
// thread that is being waited for may need its sends answered); posted messages stay queued.
// Wakes and tests done() at every sent message and at every post to this thread's queue.
bool WinWaitServingSent(const std::function<bool()>& done, long timeoutMs = -1);

// Timers: WM_TIMER is delivered on the thread that started the timer, for a window of that thread.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG id, ULONG milliseconds);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG id);
// A timer without a window: fn runs from the calling thread's loop. Returns its id (never 0).
ULONG platformStartTimer(ULONG milliseconds, std::function<void()> fn);
void platformStopTimer(ULONG id);

// Focus and activation. The active window is the outermost window of the class style CS_FRAME
// around the focus, else the highest window of this process around it.
BOOL WinSetFocus(HWND desktop, HWND hwnd);
HWND WinQueryFocus(HWND desktop);
HWND WinQueryActiveWindow(HWND desktop);

// The pointer and system values.
BOOL WinShowPointer(HWND desktop, BOOL show);  // counts: as many shows as hides make it visible
LONG WinQuerySysValue(HWND desktop, LONG index);

// For the drawing and GL code: the process's one X connection (opened on first use). Several
// threads may use it; make multi-call sequences under XLockDisplay/XUnlockDisplay and flush.
Display* platformDisplay();
// The X window of a handle (the desktop and object window resolve to their X windows).
unsigned long platformXWindow(HWND hwnd);

// A window with an X visual of the caller's choice (for GLX); otherwise as WinCreateWindow.
struct PlatformVisual {
    void* visual = nullptr;  // Visual*; null: the parent's
    int depth = 0;
    unsigned long colormap = 0;
};
HWND platformCreateWindow(HWND parent, PCSZ className, ULONG style, LONG x, LONG y, LONG cx, LONG cy, HWND owner,
                          ULONG id, const PlatformVisual& visual);

// Called once the native window of hwnd has gone (destroyed by anyone, or by X with a foreign
// ancestor), after every message to it. One hook per window; null removes it.
using PlatformWindowGoneFn = void (*)(HWND hwnd, void* data);
void platformSetWindowGoneHook(HWND hwnd, PlatformWindowGoneFn fn, void* data);

// Windows of other clients. Messages sent or posted to them are delivered as X events: WM_CHAR as
// KeyPress/KeyRelease, mouse buttons as ButtonPress/ButtonRelease, WM_MOUSEMOVE as MotionNotify,
// any other message as a ClientMessage "_NIMGL_MESSAGE" (message, mp1, mp2). When such a window is
// destroyed its handle receives WM_DESTROY on the thread that first used it.
bool platformIsForeignWindow(HWND hwnd);

// A full-screen lock window: hwnd is made override-redirect (no window manager frames or moves
// it), shown above everything, and given the keyboard and the pointer. False when another client
// holds a grab; the window is shown all the same. While the grab lasts, a focus change that
// another client makes is no loss of the activation: every key still arrives here.
bool platformShowLockWindow(HWND hwnd);
