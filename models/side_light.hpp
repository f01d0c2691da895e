// The set-up that Spinning Torus and Rocky Mountains share: coloured solids under one white
// directional light from the upper right in front, with a faint ambient part of its own and no
// ambient light of the scene.
#pragma once
#include "gl/material.hpp"

// Back faces culled, depth tested, and the material's diffuse colour taken from glColor.
void enableColouredSolids(Material& material);

// Sets and enables GL_LIGHT0 and the light model, and enables lighting.
void enableSideLight();
