// Fixtures of the slide show's tests: the image fixtures, with the slide show's picture holder.
#pragma once
#include "slideshow/image_accessor.hpp"
#include "tests/platform/image/image_fixtures.hpp"
