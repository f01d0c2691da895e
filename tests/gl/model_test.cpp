/*
 * Checks how angles are cut to whole degrees and how the base model's reshape() sets the
 * projection and viewport, read back from a headless GL context.
 */
#include <gtest/gtest.h>

#include <utility>

#include <GL/gl.h>

#include <array>

#include "gl/model.hpp"
#include "tests/support/gl_context.hpp"

TEST(ModelAngles, WholeDegreesTruncateAndKeepTheSign)
{
    // 725.7 loses its fraction and two full turns: 725 - 720 = 5. Truncation goes towards zero, so
    // -365.2 becomes -365 and then -5, not -6.
    const std::pair<float, float> cases[] = {{725.7f, 5.0f}, {-365.2f, -5.0f}, {-370.5f, -10.0f}, {359.9f, 359.0f},
                                             {360.0f, 0.0f}, {-720.0f, 0.0f},  {-0.5f, 0.0f},     {12.0f, 12.0f}};
    for (auto [angle, whole] : cases) EXPECT_EQ(wholeDegrees(angle), whole) << angle;
}

TEST(ModelReshape, AZeroHeightKeepsTheProjectionAndTheAspectIsAFraction)
{
    HeadlessGLContext context(16, 16);
    struct Plain : GLModel {
        Plain() : GLModel(nullptr) {}
    } model;
    auto projection = [] {
        std::array<GLfloat, 16> m{};
        glGetFloatv(GL_PROJECTION_MATRIX, m.data());
        return m;
    };
    model.reshape(300, 200);
    const auto wide = projection();
    // gluPerspective: m[0] = f / aspect, m[5] = f; an integer aspect would make 300 / 200 a 1.
    EXPECT_NEAR(wide[5] / wide[0], 1.5, 1e-5);
    model.reshape(100, 0);
    EXPECT_EQ(projection(), wide);
    GLint viewport[4];
    // A zero height leaves the projection alone, yet the new width still reaches the viewport.
    glGetIntegerv(GL_VIEWPORT, viewport);
    EXPECT_EQ(viewport[2], 100);
}
