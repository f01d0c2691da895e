// The look of the platform's windows and controls, in one place: pale grey dialogs, 3-D edges lit
// from the upper left, the system font, the sizes of borders and margins.
#pragma once
#include "platform/graphics/icolor.hpp"

namespace look {

constexpr IColor dialogBackground{204, 204, 204};  // named colour 15, pale grey
constexpr IColor edgeLight{255, 255, 255};         // upper and left edges of raised parts
constexpr IColor edgeShadow{128, 128, 128};        // lower and right edges of raised parts
constexpr IColor edgeDark{64, 64, 64};             // the outer shadow of buttons
constexpr IColor text{0, 0, 0};
constexpr IColor disabledText{128, 128, 128};
constexpr IColor highlightBackground{0, 0, 128};  // a selected item in a list
constexpr IColor highlightText{255, 255, 255};
constexpr IColor entryBackground{255, 255, 255};  // entry fields, list boxes, multi-line edits
constexpr IColor defaultButtonFrame{0, 0, 0};     // the extra frame of the default push button
constexpr IColor titleActive{0, 0, 128};          // title bar of the active frame
constexpr IColor titleInactive{128, 128, 128};
constexpr IColor titleText{255, 255, 255};
constexpr IColor frameBorder{204, 204, 204};

// The system font of dialogs and controls.
constexpr const char* systemFontName = "WarpSans";
constexpr int systemFontPoints = 9;

// Sizes in the class library's coordinate type, so sums of them with extents stay in long.
constexpr long edgeWidth = 2;    // a raised button's or sunken field's 3-D edge
constexpr long textMarginX = 4;  // between a control's edge and its text
constexpr long textMarginY = 2;
constexpr int checkBoxSize = 13;  // the box of a check box
constexpr int checkBoxGap = 5;    // between the box and the text
// The title bar's height is WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR), nowhere else.

IColor systemColor(IColor::SystemColor which);

}  // namespace look
