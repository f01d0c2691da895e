// The lighting and material set-ups that the scenes share: light 0 with the light model, the
// side light of Spinning Torus and Rocky Mountains, and materials whose diffuse part is glColor.
#pragma once
#include <optional>

#include "gl/material.hpp"
#include "gl/vector.hpp"

// Red, green and blue at one level, alpha 1.
inline Vector4 grey(float level) { return Vector4(level, level, level, 1.0f); }

// Light 0 and the light model. The defaults are the scenes' usual light: white, from the upper
// right in front, with a grey ambient part. A value left empty is not set, so the context keeps
// what it has.
struct Light {
    std::optional<Vector4> ambient = grey(0.4f);
    std::optional<Vector4> diffuse = grey(1.0f);
    std::optional<Vector4> specular = grey(1.0f);
    Vector4 position{1.0f, 1.0f, 1.0f, 0.0f};  // w 0: a direction
    std::optional<Vector4> sceneAmbient{};     // the light model's ambient light
    std::optional<bool> localViewer{};
    std::optional<bool> twoSide{};
    bool lighting = true;  // enable lighting as well
};

// Sets light 0 and enables it, then the light model, then lighting. The position is taken
// through the current model-view matrix.
void enableLight(const Light& light = {});

// Light 0 white from the upper right in front with a faint ambient part of its own, and no
// ambient light of the scene.
void enableSideLight();

// Back faces culled, depth tested, and the material's diffuse colour taken from glColor.
void enableColouredSolids(Material& material);

// Front faces with no ambient part, a white highlight of the given exponent and the given
// diffuse colour, which glColor then replaces on both sides; smooth shading.
void enableGlossyColours(float shininess, const Vector4& diffuse);
