/*
 * Checks the preset materials at two levels: the values each object holds, and the OpenGL state
 * left after it is drawn. The first tests need no GL context and cover the factory by index and
 * the random choice. The drawing tests run in a headless context and read the state back with
 * glGet calls, which also shows that a second draw replays a display list instead of issuing the
 * material calls anew.
 */
#include <GL/gl.h>
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <typeinfo>

#include "gl/material.hpp"
#include "platform/base/random.hpp"
#include "tests/support/gl_context.hpp"

namespace {

struct Colour {
    float r, g, b;
};

struct PresetCase {
    int index;
    const char* name;
    Colour ambient, diffuse, specular;
    float shininess;
};

// GoogleTest finds this by argument type and prints the case name in its messages in place of the
// raw bytes.
void PrintTo(const PresetCase& c, std::ostream* os) { *os << c.name; }

// Compares exactly, without a tolerance, because the presets must hold the very literals listed.
// The table has no alpha, which must be 1 throughout.
void expectColour(const Vector4& actual, const Colour& expected)
{
    EXPECT_EQ(actual.x, expected.r);
    EXPECT_EQ(actual.y, expected.g);
    EXPECT_EQ(actual.z, expected.b);
    EXPECT_EQ(actual.w, 1.0f);
}

class PresetTest : public testing::TestWithParam<PresetCase> {};

TEST_P(PresetTest, PresetHoldsItsValuesAndEmitsNothing)
{
    const PresetCase& c = GetParam();
    const std::unique_ptr<Material> material(newPresetMaterial(c.index));
    ASSERT_NE(material, nullptr);
    // Applied to a reference to a polymorphic class, typeid gives the type of the object itself
    // and not Material.
    const Material& m = *material;
    // The name may be mangled, as in 15EmeraldMaterial, so the test searches for the class name
    // within it.
    EXPECT_NE(std::string(typeid(m).name()).find(c.name), std::string::npos);
    expectColour(material->ambient, c.ambient);
    expectColour(material->diffuse, c.diffuse);
    expectColour(material->specular, c.specular);
    expectColour(material->emission, {0.0f, 0.0f, 0.0f});
    EXPECT_EQ(material->shininess, c.shininess);
    EXPECT_FALSE(material->positioned);
}

INSTANTIATE_TEST_SUITE_P(
    Presets, PresetTest,
    testing::Values(
        PresetCase{0,
                   "EmeraldMaterial",
                   {0.0215f, 0.1745f, 0.0215f},
                   {0.07568f, 0.61424f, 0.07568f},
                   {0.633f, 0.727811f, 0.633f},
                   0.6f},
        PresetCase{3,
                   "PearlMaterial",
                   {0.25f, 0.20725f, 0.20725f},
                   {1.0f, 0.829f, 0.829f},
                   {0.296648f, 0.296648f, 0.296648f},
                   0.088f},
        PresetCase{6,
                   "BrassMaterial",
                   {0.329412f, 0.223529f, 0.027451f},
                   {0.780392f, 0.568627f, 0.113725f},
                   {0.992157f, 0.941176f, 0.807843f},
                   0.21794872f},
        PresetCase{13,
                   "CyanPlasticMaterial",
                   {0.0f, 0.1f, 0.06f},
                   {0.0f, 0.50980392f, 0.50980392f},
                   {0.50196078f, 0.50196078f, 0.50196078f},
                   0.25f},
        PresetCase{
            18, "BlackRubberMaterial", {0.02f, 0.02f, 0.02f}, {0.01f, 0.01f, 0.01f}, {0.4f, 0.4f, 0.4f}, 0.078125f},
        PresetCase{
            23, "YellowRubberMaterial", {0.05f, 0.05f, 0.0f}, {0.5f, 0.5f, 0.4f}, {0.7f, 0.7f, 0.04f}, 0.078125f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MaterialTest, OnlyTheTwentyFourPresetIndicesMakeAMaterial)
{
    // Valid indices run from 0 to materialPresetCount - 1; the neighbours on both sides give null.
    EXPECT_EQ(newPresetMaterial(-1), nullptr);
    EXPECT_EQ(newPresetMaterial(materialPresetCount), nullptr);
    std::set<std::string> kinds;
    for (int i = 0; i < materialPresetCount; ++i) {
        const std::unique_ptr<Material> material(newPresetMaterial(i));
        const Material& m = *material;
        kinds.insert(typeid(m).name());
    }
    // The set drops repeated names, so two indices that made the same class would leave fewer than
    // 24.
    EXPECT_EQ(kinds.size(), 24u);
}

TEST(MaterialTest, RandomMaterialTakesTheSystemGeneratorModulo24)
{
    // 24 * 701 is 16824, which leaves 14, the index right after the cyan plastic at 13.
    sysSrand(1);  // the generator's first value is then 16838, and 16838 % 24 is 14
    const std::unique_ptr<Material> first(randomMaterial());
    EXPECT_NE(dynamic_cast<GreenPlasticMaterial*>(first.get()), nullptr);

    std::set<std::string> kinds;
    // A thousand draws give each class about 41 on average, ample for all 24 to turn up, and the
    // fixed seed makes the sequence the same in each run.
    for (int i = 0; i < 1000; ++i) {
        const std::unique_ptr<Material> material(randomMaterial());
        ASSERT_NE(material, nullptr);
        const Material& m = *material;
        kinds.insert(typeid(m).name());
    }
    EXPECT_EQ(kinds.size(), 24u);
}

// Counts the material calls it records.
class CountingMaterial : public PearlMaterial {
public:
    void drawGeometry(float t) override
    {
        ++recorded;
        PearlMaterial::drawGeometry(t);
    }
    int recorded = 0;
};

class MaterialDrawTest : public testing::Test {
protected:
    // Reads what OpenGL holds, not the fields of the material, so it shows what a draw really set.
    static Vector4 front(GLenum what)
    {
        float v[4] = {};
        glGetMaterialfv(GL_FRONT, what, v);
        return {v[0], v[1], v[2], v[3]};
    }

    // GL calls need a context; as a member it exists before the test body begins.
    HeadlessGLContext context;
};

TEST_F(MaterialDrawTest, ShininessIsTheExponentOver128)
{
    struct Case {
        int index;
        float exponent;
    };
    // The stored shininess is a fraction of 128, the largest exponent OpenGL accepts: 0.078125
    // gives 10, 0.088 gives 11.264 and 0.6 gives 76.8. The tolerance allows for float rounding.
    for (const Case& c : {Case{18, 10.0f}, Case{12, 32.0f}, Case{3, 11.264f}, Case{0, 76.8f}}) {
        const std::unique_ptr<Material> material(newPresetMaterial(c.index));
        material->draw(1.0f);
        float shininess = 0.0f;
        glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
        EXPECT_NEAR(shininess, c.exponent, 1e-4f) << c.index;
    }
}

TEST_F(MaterialDrawTest, DrawSetsFrontFacesAndTurnsEmissionOff)
{
    // Emission starts out non-zero, so a draw that left it alone would fail the checks for zero
    // below.
    const float glow[] = {1.0f, 0.5f, 0.25f, 1.0f};
    glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, glow);
    float backBefore[4] = {};
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, backBefore);

    RubyMaterial ruby;
    // The colours read back are the full preset values although the argument is 0.3, so it does
    // not scale them.
    ruby.draw(0.3f);

    EXPECT_FLOAT_EQ(front(GL_DIFFUSE).x, 0.61424f);
    EXPECT_FLOAT_EQ(front(GL_SPECULAR).y, 0.626959f);
    EXPECT_FLOAT_EQ(front(GL_AMBIENT).x, 0.1745f);
    const Vector4 emission = front(GL_EMISSION);
    EXPECT_EQ(emission.x, 0.0f);
    EXPECT_EQ(emission.z, 0.0f);
    EXPECT_EQ(emission.w, 1.0f);
    float backAfter[4] = {};
    glGetMaterialfv(GL_BACK, GL_DIFFUSE, backAfter);
    EXPECT_EQ(backAfter[0], backBefore[0]) << "back faces keep their material";
}

TEST_F(MaterialDrawTest, SecondDrawReplaysTheRecordedCalls)
{
    CountingMaterial pearl;
    pearl.draw(1.0f);
    const GLuint list = pearl.listId;

    const float green[] = {0.0f, 1.0f, 0.0f, 1.0f};
    // Overwrites the diffuse colour between the draws. Its green part is now 1.0, so the 0.829
    // found later can come from nothing but the second draw.
    glMaterialfv(GL_FRONT, GL_DIFFUSE, green);
    pearl.draw(1.0f);

    // One recording for two draws, with the list id unchanged, means that the second draw called
    // the stored list.
    EXPECT_EQ(pearl.recorded, 1);
    EXPECT_EQ(pearl.listId, list);
    EXPECT_FLOAT_EQ(front(GL_DIFFUSE).y, 0.829f);
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    // The modelview stack starts at depth 1, so each matrix pushed during the draws has been
    // popped again.
    EXPECT_EQ(depth, 1);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

}  // namespace
