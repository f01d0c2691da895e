// Which reader shows a file, decided by the name's extension alone through the image formats
// table, and loading a file through it: each reader's record fitted to the request.
#pragma once
#include "platform/base/istring.hpp"
#include "platform/image/image_formats.hpp"
#include "slideshow/image_accessor.hpp"

// The type of the file by its extension (compared in lower case); the file is not opened.
int identifyImageFile(const IString& path);
// True when the path names a readable regular file.
bool checkImagePath(const IString& path);
// The picture fitted to the request, or none. Never raises.
Picture loadImage(ImageRequest& request);
// The installed multimedia image formats' extensions: " .png .pgm ... " (blank-separated, a blank
// at either end), or empty when none is installed.
void mmioImageExtensions(IString& list);

// The readers of loadImage, one per type; each gives the picture fitted to the request, or none.
// Files of the installed multimedia image formats, read through the multimedia I/O image
// procedures. Of a file with several images the one nearest the target, and not larger, is taken.
Picture readMmioImage(ImageRequest& request);
// Only OS/2 2.x bitmap files (a 78-byte header) of 4 bits per pixel with run-length 4-bit
// compression; every other file gives no picture, quietly, for the bitmap kit to read.
Picture readRle4Bitmap(ImageRequest& request);
// The bitmap kit's formats; no picture when the kit cannot read the file.
Picture readBitmapKitImage(ImageRequest& request);
// JPEG files and the JFIF stream inside a ".snx" file; a picture quantised while decoding clears
// the request's reduce-colours flag.
Picture readJpegFile(ImageRequest& request);
Picture extractEmbeddedJpeg(ImageRequest& request);
Picture readPictFile(ImageRequest& request);
// The icon's colour bitmap, or its whole pointer bitmap when it has none.
Picture readIconFile(ImageRequest& request);
