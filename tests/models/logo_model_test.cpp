// The logo model on a headless context: its settings, the sweep of the panel, the wandering light,
// the picture and the display list's life.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "models/logo_model.hpp"
#include "tests/support/model_host.hpp"

namespace {

// Steps the logo model by chosen frame times and checks the panel's angle, the light and the drawn
// pixels. The angle grows by 15 degrees a second from 0 and jumps back to -90 once it has passed
// 90, while the light moves at its own speed on x and y and turns round outside its range. Drawing
// creates the display list on the first step, and the model owns it from then on.
constexpr std::array<std::uint8_t, 3> black{0, 0, 0};

using LogoTest = ModelTest<LogoMgr>;

}  // namespace

TEST_F(LogoTest, SettingsAreTheBuiltInOnesAtHalfScale)
{
    expectSettingsList(manager, "Quorvane Logo", {"QVRLogo", {}, 2, 0});
}

TEST_F(LogoTest, InitializePlacesTheLightInFrontOfTheFacingPanel)
{
    ModelHost host(manager);
    auto& logo = host.modelAs<LogoModel>();
    EXPECT_EQ(logo.angle(), 0.0f);
    EXPECT_EQ(logo.lightPosition().x, 0.0f);
    EXPECT_EQ(logo.lightPosition().y, 0.0f);
    EXPECT_EQ(logo.lightPosition().z, 0.25f);
    EXPECT_EQ(logo.lightSpeedX(), 0.6f);
    EXPECT_EQ(logo.lightSpeedY(), 0.4f);
    GLfloat position[4];
    glGetLightfv(GL_LIGHT0, GL_POSITION, position);
    // OpenGL reports the position as transformed when it was set, so 0.25 here means that the
    // model-view matrix left z unchanged at that moment.
    EXPECT_FLOAT_EQ(position[2], 0.25f);
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
    EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
}

TEST_F(LogoTest, PanelSweepsFromEdgeOnToEdgeOnInTwelveSeconds)
{
    ModelHost host(manager);
    auto& logo = host.modelAs<LogoModel>();
    struct Stage {
        int frames;  // of 0.5 s, 7.5 degrees each
        float angle;
    };
    // Exactly 90 is still edge-on; the frame that passes it jumps to -90.
    const Stage stages[] = {{1, 7.5f}, {11, 90.0f}, {1, -90.0f}, {12, 0.0f}, {12, 90.0f}, {1, -90.0f}};
    for (const Stage& stage : stages) {
        host.steps(stage.frames, 0.5f);
        EXPECT_EQ(logo.angle(), stage.angle);
    }
}

TEST_F(LogoTest, LightTurnsAtTheEdgesOfItsRangeWithoutClamping)
{
    ModelHost host(manager);
    auto& logo = host.modelAs<LogoModel>();
    host.step(10.0f);  // a long frame carries the light far out
    EXPECT_NEAR(logo.lightPosition().x, 6.0f, 1e-5);
    EXPECT_NEAR(logo.lightPosition().y, 4.0f, 1e-5);
    EXPECT_EQ(logo.lightSpeedX(), -0.6f);
    EXPECT_EQ(logo.lightSpeedY(), -0.4f);
    // At 5.4 the light is still far out but keeps heading inwards. Turning the speed round on each
    // frame spent outside would trap it there.
    host.step(1.0f);
    EXPECT_NEAR(logo.lightPosition().x, 5.4f, 1e-5);
    EXPECT_NEAR(logo.lightPosition().y, 3.6f, 1e-5);

    // From 5.4 and 3.6 this gives -0.6 and -0.4. At -0.6 x has not turned yet, as the next step
    // takes it on to -1.2, and only there is its speed positive again.
    host.step(10.0f);  // and out past the other edges
    EXPECT_NEAR(logo.lightPosition().x, -0.6f, 1e-5);
    EXPECT_NEAR(logo.lightPosition().y, -0.4f, 1e-5);
    host.step(1.0f);
    EXPECT_NEAR(logo.lightPosition().x, -1.2f, 1e-5);
    EXPECT_EQ(logo.lightSpeedX(), 0.6f);
    EXPECT_EQ(logo.lightSpeedY(), 0.4f);
}

TEST_F(LogoTest, FacingPanelFillsTheMiddleAndChangesAsItTurns)
{
    ModelHost host(manager);
    host.step(0.0f);
    const auto facing = host.frame();
    const int w = host.width(), h = host.height();
    EXPECT_GT(countPixelsNotOfColour(facing, black), static_cast<std::size_t>(w * h / 20));
    expectBlackCorners(host);
    // Two seconds turn the panel to 30 degrees; the four below bring it to exactly 90, which is
    // kept and not wrapped.
    host.step(2.0f);
    const auto turned = host.frame();
    EXPECT_GT(countChangedPixels(facing, turned), 0u);

    host.step(4.0f);  // edge-on: the panel all but disappears
    EXPECT_LT(countPixelsNotOfColour(host.frame(), black), countPixelsNotOfColour(facing, black) / 10);
}

TEST_F(LogoTest, DisplayListIsCompiledOnceAndDeletedWithTheModel)
{
    ModelHost host(manager);
    const auto& logo = host.modelAs<LogoModel>();
    EXPECT_EQ(logo.shape().listId, 0u);
    host.step(0.1f);
    // Copied out because the model, and with it the reference, is gone after deleteModel. The host
    // and its context remain for the last query.
    const GLuint list = logo.shape().listId;
    ASSERT_NE(list, 0u);
    EXPECT_TRUE(glIsList(list));
    host.step(0.1f);
    EXPECT_EQ(logo.shape().listId, list);
    host.deleteModel();
    EXPECT_FALSE(glIsList(list));
}
