/*
 * Keeps one constant table of titles and maker functions. registerModels calls each maker in turn
 * and passes the result to addModel, while registeredModels shows the same table without making a
 * manager.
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

namespace {

// Gives each manager type a maker of the same signature, so that a plain function pointer fits in
// the table; Manager must derive from GLModelMgr.
template <class Manager>
GLModelMgr* newManager()
{
    return new Manager;
}

// The registry order: after the slide show, one row per model.
constexpr ModelEntry models[] = {
    {"Shark Tank", newManager<AtlantisMgr>},
    {"O-Rings", newManager<ORingsMgr>},
    {"Fireflies", newManager<FirefliesMgr>},
    {"Rocky Mountains", newManager<RockiesMgr>},
    {"Color Cube", newManager<CubeMgr>},
    {"Bubbles", newManager<BubblesMgr>},
    {"Paper Airplanes", newManager<PaperPlanesMgr>},
    {"3D Lines", newManager<LinesMgr>},
    {"Spinning Torus", newManager<SpinningTorusMgr>},
    {"Quirks and Quarks", newManager<AtomMgr>},
    {"DNA", newManager<DNAMgr>},
    {"Droplets", newManager<DropletsMgr>},
    {"Warp", newManager<WarpMgr>},
    {"Asteroids", newManager<AsteroidsMgr>},
    {"Quorvane Logo", newManager<LogoMgr>},
};

}  // namespace

std::span<const ModelEntry> registeredModels() { return models; }

void registerModels()
{
    // Each call of registerModels makes a fresh set of managers, so a second call would hand over
    // every model again.
    for (const ModelEntry& entry : models) addModel(entry.newManager());
}
