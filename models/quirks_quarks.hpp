// "Quirks and Quarks": a small coloured nucleus with two to twelve quarks whirling about it on
// orbits that slowly tumble; every 30 seconds the atom is set up again.
#pragma once
#include <array>

#include "gl/model.hpp"
#include "gl/shapes.hpp"
#include "gl/vector.hpp"
#include "module/settings.hpp"

class AtomSettings : public GLSettings {
public:
    AtomSettings();
};

class Atom;

class AtomMgr : public ModelManager<AtomSettings, Atom> {
public:
    const char* title() override { return "Quirks and Quarks"; }
};

class Atom : public GLModel {
public:
    static constexpr int maximumQuarks = 12;
    // Model seconds after which draw starts a new atom.
    static constexpr float lifetime = 30.0f;

    struct Quark {
        Vector4 colour;
        float spin = 0.0f;   // degrees round the orbit's y axis
        float tiltX = 0.0f;  // degrees
        float tiltZ = 0.0f;
        float spinRate = 0.0f;  // degrees per second
        float tiltRate = 0.0f;  // degrees per second, about x and z alike
        float orbitRadius = 0.0f;
    };

    // "Quarks" is read once, within its range.
    explicit Atom(AtomSettings* settings);

    void initialize() override;
    void update(float seconds) override;
    void draw() override;
    void reshape(long width, long height) override;

    float time() const { return time_; }
    int quarkCount() const { return quarkCount_; }
    const Vector4& nucleusColour() const { return nucleusColour_; }
    const Quark& quark(int i) const { return quarks_[i]; }
    float eyeDistance() const { return eyeDistance_; }

private:
    float time_ = 0.0f;  // seconds since the last set-up
    int quarkCount_;
    Vector4 nucleusColour_;
    std::array<Quark, maximumQuarks> quarks_;
    float eyeDistance_ = 0.0f;
    IcoSphere quarkSphere_{0.05f, 0};
    IcoSphere nucleusSphere_{0.15f, 1};
};
