// The class library's colour: 8-bit red, green and blue, with the named colours of its colour
// table (by index) and the system's colours of controls and dialogs.
#pragma once
#include <cstdint>

class IColor {
public:
    // The colour table's indices; paleGray (15) is the dialogs' grey, black is 7.
    // A table, kept as a grid.
    // clang-format off
    enum Color {
        white = 0, blue, red, pink, green, cyan, yellow, black,
        darkGray, darkBlue, darkRed, darkPink, darkGreen, darkCyan, brown, paleGray
    };
    // The system's colours of windows and controls.
    enum SystemColor {
        dialogBackground, windowBackground, windowText, buttonMiddle, buttonLight, buttonDark,
        buttonDefault, disabledText, highlightBackground, highlightText, entryBackground, titleActive,
        titleText, frameBorder
    };
    // clang-format on

    constexpr IColor(std::uint8_t red, std::uint8_t green, std::uint8_t blue) : red_(red), green_(green), blue_(blue) {}
    constexpr IColor(Color named = black) : IColor(fromIndex(named)) {}
    IColor(SystemColor system);
    // 0x00RRGGBB.
    static constexpr IColor fromRgb(std::uint32_t rgb) { return IColor(rgb >> 16, rgb >> 8, rgb); }

    constexpr std::uint8_t redMix() const { return red_; }
    constexpr std::uint8_t greenMix() const { return green_; }
    constexpr std::uint8_t blueMix() const { return blue_; }
    constexpr std::uint32_t asRGBLong() const { return std::uint32_t(red_) << 16 | std::uint32_t(green_) << 8 | blue_; }
    friend constexpr bool operator==(IColor, IColor) = default;

private:
    static constexpr IColor fromIndex(Color named)
    {
        constexpr std::uint32_t table[16] = {0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF,
                                             0xFFFF00, 0x000000, 0x808080, 0x000080, 0x800000, 0x800080,
                                             0x008000, 0x008080, 0x808000, 0xCCCCCC};
        return fromRgb(table[unsigned(named) & 15]);
    }
    std::uint8_t red_, green_, blue_;
};
