// Where a frame's parts go: border, title row (system menu, extensions, title, buttons),
// extensions above the client, and the client. Pure geometry in the frame's own coordinates
// (lower left origin), so that frameRectFor and the painting agree by construction.
#pragma once
#include <vector>

#include "platform/window/igeometry.hpp"

enum class FrameSeparator { none, thinLine, thickLine };
enum class FrameExtensionPlace { leftOfTitleBar, aboveClient };

struct FrameExtensionSpec {
    FrameExtensionPlace place;
    long size;  // width left of the title bar, height above the client
    FrameSeparator separator;
};

struct FrameLayout {
    long border = 0;
    IRectangle titleRow;  // empty when the frame has no title row
    IRectangle sysMenu, minButton, closeButton, titleText;
    std::vector<IRectangle> extensions;  // in the order of the specs
    std::vector<IRectangle> separators;  // one per extension, empty for FrameSeparator::none
    IRectangle client;
};

long frameBorderWidth(unsigned long frameFlags);
// The title row's height: the system's title-bar height, or 0 without any title-row control.
long frameTitleRowHeight(unsigned long frameFlags);
long separatorWidth(FrameSeparator separator);

FrameLayout layoutFrame(ISize frameSize, unsigned long frameFlags, const std::vector<FrameExtensionSpec>& extensions);
// The frame rectangle whose client area is clientRect.
IRectangle frameRectAround(const IRectangle& clientRect, unsigned long frameFlags,
                           const std::vector<FrameExtensionSpec>& extensions);
