/*
 * Fills the model registry by creating one manager per model and handing its pointer to addModel.
 * No pointer is kept here, so nothing in this function can release a manager later. A new model
 * needs its header included and a call added; the position of that call decides its place in the
 * list.
 */
#include "models/registration.hpp"

#include "gl/model_module.hpp"
#include "models/asteroids.hpp"
#include "models/bubbles.hpp"
#include "models/color_cube.hpp"
#include "models/dna.hpp"
#include "models/droplets.hpp"
#include "models/fireflies.hpp"
#include "models/lines_3d.hpp"
#include "models/logo_model.hpp"
#include "models/o_rings.hpp"
#include "models/paper_airplanes.hpp"
#include "models/quirks_quarks.hpp"
#include "models/rockies.hpp"
#include "models/shark_tank.hpp"
#include "models/spinning_torus.hpp"
#include "models/warp.hpp"

// The registry order: after the slide show, each model in this order.
void registerModels()
{
    addModel(new AtlantisMgr);
    addModel(new ORingsMgr);
    addModel(new FirefliesMgr);
    addModel(new RockiesMgr);
    addModel(new CubeMgr);
    addModel(new BubblesMgr);
    addModel(new PaperPlanesMgr);
    addModel(new LinesMgr);
    addModel(new SpinningTorusMgr);
    addModel(new AtomMgr);
    addModel(new DNAMgr);
    addModel(new DropletsMgr);
    addModel(new WarpMgr);
    addModel(new AsteroidsMgr);
    addModel(new LogoMgr);
}
