// Files of the installed multimedia image formats, read through the multimedia I/O image
// procedures. Of a file with several images the one nearest the target, and not larger, is taken.
#pragma once
#include "slideshow/image_accessor.hpp"

Picture readMmioImage(ImageRequest& request);
