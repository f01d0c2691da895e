// "Spinning Torus": five thin rings (blue, black, red, yellow, green) fly together towards a random
// meeting point, spinning up while they wait there; after 20 to 25 seconds they burst apart for
// 3 seconds, spinning down the other way, and then gather at a new point.
#pragma once
#include <array>

#include "gl/material.hpp"
#include "gl/model.hpp"
#include "gl/shapes.hpp"
#include "gl/vector.hpp"
#include "module/settings.hpp"

class SpinningTorusSettings : public GLSettings {
public:
    SpinningTorusSettings();
};

class SpinningTorus;

class SpinningTorusMgr : public ModelManager<SpinningTorusSettings, SpinningTorus> {
public:
    const char* title() override { return "Spinning Torus"; }
};

struct TorusRecord {
    std::array<unsigned char, 3> colour{0, 0, 0};  // red, green, blue
    Vector4 start;                                 // where the ring was when the current gathering began
    Vector4 centre;                                // the point it travels from or towards
    Vector4 direction;                             // unit length
    float distance = 0.0f;
    float speed = 0.0f;                           // distance falls by speed x time
    float acceleration = 0.0f;                    // bursting: the speed the burst began with
    std::array<float, 3> axis{0.0f, 0.0f, 0.0f};  // of the ring's own spin
    float angle = 0.0f;                           // degrees
    float spin = 0.0f;                            // degrees per second
    float spinChange = 0.0f;  // gathering: degrees per second squared; bursting: the spin it began with

    Vector4 position() const { return centre + direction * distance; }
};

class SpinningTorus : public GLModel {
public:
    static constexpr int ringCount = 5;
    static constexpr float burstPeriod = 3.0f;
    static constexpr float longestStep = 0.1f;  // seconds of animation per step

    explicit SpinningTorus(GLSettings* settings);

    void initialize() override;
    void update(float seconds) override;
    void draw() override;
    void reshape(long width, long height) override;

    const std::array<TorusRecord, ringCount>& records() const { return records_; }
    float period() const { return period_; }    // seconds of the current phase
    float elapsed() const { return elapsed_; }  // seconds spent in it
    bool bursting() const { return bursting_; }
    const TorusShape& ring() const { return ring_; }

private:
    void scatter();
    void startBurst();
    void startGather();
    void advance(float step);

    std::array<TorusRecord, ringCount> records_;
    TorusShape ring_;
    Material material_;
    float period_ = 0.0f;
    float elapsed_ = 0.0f;
    bool bursting_ = false;
};
