// "Warp": white, antialiased star streaks rush towards the viewer out of the depth while the whole
// view rolls slowly about the line of sight. The model keeps its own frame time from a clock.
#pragma once
#include <functional>

#include "gl/model.hpp"
#include "gl/scene.hpp"
#include "module/settings.hpp"

class WarpSettings : public GLSettings {
public:
    WarpSettings();
};

class Warp;

class WarpMgr : public ModelManager<WarpSettings, Warp> {
public:
    const char* title() override { return "Warp"; }
};

// A streak that starts at the far end and flies towards and past the viewer; drawn afresh each
// frame, since its geometry follows its position.
class Star : public SceneObject {
public:
    Star();

    // A new start at z = -25 with a new place and speed.
    void reset();
    void update(float seconds) override;
    void drawGeometry(float t) override;

    float speed = 1.0f;  // 1 to 4: the speed factor and the streak's length
};

class Warp : public GLModel {
public:
    // Milliseconds of a steady clock.
    using Clock = std::function<long()>;

    static constexpr long startingPreviousClock = 1000000000;  // makes the first frame's step tiny

    // "Count" is read once, within its range. Without a clock the model takes milliseconds since
    // the library was loaded.
    explicit Warp(WarpSettings* settings, Clock clock = nullptr);

    void initialize() override;
    void draw() override;
    void reshape(long width, long height) override;

    int count() const { return count_; }
    const SceneObjectList& stars() const { return objects_; }
    // The view's roll in degrees, within a turn; kept for the whole process, so a new Warp goes
    // on where the previous one stopped.
    static float roll();

private:
    int count_;
    SceneObjectList objects_;
    long previousClock_ = startingPreviousClock;
    long currentClock_ = 0;
    Clock clock_;
};
