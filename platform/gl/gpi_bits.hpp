// The two presentation-space calls of the GL read-back: the display's colour count and the blit
// of 24-bit bits into a window.
//
// A presentation space handle, as these calls take it, is the X window that it draws on, on the
// display of pglDisplay(): WinGetPS(hwnd) gives platformXWindow(hwnd), so the desktop's is the
// root window.
#pragma once
#include "platform/base/os2def.hpp"
#include "platform/image/bitmap_info.hpp"  // BITMAPINFOHEADER2
#include "platform/window/pmwin.hpp"       // POINTL

using HPS = unsigned long;
using HPAL = ULONG;

constexpr LONG GPI_ERROR = 0;
constexpr LONG GPI_OK = 1;
constexpr LONG ROP_SRCCOPY = 0x00CC;
constexpr ULONG BBO_OR = 0;
constexpr ULONG BBO_AND = 1;
constexpr ULONG BBO_IGNORE = 2;
constexpr ULONG BCA_UNCOMP = 0;

// The number of colours the drawable shows: 2^(colour bits) for TrueColor (65536 at depth 16,
// 16777216 at 24 and 32), the colormap size otherwise (256 at depth 8). Only the size query is
// answered (no palette handle, count 0); 0 for anything else or a drawable that is not there.
LONG GpiQueryPaletteInfo(HPAL hpal, HPS hps, ULONG options, ULONG start, ULONG count, ULONG* array);

// Draws uncompressed 24-bit bits (blue, green, red; rows bottom-up, each padded to 4 bytes) into
// the drawable, converted to its TrueColor visual. points: target lower left, target upper right
// (exclusive), then optionally the source's two corners (count 4; with 3 or without them the source
// is the target's size); coordinates have their origin at the drawable's lower left. The source
// is stretched to the target by the nearest pixel. Only ROP_SRCCOPY; the options are not used.
// GPI_ERROR for other bit counts or visuals, or a drawable that is not there.
LONG GpiDrawBits(HPS hps, const void* bits, const BITMAPINFOHEADER2* info, LONG count, const POINTL* points, LONG rop,
                 ULONG options);
