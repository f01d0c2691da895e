// The bitmap readers of the slide show: OS/2 2.x run-length 4-bit bitmaps, the class library's
// bitmap kit, and icon files.
#pragma once
#include "slideshow/image_accessor.hpp"

// Only OS/2 2.x bitmap files (a 78-byte header) of 4 bits per pixel with run-length 4-bit
// compression; every other file gives no picture, quietly, for the bitmap kit to read.
Picture readRle4Bitmap(ImageRequest& request);
// The bitmap kit's formats; no picture when the kit cannot read the file.
Picture readBitmapKitImage(ImageRequest& request);
// The icon's colour bitmap, or its whole pointer bitmap when it has none.
Picture readIconFile(ImageRequest& request);
