// "O-Rings": a short stack of two to six thin rings, tilted alternately one way and the other,
// spins about its axis at 90 degrees per second; every minute the rings take new random materials
// and the spin may change its sense.
#pragma once
#include <array>
#include <memory>

#include "gl/material.hpp"
#include "gl/model.hpp"
#include "gl/shapes.hpp"
#include "module/settings.hpp"

class ORingsSettings : public GLSettings {
public:
    ORingsSettings();
};

class ORings;

class ORingsMgr : public ModelManager<ORingsSettings, ORings> {
public:
    const char* title() override { return "O-Rings"; }
};

class ORings : public GLModel {
public:
    static constexpr int maximumRings = 6;
    // Seconds of frame time between changes of materials and spin sense.
    static constexpr float changeInterval = 60.0f;
    // Along the stack's axis: 2 sin 20 degrees plus two tube radii, so that neighbouring rings,
    // tilted in opposite senses, touch where they lean towards each other.
    static constexpr float ringSpacing = 0.88404f;

    // "Count" and "Quality" are read once, within their ranges.
    explicit ORings(ORingsSettings* settings);

    void initialize() override;
    void update(float seconds) override;
    void draw() override;
    void reshape(long width, long height) override;

    float spin() const { return spin_; }  // degrees about the stack's axis
    float spinRate() const { return spinRate_; }
    float timer() const { return timer_; }
    int count() const { return count_; }
    const TorusShape& ring() const { return ring_; }
    // Ring i is drawn with material i; null until the first update.
    const Material* material(int i) const { return materials_[i].get(); }
    // How far in front of the eye the stack's centre lies.
    float viewDistance() const;

private:
    float spin_;
    float spinRate_ = 0.0f;
    float timer_ = 200.0f;  // above the interval, so that the first update makes the first change
    TorusShape ring_;
    std::array<std::unique_ptr<Material>, maximumRings> materials_;
    int count_;
};
