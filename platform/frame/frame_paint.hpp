// Painting of a frame's own area: border, title bar, buttons, separators, background.
#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/graphics/igbitmap.hpp"

class IFrameWindow;

void paintFrame(IFrameWindow& frame);

// Icon resource `id` of the user resource library as a picture of size x size pixels laid on the
// background colour (icons carry their own transparency); none when it is missing or damaged.
std::optional<IGBitmap> frameIcon(unsigned long id, long size, const IColor& background);

// The same icon for the window manager: size x size pixels 0xAARRGGBB, not premultiplied, top
// row first; empty when it is missing or damaged.
std::vector<std::uint32_t> frameIconArgb(unsigned long id, long size);
