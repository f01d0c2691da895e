// A material is a scene object whose geometry is OpenGL material state: drawing it sets the front
// faces' ambient, diffuse, specular, shininess and emission for everything drawn after it. The five
// calls go into the display list at the first draw and are replayed afterwards.
#pragma once
#include "gl/scene.hpp"

class Material : public SceneObject {
public:
    // Colours are red, green, blue (alpha 1); shininess is the specular exponent divided by 128.
    Material(float ambientRed, float ambientGreen, float ambientBlue, float diffuseRed, float diffuseGreen,
             float diffuseBlue, float specularRed, float specularGreen, float specularBlue, float shininess,
             float emissionRed, float emissionGreen, float emissionBlue);

    void drawGeometry(float t) override;

    Vector4 ambient;
    Vector4 diffuse;
    Vector4 specular;
    Vector4 emission;
    float shininess;
};

// The number of presets that randomMaterial chooses among.
constexpr int materialPresetCount = 24;

// A new preset material of the given index (0 to 23, in the order of the classes below); null for
// any other index. The caller owns it.
Material* newPresetMaterial(int index);
// A new preset chosen at random with the system's generator; the caller owns it.
Material* randomMaterial();

// NOLINTBEGIN(bugprone-macro-parentheses): a class name cannot be parenthesised
#define NIMGL_MATERIAL_PRESET(Name) \
    class Name : public Material {  \
    public:                         \
        Name();                     \
    }
// NOLINTEND(bugprone-macro-parentheses)

NIMGL_MATERIAL_PRESET(EmeraldMaterial);
NIMGL_MATERIAL_PRESET(JadeMaterial);
NIMGL_MATERIAL_PRESET(ObsidianMaterial);
NIMGL_MATERIAL_PRESET(PearlMaterial);
NIMGL_MATERIAL_PRESET(RubyMaterial);
NIMGL_MATERIAL_PRESET(TurquoiseMaterial);
NIMGL_MATERIAL_PRESET(BrassMaterial);
NIMGL_MATERIAL_PRESET(BronzeMaterial);
NIMGL_MATERIAL_PRESET(ChromeMaterial);
NIMGL_MATERIAL_PRESET(CopperMaterial);
NIMGL_MATERIAL_PRESET(GoldMaterial);
NIMGL_MATERIAL_PRESET(SilverMaterial);
NIMGL_MATERIAL_PRESET(BlackPlasticMaterial);
NIMGL_MATERIAL_PRESET(CyanPlasticMaterial);
NIMGL_MATERIAL_PRESET(GreenPlasticMaterial);
NIMGL_MATERIAL_PRESET(RedPlasticMaterial);
NIMGL_MATERIAL_PRESET(WhitePlasticMaterial);
NIMGL_MATERIAL_PRESET(YellowPlasticMaterial);
NIMGL_MATERIAL_PRESET(BlackRubberMaterial);
NIMGL_MATERIAL_PRESET(CyanRubberMaterial);
NIMGL_MATERIAL_PRESET(GreenRubberMaterial);
NIMGL_MATERIAL_PRESET(RedRubberMaterial);
NIMGL_MATERIAL_PRESET(WhiteRubberMaterial);
NIMGL_MATERIAL_PRESET(YellowRubberMaterial);

#undef NIMGL_MATERIAL_PRESET
