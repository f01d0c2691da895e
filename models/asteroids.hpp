// "Asteroids": a swarm of tumbling rocks falls round a common centre under gravity, in front of a
// field of stars that slowly brighten and fade. The model keeps its own clock and advances the
// simulation in slices of at most a tenth of a second.
#pragma once
#include <array>
#include <functional>
#include <memory>

#include "gl/material.hpp"
#include "gl/model.hpp"
#include "gl/rock_mesh.hpp"
#include "gl/scene.hpp"
#include "module/settings.hpp"

class AsteroidsSettings : public GLSettings {
public:
    AsteroidsSettings();
};

class Asteroids;

class AsteroidsMgr : public ModelManager<AsteroidsSettings, Asteroids> {
public:
    const char* title() override { return "Asteroids"; }
};

// A brownish rock.
class AsteroidMaterial : public Material {
public:
    AsteroidMaterial();
};

// One rock in the field's frame, pulled towards the field's centre.
class Asteroid : public SteerableMover {
public:
    // Gravity of the central mass, with 1 unit = 1000 metres.
    static constexpr float gravitationalConstant = 6.673e-11f;
    static constexpr float centralMass = 2e17f;
    static constexpr float orbitRadius = 1000.0f;  // metres: the farthest point of a starting orbit

    explicit Asteroid(int quality);

    // The rock itself, recorded once in the asteroid's display list.
    void drawGeometry(float t) override;
    // The first call gives the asteroid its orbital speed; every call pulls it towards the centre
    // and moves it.
    void move(float seconds) override;

    RockMesh rock;
    bool initialised = false;
    float orbitalSpeed = 0.0f;  // metres per second
};

// The swarm: a still group centred 2 units in front of the viewer, drawing its asteroids in the
// rock's material.
class AsteroidField : public SteerableMover {
public:
    AsteroidField(int count, int quality);

    void drawGeometry(float t) override;

    std::unique_ptr<AsteroidMaterial> material;
};

// Points at z = -5 that brighten over 10 seconds, fade over 10 and reappear elsewhere.
class TwinkleStars : public SceneObject {
public:
    static constexpr int maximumCount = 250;

    explicit TwinkleStars(int count);

    // t is the frame time: each star's brightness moves by a tenth of it.
    void drawGeometry(float t) override;
    void respawn(int i);

    int count;
    std::array<Vector4, maximumCount> points;
    std::array<float, maximumCount> peak{};        // the greatest grey level
    std::array<float, maximumCount> brightness{};  // 0 to 1
    std::array<float, maximumCount> direction{};   // +1 brightening, -1 fading
};

class Asteroids : public GLModel {
public:
    // Milliseconds of a monotonic clock; the model's frame time is the difference of two readings.
    using Clock = std::function<long()>;

    // "Count" and "Quality" are read once, within their ranges.
    explicit Asteroids(AsteroidsSettings* settings);
    Asteroids(const Asteroids&) = delete;
    Asteroids& operator=(const Asteroids&) = delete;
    ~Asteroids() override;

    void initialize() override;
    void draw() override;
    void reshape(long width, long height) override;

    // Replaces the clock, which by default counts from its first reading in the process.
    void setClock(Clock clock) { clock_ = std::move(clock); }

    int count() const { return count_; }
    int quality() const { return quality_; }
    long previousClock() const { return previousClock_; }
    // The seconds the last frame advanced by.
    float frameTime() const { return frameTime_; }
    // Null before initialize.
    const TwinkleStars* stars() const { return stars_.get(); }
    // The one group of asteroids; null before initialize.
    AsteroidField* field();
    const SceneObjectList& objects() const { return objects_; }

private:
    SceneObjectList objects_{100};
    int count_;
    int quality_;
    long previousClock_ = 1000000000;  // later than any first reading, so the first frame is still
    long currentClock_ = 0;
    float frameTime_ = 0.0f;
    std::unique_ptr<TwinkleStars> stars_;
    Clock clock_;
};
