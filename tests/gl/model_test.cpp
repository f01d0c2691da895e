#include <gtest/gtest.h>

#include <utility>

#include "gl/model.hpp"

TEST(ModelAngles, WholeDegreesTruncateAndKeepTheSign)
{
    const std::pair<float, float> cases[] = {{725.7f, 5.0f},  {-365.2f, -5.0f}, {-370.5f, -10.0f}, {359.9f, 359.0f},
                                             {360.0f, 0.0f},  {-720.0f, 0.0f},  {-0.5f, 0.0f},     {12.0f, 12.0f}};
    for (auto [angle, whole] : cases) EXPECT_EQ(wholeDegrees(angle), whole) << angle;
}
