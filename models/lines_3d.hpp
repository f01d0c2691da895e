// "3D Lines": a segment whose two ends wander over two spheres is drawn again and again into the
// front buffer without erasing, weaving a coloured web; after 750 segments the picture is wiped
// and a new one begins with new paths and colours.
#pragma once
#include <array>

#include "gl/model.hpp"
#include "module/settings.hpp"

// Only the built-in "Scale" and "Reposition".
class LinesSettings : public GLSettings {
public:
    LinesSettings();
};

class Lines;

class LinesMgr : public ModelManager<LinesSettings, Lines> {
public:
    const char* title() override { return "3D Lines"; }
};

class Lines : public GLModel {
public:
    static constexpr int segmentsPerFrame = 4;
    static constexpr int segmentsPerPicture = 750;  // the first frame past it starts anew

    explicit Lines(LinesSettings* settings);

    // OpenGL state and a new random picture on a cleared screen; also the restart.
    void initialize() override;
    void draw() override;
    void reshape(long width, long height) override;
    bool doubleBuffered() override { return false; }
    int framesPerSecond() override { return 15; }

    // Radians.
    float azimuthA() const { return azimuthA_; }
    float azimuthB() const { return azimuthB_; }
    float polarA() const { return polarA_; }
    float polarB() const { return polarB_; }
    float azimuthRateA() const { return azimuthRateA_; }
    float azimuthRateB() const { return azimuthRateB_; }
    float polarRateA() const { return polarRateA_; }
    float polarRateB() const { return polarRateB_; }
    float radiusA() const { return radiusA_; }
    float radiusB() const { return radiusB_; }
    int segments() const { return segments_; }
    // Red, green, blue, 1.
    const std::array<float, 4>& colourA() const { return colourA_; }
    const std::array<float, 4>& colourB() const { return colourB_; }

private:
    float azimuthA_ = 0.0f;
    float azimuthB_ = 0.0f;
    float polarA_ = 0.0f;
    float polarB_ = 0.0f;
    float azimuthRateA_ = 0.0f;
    float azimuthRateB_ = 0.0f;
    float polarRateA_ = 0.0f;
    float polarRateB_ = 0.0f;
    float radiusA_ = 0.0f;
    float radiusB_ = 0.0f;
    int segments_ = 0;
    std::array<float, 4> colourA_{0.0f, 0.0f, 0.0f, 1.0f};
    std::array<float, 4> colourB_{0.0f, 0.0f, 0.0f, 1.0f};
};
