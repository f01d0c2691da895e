// Drawing on a headless context: lit shapes light up the middle of the frame and leave its corners
// black.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "gl/material.hpp"
#include "gl/shapes.hpp"
#include "tests/support/gl_context.hpp"

namespace {

constexpr int frameSize = 64;

// Needs a current context. Leaves the modelview matrix as the selected one, set to identity, so
// that the test can place its shape with a single translation.
void setUpLitScene()
{
    glViewport(0, 0, frameSize, frameSize);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(40.0, 1.0, 0.01, 20.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    // Back faces are dropped, so a shape whose triangles wind clockwise towards the viewer would
    // lose its front.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CCW);
    const float white[] = {1.0f, 1.0f, 1.0f, 1.0f};
    const float towardsViewer[] = {0.0f, 0.0f, 1.0f, 0.0f};
    glLightfv(GL_LIGHT0, GL_DIFFUSE, white);
    // GL transforms a light's position by the modelview matrix of that moment, so the identity
    // must be loaded before this. The w of 0 makes it a direction: light falls from the viewer's
    // side along the z axis.
    glLightfv(GL_LIGHT0, GL_POSITION, towardsViewer);
    glEnable(GL_LIGHT0);
    glEnable(GL_LIGHTING);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

bool isBlack(const std::array<std::uint8_t, 4>& rgba) { return rgba[0] == 0 && rgba[1] == 0 && rgba[2] == 0; }

struct RenderCase {
    const char* name;
    std::function<SceneObject*()> make;
    Vector4 probe;  // a point of the surface that faces the viewer
};

void PrintTo(const RenderCase& c, std::ostream* os) { *os << c.name; }

// The pixel that a point of the current modelview frame lands on.
std::pair<int, int> pixelOf(const Vector4& point)
{
    // Reads the matrices as they stand, so it must be called while the shape's translation is
    // still in force.
    double modelview[16], projection[16];
    int viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, modelview);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    double x = 0, y = 0, z = 0;
    gluProject(point.x, point.y, point.z, modelview, projection, viewport, &x, &y, &z);
    return {static_cast<int>(x), static_cast<int>(y)};
}

class RenderTest : public testing::TestWithParam<RenderCase> {};

TEST_P(RenderTest, LitShapeIsBrightInTheMiddleAndBlackInTheCorners)
{
    HeadlessGLContext context(frameSize, frameSize);
    setUpLitScene();
    WhitePlasticMaterial material;
    const std::unique_ptr<SceneObject> shape(GetParam().make());

    // At distance 4 the 40 degree view reaches 4 x tan 20 = 1.46 up and sideways. The torus ends
    // at 1.0 + 0.3 = 1.3, which leaves the corners free.
    glTranslatef(0.0f, 0.0f, -4.0f);
    // The material comes before the shape, because GL lights vertices with the material that is
    // current when they are drawn.
    material.draw(1.0f);
    shape->draw(1.0f);
    ASSERT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    const auto [x, y] = pixelOf(GetParam().probe);
    EXPECT_FALSE(isBlack(context.pixel(x, y))) << context.backend() << " at " << x << ", " << y;
    for (const auto& [cx, cy] :
         {std::pair{0, 0}, {frameSize - 1, 0}, {0, frameSize - 1}, {frameSize - 1, frameSize - 1}})
        EXPECT_TRUE(isBlack(context.pixel(cx, cy))) << "corner " << cx << ", " << cy;
}

// Each probe is a point known to lie on the shape. For the torus it is on the tube, at ring radius
// 1.0 and tube radius 0.3, since the middle of the frame looks through the hole.
INSTANTIATE_TEST_SUITE_P(
    Shapes, RenderTest,
    testing::Values(RenderCase{"IcoSphere", [] { return new IcoSphere(1.0f, 2); }, {0.0f, 0.0f, 1.0f}},
                    RenderCase{"Torus", [] { return new TorusShape(0.3f, 1.0f, 12, 24); }, {1.0f, 0.0f, 0.3f}},
                    RenderCase{"Coil", [] { return new CoilShape(2.0f, 0.8f, 1.0f, 36); }, {0.0f, -0.4375f, 0.8f}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
