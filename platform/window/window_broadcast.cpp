// WinBroadcastMsg: a message to every frame (or every window) below a parent, sent or posted.
#include <vector>

#include "platform/window/window_core.hpp"

using namespace wincore;

namespace {

// Appends live children in the order of the parent's list, each window ahead of its own
// descendants. The caller holds the system lock throughout the recursion.
void collect(HWND parent, ULONG options, std::vector<HWND>& out)
{
    WindowRecord* window = findLocked(parent);
    if (!window) return;
    for (HWND child : window->children) {
        WindowRecord* record = findLocked(child);
        if (!record || record->destroying) continue;
        if (!(options & BMSG_FRAMEONLY) || (record->classStyle & CS_FRAME)) out.push_back(child);
        // The descent ignores the frame test above, so with both flags a frame inside a non-frame
        // child is still found.
        if (options & BMSG_DESCENDANTS) collect(child, options, out);
    }
}

}  // namespace

BOOL WinBroadcastMsg(HWND parent, ULONG msg, MPARAM mp1, MPARAM mp2, ULONG options)
{
    // Handles are gathered under the lock and messaged after its release, because no window
    // procedure may run while it is held.
    std::vector<HWND> targets;
    {
        std::lock_guard guard(sys().lock);
        collect(resolve(parent), options, targets);
    }
    for (HWND hwnd : targets) {
        if (!WinIsWindow(0, hwnd)) continue;  // gone meanwhile
        if (options & BMSG_SEND)
            WinSendMsg(hwnd, msg, mp1, mp2);
        else
            WinPostMsg(hwnd, msg, mp1, mp2);
    }
    return TRUE;
}
