// What a frame asks of the controls inside it: their minimum sizes, the focus order, the
// default push button.
#pragma once
#include "platform/window/iwindow.hpp"

// A control's minimum size; for another window its current size.
ISize minimumSizeOf(const IWindow& window);
// Gives the focus to the frame's first tab stop, else to its client, else to the frame.
void focusFirstControl(HWND frame);
// Tab and Shift+Tab from the focus, within the frame.
void moveFocus(HWND frame, bool forward);
// Presses the frame's default push button; false when it has none.
bool pressDefaultButton(HWND frame);
