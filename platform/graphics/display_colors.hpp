// The number of colours the display shows.
#pragma once

// From the default visual of the display's default screen: 2^depth, and 16777216 at depth 24 and
// above (depth 16 gives 65536, depth 8 gives 256).
long platformDisplayColorCount();
