#include "models/registration.hpp"

#include "gl/model_module.hpp"
#include "models/color_cube.hpp"
#include "models/dna.hpp"
#include "models/fireflies.hpp"
#include "models/logo_model.hpp"
#include "models/o_rings.hpp"
#include "models/quirks_quarks.hpp"

// The registry order: after the slide show, each model in this order.
void registerModels()
{
    addModel(new ORingsMgr);
    addModel(new FirefliesMgr);
    addModel(new CubeMgr);
    addModel(new AtomMgr);
    addModel(new DNAMgr);
    addModel(new LogoMgr);
}
