// Values edited by hand into "nimgl.ini" are held to each setting's limits when a scene reads
// them, as the settings dialog holds what it offers: every numeric setting of every registered
// scene, "Scale" and "Reposition" included, and what the canvas then makes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "gl/model_canvas.hpp"
#include "gl/model_module.hpp"
#include "models/registration.hpp"
#include "module/registry.hpp"
#include "tests/support/model_host.hpp"

namespace {

GLModelMgr& managerOf(const char* name)
{
    auto* module = dynamic_cast<GLModelModule*>(screenSaverModules().item(screenSaverModules().indexOf(name)));
    if (!module) throw std::invalid_argument(std::string("no model ") + name);
    return module->manager();
}

struct Limit {
    std::string key;
    std::int32_t minimum;
    std::int32_t maximum;
};

std::vector<Limit> numericLimits(GLModelMgr& manager)
{
    std::unique_ptr<GLSettings> settings(manager.createSettings());
    std::vector<Limit> limits;
    for (const auto& setting : settings->settings())
        if (setting->kind() == Setting::numeric) {
            const auto& numeric = static_cast<const NumericSetting&>(*setting);
            limits.push_back({numeric.key().str(), numeric.minimum, numeric.maximum});
        }
    return limits;
}

TEST(HandEditedSettings, EveryNumericSettingLoadsWithinItsLimits)
{
    PrivateWorkingDirectory directory;
    for (const ModelEntry& entry : registeredModels()) {
        const char* name = entry.title;
        GLModelMgr& manager = managerOf(name);
        const std::vector<Limit> limits = numericLimits(manager);
        ASSERT_GE(limits.size(), 2u) << name << ": \"Scale\" and \"Reposition\" at least";
        for (const Limit& limit : limits) {
            const struct {
                const char* what;
                std::int32_t stored;
            } cases[] = {
                {"above the maximum", limit.maximum + 1},
                {"far above", INT_MAX},
                {"below the minimum", limit.minimum - 1},
                {"negative", -1},
                {"most negative", INT_MIN},
            };
            for (const auto& c : cases) {
                SCOPED_TRACE(testing::Message() << name << " \"" << limit.key << "\" " << c.what << " " << c.stored);
                storeSetting(manager, limit.key.c_str(), c.stored);
                std::unique_ptr<GLSettings> loaded(manager.createSettings());
                EXPECT_EQ(loaded->getInt(limit.key.c_str()), std::clamp(c.stored, limit.minimum, limit.maximum));
            }
        }
    }
}

// "Scale" 100 would make a 10 x 7 canvas of a 1024 x 768 screen, and a negative "Reposition" a
// delay of years: a scene reads the nearest values the dialog offers.
TEST(HandEditedSettings, TheCanvasGetsScaleAndRepositionWithinTheirLimits)
{
    PrivateWorkingDirectory directory;
    const struct {
        std::int32_t scale;
        std::int32_t reposition;
        double expectedScale;
        int expectedDelay;
        ISize canvas;
    } cases[] = {
        {100, -5, 8.0, 0, {128, 96}},
        {0, 301, 1.0, 300, {1024, 768}},
        {-3, INT_MIN, 1.0, 0, {1024, 768}},
        {INT_MAX, INT_MAX, 8.0, 300, {128, 96}},
    };
    GLModelMgr& manager = managerOf("Warp");
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "Scale " << c.scale << ", Reposition " << c.reposition);
        storeSetting(manager, "Scale", c.scale);
        storeSetting(manager, "Reposition", c.reposition);
        std::unique_ptr<GLModel> model(manager.createModel());
        EXPECT_EQ(model->scale(), c.expectedScale);
        EXPECT_EQ(model->repositionDelay(), c.expectedDelay);
        EXPECT_EQ(ModelCanvas::placement(ISize(1024, 768), model->scale()).size(), c.canvas);
    }
}

}  // namespace
