// Where the configuration window's small windows put their pictures.
#include <gtest/gtest.h>

#include "app/logo_animation.hpp"
#include "app/preview_pane.hpp"
#include "module/bitmap_button.hpp"

TEST(BitmapButtonLayout, CentresThePictureWithTruncatedHalves)
{
    // Half the spare space on each axis: (24 - 16) / 2 = 4 and (22 - 16) / 2 = 3.
    EXPECT_EQ(BitmapButton::picturePosition(IRectangle(0, 0, 24, 22), ISize(16, 16)), IPoint(4, 3));
    EXPECT_EQ(BitmapButton::picturePosition(IRectangle(0, 0, 22, 20), ISize(16, 16)), IPoint(3, 2));
    // A picture larger than the button gets negative offsets, (22 - 32) / 2 = -5 and (20 - 32) / 2
    // = -6.
    EXPECT_EQ(BitmapButton::picturePosition(IRectangle(0, 0, 22, 20), ISize(32, 32)), IPoint(-5, -6));
}

TEST(PreviewPaneLayout, CentresTheLogoAboveThreeTextLines)
{
    // (156 - 150 - 24) / 2 + 24: the negative quotient truncates toward zero.
    EXPECT_EQ(PreviewPane::logoPosition(ISize(240, 156), ISize(232, 150), 8), IPoint(4, 15));
    // With room to spare: (200 - 150 - 24) / 2 + 24 = 37.
    EXPECT_EQ(PreviewPane::logoPosition(ISize(240, 200), ISize(232, 150), 8), IPoint(4, 37));
}

TEST(LogoAnimationLayout, CentresThePictureInTheTitleBarHeight)
{
    // Four pixels more of height move the picture down by two.
    EXPECT_EQ(LogoAnimation::picturePoint(23), IPoint(1, 2));
    EXPECT_EQ(LogoAnimation::picturePoint(19), IPoint(1, 0));
}
