// Which reader shows a file, decided by the name's extension alone, and loading a file through it.
#pragma once
#include "platform/base/istring.hpp"
#include "slideshow/image_accessor.hpp"

enum ImageFileType : int {
    imageTypeNone = 0,
    imageTypeMultimedia = 1,  // an installed multimedia image format
    imageTypeBitmapKit = 2,   // a format of the class library's bitmap kit
    imageTypeJpeg = 3,
    imageTypePict = 4,
    imageTypeIcon = 5,
    imageTypeEmbeddedJpeg = 6,  // a file with a JFIF stream inside (".snx")
};

// The type of the file by its extension (compared in lower case); the file is not opened.
int identifyImageFile(const IString& path);
// True when the path names a readable regular file.
bool checkImagePath(const IString& path);
// The picture fitted to the request, or none. Never raises.
Picture loadImage(ImageRequest& request);
// The installed multimedia image formats' extensions: " .png .pgm ... " (blank-separated, a blank
// at either end), or empty when none is installed.
void mmioImageExtensions(IString& list);
