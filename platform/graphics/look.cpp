/*
 * Maps the class library's system colours to the fixed palette in namespace look, so that both
 * ways of asking give the same colours.
 */
#include "platform/graphics/look.hpp"

IColor look::systemColor(IColor::SystemColor which)
{
    switch (which) {
    case IColor::dialogBackground:
    case IColor::buttonMiddle:
    // Frame borders take dialogBackground here, so changing look::frameBorder alone does not alter
    // this result.
    case IColor::frameBorder: return dialogBackground;
    case IColor::windowBackground:
    case IColor::entryBackground: return entryBackground;
    case IColor::windowText: return text;
    case IColor::buttonLight: return edgeLight;
    case IColor::buttonDark: return edgeShadow;
    case IColor::buttonDefault: return defaultButtonFrame;
    case IColor::disabledText: return disabledText;
    case IColor::highlightBackground: return highlightBackground;
    case IColor::highlightText: return highlightText;
    case IColor::titleActive: return titleActive;
    case IColor::titleText: return titleText;
    }
    // Reached only by a value without a case above.
    return text;
}
