// "Fireflies": a doughnut tumbles slowly in the dark while up to three glowing sparks circle over
// its surface, each carrying a point light. The sparks are red, green and blue, or all white; with
// white sparks the doughnut changes its material every minute.
#pragma once
#include <array>
#include <memory>

#include "gl/material.hpp"
#include "gl/model.hpp"
#include "gl/shapes.hpp"
#include "module/settings.hpp"

class FirefliesSettings : public GLSettings {
public:
    FirefliesSettings();
};

class Fireflies;

class FirefliesMgr : public ModelManager<FirefliesSettings, Fireflies> {
public:
    const char* title() override { return "Fireflies"; }
};

class Fireflies : public GLModel {
public:
    static constexpr int maximumLights = 3;
    // Seconds of frame time between new rates (and, in white mode, a new doughnut material).
    static constexpr float changeInterval = 60.0f;

    struct Firefly {
        float a = 0.0f;      // degrees round the tube
        float b = 0.0f;      // degrees round the ring
        float rateA = 0.0f;  // degrees per second
        float rateB = 0.0f;
    };

    // "Quality", "Lights" and "Colors" are read once, within their ranges.
    explicit Fireflies(FirefliesSettings* settings);

    void initialize() override;
    void update(float seconds) override;
    void draw() override;
    void reshape(long width, long height) override;

    // The doughnut's tumbling angles (degrees) and rates (degrees per second).
    const Vector4& angles() const { return angles_; }
    const Vector4& rates() const { return rates_; }
    float timer() const { return timer_; }
    int quality() const { return quality_; }
    int lights() const { return lights_; }
    bool coloured() const { return coloured_; }
    const Firefly& firefly(int i) const { return fireflies_[i]; }
    const TorusShape& doughnut() const { return doughnut_; }
    const IcoSphere& spark() const { return spark_; }
    // Null until initialize (coloured) or the first update (white).
    const Material* doughnutMaterial() const { return doughnutMaterial_.get(); }
    // Null until initialize.
    const Material* fireflyMaterial(int i) const { return fireflyMaterials_[i].get(); }

private:
    void chooseRates();

    Vector4 angles_;
    Vector4 rates_{0.0f, 0.0f, 0.0f};
    float timer_;
    int quality_;
    TorusShape doughnut_;
    IcoSphere spark_;
    std::unique_ptr<Material> doughnutMaterial_;
    std::array<std::unique_ptr<Material>, maximumLights> fireflyMaterials_;
    std::array<Firefly, maximumLights> fireflies_;
    int lights_;
    bool coloured_;
};
