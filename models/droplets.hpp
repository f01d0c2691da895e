// "Droplets": a fountain show over a dark pool. Drops leap in eight choreographed patterns, fall
// under gravity and burst into six small droplets where they hit the water, over a grid of lines
// that fades into fog. Drops and droplets come from fixed pools that are parked when idle.
#pragma once
#include <array>

#include "gl/material.hpp"
#include "gl/model.hpp"
#include "gl/rock_mesh.hpp"
#include "gl/scene.hpp"
#include "gl/vector.hpp"
#include "module/settings.hpp"

class DropletsSettings : public GLSettings {
public:
    DropletsSettings();
};

class Droplets;

class DropletsMgr : public ModelManager<DropletsSettings, Droplets> {
public:
    const char* title() override { return "Droplets"; }
};

// The water's colours; first in the scene, it sets the material of everything after it.
class Pool : public Material {
public:
    Pool();
};

// Lines across the quadrilateral a, b, c, d, divisions + 1 each way.
class FloorGrid : public SceneObject {
public:
    FloorGrid(const Vector4& a, const Vector4& b, const Vector4& c, const Vector4& d, int divisions);

    void drawGeometry(float t) override;

    Vector4 a;
    Vector4 b;
    Vector4 c;
    Vector4 d;
    int divisions;
};

// A rock that falls under gravity and lands when it sinks below the water.
class FallingRock : public Mover {
public:
    FallingRock(float size, int depth);

    void drawGeometry(float t) override;
    void update(float seconds) override;
    virtual void land() = 0;

    RockMesh rock;
};

// A small droplet thrown up where a drop lands; it parks itself when it falls back.
class Splash : public FallingRock {
public:
    Splash() : FallingRock(0.025f, 0) {}

    void land() override { dead = Membership::parked; }
};

class Drop : public FallingRock {
public:
    static constexpr int splashCount = 100;
    using SplashPool = std::array<Splash*, splashCount>;

    explicit Drop(SplashPool* splashes) : FallingRock(0.05f, 1), splashes(splashes) {}

    void land() override { splash(); }
    // Throws up six droplets where the drop is and parks the drop.
    void splash();

    SplashPool* splashes;
};

class Droplets : public GLModel {
public:
    static constexpr int dropCount = 20;
    static constexpr int patternCount = 8;
    // The longest slice the motion and the patterns advance by.
    static constexpr float maximumSlice = 0.1f;
    // Seconds between one pattern's last launch and the next pattern's timing.
    static constexpr float patternPause = 3.0f;

    // The launch direction of a drop thrown at `speed` to land `distance` away on its own level:
    // the steep one of the two arcs, as the vertical and horizontal parts of a unit vector.
    struct Aim {
        float up;
        float out;
    };
    static Aim ballisticAim(float speed, float gravity, float distance);

    explicit Droplets(GLSettings* settings);

    void initialize() override;
    void update(float seconds) override;
    void draw() override;
    void reshape(long width, long height) override;

    int pattern() const { return pattern_; }
    int step() const { return step_; }  // launch events so far in the current pattern
    float timer() const { return timer_; }
    const Vector4& wind() const { return wind_; }
    const Drop* leadDrop() const { return leadDrop_; }
    // Null before initialize.
    const Drop* drop(int i) const { return drops_[i]; }
    const Splash* splash(int i) const { return splashes_[i]; }
    const SceneObjectList& objects() const { return objects_; }

private:
    void applyPattern();
    // An arc launch of the first parked drop; null when none is parked.
    Drop* launchArc(const Vector4& from, const Vector4& direction, float speed);
    void fireworks();

    float timer_ = 0.0f;
    int pattern_ = 0;
    int step_ = 0;
    SceneObjectList objects_{100};
    std::array<Drop*, dropCount> drops_{};
    Drop::SplashPool splashes_{};
    Drop* leadDrop_ = nullptr;
    // The leapfrog lines.
    Vector4 hop_{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 next_{0.0f, 0.0f, 0.0f, 0.0f};
    Vector4 stride_{0.0f, 0.0f, 0.0f, 0.0f};
    float length_ = 0.0f;
    float up_ = 0.0f;
    float out_ = 0.0f;
    Vector4 wind_{0.0f, 0.0f, 0.0f, 1.0f};
};
