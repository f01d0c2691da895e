/*
 * Divides a frame's rectangle into its parts by moving edges inward: the border comes off first,
 * then the title row, then each extension above the client, and what remains is the client. The
 * reverse function adds the same widths and heights to a client rectangle. Both take them from the
 * same helpers, so a change to one direction must be matched in the other.
 */
#include "platform/frame/frame_layout.hpp"

#include <algorithm>

#include "platform/frame/frame_styles.hpp"

long frameBorderWidth(unsigned long flags)
{
    // The wide borders win when FCF_BORDER is set as well.
    if (flags & (FCF_DLGBORDER | FCF_SIZEBORDER)) return 4;
    return (flags & FCF_BORDER) ? 1 : 0;
}

long frameTitleRowHeight(unsigned long flags)
{
    constexpr unsigned long rowControls = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_MAXBUTTON | FCF_CLOSEBUTTON;
    return (flags & rowControls) ? WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR) : 0;
}

long separatorWidth(FrameSeparator separator)
{
    return separator == FrameSeparator::thinLine ? 1 : separator == FrameSeparator::thickLine ? 2 : 0;
}

namespace {

// Must add up exactly what layoutFrame takes off for extensions above the client; those beside the
// title bar share its row and cost no height.
long heightAboveClient(const std::vector<FrameExtensionSpec>& extensions)
{
    long height = 0;
    for (const FrameExtensionSpec& e : extensions)
        if (e.place == FrameExtensionPlace::aboveClient) height += e.size + separatorWidth(e.separator);
    return height;
}

}  // namespace

FrameLayout layoutFrame(ISize size, unsigned long flags, const std::vector<FrameExtensionSpec>& extensions)
{
    FrameLayout out;
    long b = out.border = frameBorderWidth(flags);
    long t = frameTitleRowHeight(flags);
    long w = size.width(), h = size.height();
    long top = h - b;  // everything below the border
    if (t > 0) {
        out.titleRow = IRectangle(b, top - t, std::max(b, w - b), top);
        // left and right close in on each other as parts are placed. In a frame 200 wide with
        // border 4 and row height 20, the system menu takes 4 to 24, the close button 176 to 196,
        // the minimize button 156 to 176, and the title gets 24 to 156.
        long left = b, right = std::max(b, w - b);
        long y0 = top - t;
        if (flags & FCF_SYSMENU) {
            out.sysMenu = IRectangle(left, y0, left + t, top);
            left += t;
        }
        if (flags & FCF_CLOSEBUTTON) {
            out.closeButton = IRectangle(right - t, y0, right, top);
            right -= t;
        }
        if (flags & FCF_MINBUTTON) {
            out.minButton = IRectangle(right - t, y0, right, top);
            right -= t;
        }
        // Sized to match the specs, so that index i means the same extension in all three vectors;
        // entries not placed remain empty.
        out.extensions.resize(extensions.size());
        out.separators.resize(extensions.size());
        for (std::size_t i = 0; i < extensions.size(); ++i) {
            const FrameExtensionSpec& e = extensions[i];
            if (e.place != FrameExtensionPlace::leftOfTitleBar) continue;
            out.extensions[i] = IRectangle(left, y0, left + e.size, top);
            left += e.size;
            long line = separatorWidth(e.separator);
            if (line) out.separators[i] = IRectangle(left, y0, left + line, top);
            left += line;
        }
        // When the parts on both sides leave no room, the title becomes empty rather than
        // inverted.
        out.titleText = IRectangle(left, y0, std::max(left, right), top);
        top -= t;
    } else {
        out.extensions.resize(extensions.size());
        out.separators.resize(extensions.size());
    }
    for (std::size_t i = 0; i < extensions.size(); ++i) {
        const FrameExtensionSpec& e = extensions[i];
        if (e.place != FrameExtensionPlace::aboveClient) continue;
        out.extensions[i] = IRectangle(b, top - e.size, std::max(b, w - b), top);
        top -= e.size;
        long line = separatorWidth(e.separator);
        if (line) out.separators[i] = IRectangle(b, top - line, std::max(b, w - b), top);
        top -= line;
    }
    out.client = IRectangle(b, std::min(b, top), std::max(b, w - b), std::max(b, top));
    return out;
}

IRectangle frameRectAround(const IRectangle& client, unsigned long flags,
                           const std::vector<FrameExtensionSpec>& extensions)
{
    long b = frameBorderWidth(flags);
    long above = frameTitleRowHeight(flags) + heightAboveClient(extensions);
    // With border 4, a title row of 20 and no extensions, a client from (0, 0) to (100, 50) gives
    // a frame from (-4, -4) to (104, 74).
    return IRectangle(client.minX() - b, client.minY() - b, client.maxX() + b, client.maxY() + b + above);
}
