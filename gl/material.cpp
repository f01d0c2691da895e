/*
 * Turns colour and shininess numbers into OpenGL material state and holds the constants of the 24
 * ready-made materials. A preset's constructor only hands its row of numbers to Material;
 * drawGeometry then sends whatever the fields hold, in the same way for each preset.
 * newPresetMaterial maps an index to a preset class and randomMaterial picks the index. The class
 * list in the header, the rows, the switch and materialPresetCount have to change together.
 */
#include "gl/material.hpp"

#include "platform/base/random.hpp"

// In shininess(shininess) the outer name is the field and the inner one the parameter that hides
// it.
Material::Material(float ambientRed, float ambientGreen, float ambientBlue, float diffuseRed, float diffuseGreen,
                   float diffuseBlue, float specularRed, float specularGreen, float specularBlue, float shininess,
                   float emissionRed, float emissionGreen, float emissionBlue)
    : ambient(ambientRed, ambientGreen, ambientBlue),
      diffuse(diffuseRed, diffuseGreen, diffuseBlue),
      specular(specularRed, specularGreen, specularBlue),
      emission(emissionRed, emissionGreen, emissionBlue),
      shininess(shininess)
{
}

// t is not used: a material does not change with time.
void Material::drawGeometry(float t)
{
    // Only front faces: back faces keep the material they had.
    glMaterialfv(GL_FRONT, GL_AMBIENT, &ambient.x);
    // Like the ambient call before it, this reads four floats from the address of x, so x, y, z
    // and w must stay adjacent and in this order in Vector4; w is the alpha.
    glMaterialfv(GL_FRONT, GL_DIFFUSE, &diffuse.x);
    glMaterialfv(GL_FRONT, GL_SPECULAR, &specular.x);
    // OpenGL accepts exponents from 0 to 128 and rejects others, keeping the old one, so the field
    // must stay within 0 to 1. Emerald's 0.6 gives 76.8 and the rubbers' 0.078125 gives exactly
    // 10; a higher exponent makes a smaller highlight.
    glMaterialf(GL_FRONT, GL_SHININESS, shininess * 128.0f);
    // Sent even when it is black: material state persists, so without this call an object drawn
    // after a glowing material would glow too.
    glMaterialfv(GL_FRONT, GL_EMISSION, &emission.x);
}

// Ambient, diffuse, specular, shininess; every preset emits nothing.
#define NIMGL_DEFINE_PRESET(Name, ar, ag, ab, dr, dg, db, sr, sg, sb, shine) \
    Name::Name() : Material(ar, ag, ab, dr, dg, db, sr, sg, sb, shine, 0.0f, 0.0f, 0.0f) {}

// The rows follow the order of the switch below, but the switch alone gives the index: moving a
// row changes nothing, while moving a case changes which material a number selects.
NIMGL_DEFINE_PRESET(EmeraldMaterial, 0.0215f, 0.1745f, 0.0215f, 0.07568f, 0.61424f, 0.07568f, 0.633f, 0.727811f, 0.633f,
                    0.6f)
NIMGL_DEFINE_PRESET(JadeMaterial, 0.135f, 0.2225f, 0.1575f, 0.54f, 0.89f, 0.63f, 0.316228f, 0.316228f, 0.316228f, 0.1f)
NIMGL_DEFINE_PRESET(ObsidianMaterial, 0.05375f, 0.05f, 0.06625f, 0.18275f, 0.17f, 0.22525f, 0.332741f, 0.328634f,
                    0.346435f, 0.3f)
NIMGL_DEFINE_PRESET(PearlMaterial, 0.25f, 0.20725f, 0.20725f, 1.0f, 0.829f, 0.829f, 0.296648f, 0.296648f, 0.296648f,
                    0.088f)
NIMGL_DEFINE_PRESET(RubyMaterial, 0.1745f, 0.01175f, 0.01175f, 0.61424f, 0.04136f, 0.04136f, 0.727811f, 0.626959f,
                    0.626959f, 0.6f)
NIMGL_DEFINE_PRESET(TurquoiseMaterial, 0.1f, 0.18725f, 0.1745f, 0.396f, 0.74151f, 0.69102f, 0.297254f, 0.30829f,
                    0.306678f, 0.1f)
NIMGL_DEFINE_PRESET(BrassMaterial, 0.329412f, 0.223529f, 0.027451f, 0.780392f, 0.568627f, 0.113725f, 0.992157f,
                    0.941176f, 0.807843f, 0.21794872f)
NIMGL_DEFINE_PRESET(BronzeMaterial, 0.2125f, 0.1275f, 0.054f, 0.714f, 0.4284f, 0.18144f, 0.393548f, 0.271906f,
                    0.166721f, 0.2f)
NIMGL_DEFINE_PRESET(ChromeMaterial, 0.25f, 0.25f, 0.25f, 0.4f, 0.4f, 0.4f, 0.774597f, 0.774597f, 0.774597f, 0.6f)
NIMGL_DEFINE_PRESET(CopperMaterial, 0.19125f, 0.0735f, 0.0225f, 0.7038f, 0.27048f, 0.0828f, 0.256777f, 0.137622f,
                    0.086014f, 0.1f)
NIMGL_DEFINE_PRESET(GoldMaterial, 0.24725f, 0.1995f, 0.0745f, 0.75164f, 0.60648f, 0.22648f, 0.628281f, 0.555802f,
                    0.366065f, 0.4f)
NIMGL_DEFINE_PRESET(SilverMaterial, 0.19225f, 0.19225f, 0.19225f, 0.50754f, 0.50754f, 0.50754f, 0.508273f, 0.508273f,
                    0.508273f, 0.4f)
NIMGL_DEFINE_PRESET(BlackPlasticMaterial, 0.0f, 0.0f, 0.0f, 0.01f, 0.01f, 0.01f, 0.5f, 0.5f, 0.5f, 0.25f)
NIMGL_DEFINE_PRESET(CyanPlasticMaterial, 0.0f, 0.1f, 0.06f, 0.0f, 0.50980392f, 0.50980392f, 0.50196078f, 0.50196078f,
                    0.50196078f, 0.25f)
NIMGL_DEFINE_PRESET(GreenPlasticMaterial, 0.0f, 0.0f, 0.0f, 0.1f, 0.35f, 0.1f, 0.45f, 0.55f, 0.45f, 0.25f)
NIMGL_DEFINE_PRESET(RedPlasticMaterial, 0.0f, 0.0f, 0.0f, 0.5f, 0.0f, 0.0f, 0.7f, 0.6f, 0.6f, 0.25f)
NIMGL_DEFINE_PRESET(WhitePlasticMaterial, 0.0f, 0.0f, 0.0f, 0.55f, 0.55f, 0.55f, 0.7f, 0.7f, 0.7f, 0.25f)
NIMGL_DEFINE_PRESET(YellowPlasticMaterial, 0.0f, 0.0f, 0.0f, 0.5f, 0.5f, 0.0f, 0.6f, 0.6f, 0.5f, 0.25f)
NIMGL_DEFINE_PRESET(BlackRubberMaterial, 0.02f, 0.02f, 0.02f, 0.01f, 0.01f, 0.01f, 0.4f, 0.4f, 0.4f, 0.078125f)
NIMGL_DEFINE_PRESET(CyanRubberMaterial, 0.0f, 0.05f, 0.05f, 0.4f, 0.5f, 0.5f, 0.04f, 0.7f, 0.7f, 0.078125f)
NIMGL_DEFINE_PRESET(GreenRubberMaterial, 0.0f, 0.05f, 0.0f, 0.4f, 0.5f, 0.4f, 0.04f, 0.7f, 0.04f, 0.078125f)
NIMGL_DEFINE_PRESET(RedRubberMaterial, 0.05f, 0.0f, 0.0f, 0.5f, 0.4f, 0.4f, 0.7f, 0.04f, 0.04f, 0.078125f)
NIMGL_DEFINE_PRESET(WhiteRubberMaterial, 0.05f, 0.05f, 0.05f, 0.5f, 0.5f, 0.5f, 0.7f, 0.7f, 0.7f, 0.078125f)
NIMGL_DEFINE_PRESET(YellowRubberMaterial, 0.05f, 0.05f, 0.0f, 0.5f, 0.5f, 0.4f, 0.7f, 0.7f, 0.04f, 0.078125f)

#undef NIMGL_DEFINE_PRESET

Material* newPresetMaterial(int index)
{
    // Each case allocates a new object, so two requests for one index give independent materials
    // whose fields can be changed separately.
    switch (index) {
    case 0: return new EmeraldMaterial;
    case 1: return new JadeMaterial;
    case 2: return new ObsidianMaterial;
    case 3: return new PearlMaterial;
    case 4: return new RubyMaterial;
    case 5: return new TurquoiseMaterial;
    case 6: return new BrassMaterial;
    case 7: return new BronzeMaterial;
    case 8: return new ChromeMaterial;
    case 9: return new CopperMaterial;
    case 10: return new GoldMaterial;
    case 11: return new SilverMaterial;
    case 12: return new BlackPlasticMaterial;
    case 13: return new CyanPlasticMaterial;
    case 14: return new GreenPlasticMaterial;
    case 15: return new RedPlasticMaterial;
    case 16: return new WhitePlasticMaterial;
    case 17: return new YellowPlasticMaterial;
    case 18: return new BlackRubberMaterial;
    case 19: return new CyanRubberMaterial;
    case 20: return new GreenRubberMaterial;
    case 21: return new RedRubberMaterial;
    case 22: return new WhiteRubberMaterial;
    case 23: return new YellowRubberMaterial;
    // Reached for negative indices and from 24 upwards. If materialPresetCount grew without a new
    // case, randomMaterial would sometimes return null.
    default: return nullptr;
    }
}

// The remainder brings the draw into the range of the switch: a draw of 50 gives 50 % 24 = 2, the
// obsidian material.
Material* randomMaterial() { return newPresetMaterial(sysRand() % materialPresetCount); }
