// The shared light set-up on a headless context: the defaults, values left empty, and a position
// taken through the model-view matrix.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "models/lighting.hpp"
#include "tests/support/gl_context.hpp"

namespace {

// Checks enableLight by reading the state back from OpenGL, not from the code that set it. Each
// test runs in a fixture object of its own, whose context member is built before the test body,
// and calls enableLight with the options under test. The helpers below then query light 0 and the
// light model for comparison.
class LightingTest : public testing::Test {
protected:
    HeadlessGLContext context;
};

void expectLight(GLenum parameter, const Vector4& expected)
{
    Vector4 actual;
    // The query writes four floats from x onwards, so it relies on x, y, z and w lying next to
    // each other in that order.
    glGetLightfv(GL_LIGHT0, parameter, &actual.x);
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
    EXPECT_FLOAT_EQ(actual.w, expected.w);
}

Vector4 sceneAmbient()
{
    Vector4 ambient;
    glGetFloatv(GL_LIGHT_MODEL_AMBIENT, &ambient.x);
    return ambient;
}

GLint lightModel(GLenum parameter)
{
    // Neither 0 nor 1, so a query that writes nothing can't pass for a real setting.
    GLint value = -1;
    glGetIntegerv(parameter, &value);
    return value;
}

}  // namespace

TEST_F(LightingTest, DefaultsAreAWhiteDirectionalLightAndLighting)
{
    enableLight();
    expectLight(GL_AMBIENT, grey(0.4f));
    expectLight(GL_DIFFUSE, grey(1.0f));
    expectLight(GL_SPECULAR, grey(1.0f));
    expectLight(GL_POSITION, Vector4(1.0f, 1.0f, 1.0f, 0.0f));
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
}

TEST_F(LightingTest, EmptyValuesKeepWhatTheContextHas)
{
    // Differs from OpenGL's initial values, so a value reset to its default would show. The
    // components are exact in binary, which allows the exact comparisons below.
    const Vector4 marker(0.25f, 0.5f, 0.75f, 1.0f);
    glLightfv(GL_LIGHT0, GL_AMBIENT, &marker.x);
    glLightfv(GL_LIGHT0, GL_SPECULAR, &marker.x);
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, &marker.x);
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, 1);
    glLightModeli(GL_LIGHT_MODEL_TWO_SIDE, 1);

    enableLight({.ambient = std::nullopt, .specular = std::nullopt, .lighting = false});
    expectLight(GL_AMBIENT, marker);
    expectLight(GL_SPECULAR, marker);
    expectLight(GL_DIFFUSE, grey(1.0f));
    const Vector4 kept = sceneAmbient();
    EXPECT_EQ(kept.x, marker.x);
    EXPECT_EQ(kept.z, marker.z);
    EXPECT_EQ(lightModel(GL_LIGHT_MODEL_LOCAL_VIEWER), 1);
    EXPECT_EQ(lightModel(GL_LIGHT_MODEL_TWO_SIDE), 1);
    EXPECT_TRUE(glIsEnabled(GL_LIGHT0));
    EXPECT_FALSE(glIsEnabled(GL_LIGHTING));

    // Zero and false are values like others and must be written; an empty value alone means leave
    // as it is.
    enableLight({.sceneAmbient = grey(0.0f), .localViewer = false, .twoSide = false});
    EXPECT_EQ(sceneAmbient().x, 0.0f);
    EXPECT_EQ(lightModel(GL_LIGHT_MODEL_LOCAL_VIEWER), 0);
    EXPECT_EQ(lightModel(GL_LIGHT_MODEL_TWO_SIDE), 0);
}

TEST_F(LightingTest, PositionGoesThroughTheModelViewMatrix)
{
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glTranslatef(0.0f, 0.0f, -2.0f);
    glRotatef(90.0f, 0.0f, 0.0f, 1.0f);
    // OpenGL transforms the position when it is set, so the matrix can be popped before the query.
    // The rotation takes (1, 0, 0) to (0, 1, 0); with w at 0 the shift of -2 adds nothing to z.
    enableLight({.position = {1.0f, 0.0f, 0.0f, 0.0f}});
    glPopMatrix();
    // A direction turns with the matrix and is not moved by it.
    Vector4 position;
    glGetLightfv(GL_LIGHT0, GL_POSITION, &position.x);
    EXPECT_NEAR(position.x, 0.0f, 1e-6f);
    EXPECT_NEAR(position.y, 1.0f, 1e-6f);
    EXPECT_NEAR(position.z, 0.0f, 1e-6f);
    EXPECT_EQ(position.w, 0.0f);
}
