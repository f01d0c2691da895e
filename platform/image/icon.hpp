// Icon files: Windows icons (a directory of device-independent bitmaps) and OS/2 icons and
// pointers ("CI", "IC", "CP", "PT", or the first of an "BA" array). The picture is the icon's colour
// bitmap; a monochrome icon has none, and then the whole pointer bitmap (AND and XOR masks, twice
// the icon's height) is the picture.
#pragma once
#include <cstdint>
#include <span>

#include "platform/image/pixel_record.hpp"

// Of several images in a Windows icon, the one nearest this size is taken (deepest first on a tie).
constexpr int kIconSize = 32;

// Raises an IException for anything that is not a readable icon.
PixelRecord decodeIcon(std::span<const std::uint8_t> file);
