// "Paper Airplanes": a few flat-shaded paper darts in random colours glide through black fog, each
// along its own heading, slowly nosing down and speeding up as they dive. A dart that has flown
// past the far end of its path is replaced at once by a new one at the start.
#pragma once
#include <array>

#include "gl/model.hpp"
#include "module/settings.hpp"

class PaperPlanesSettings : public GLSettings {
public:
    PaperPlanesSettings();
};

class PaperPlanes;

class PaperPlanesMgr : public ModelManager<PaperPlanesSettings, PaperPlanes> {
public:
    const char* title() override { return "Paper Airplanes"; }
};

// One dart; a speed of exactly 0 marks a free record.
struct PlaneRecord {
    float speed = 0.0f;  // units per second along the path
    float red = 0.0f;
    float green = 0.0f;
    float blue = 0.0f;
    float pitch = 0.0f;    // degrees about x inside the heading frame
    float side = 0.0f;     // x of the flight frame
    float travel = 0.0f;   // along the path: y of the flight frame
    float lift = 0.0f;     // z of the flight frame
    float heading = 0.0f;  // degrees about z
};

class PaperPlanes : public GLModel {
public:
    static constexpr int maximumPlanes = 15;
    // A dart is retired once its travel passes this; a new one starts at minus this.
    static constexpr float pathEnd = 15.0f;
    // The slowest a dart flies: a stalled dart stays in use.
    static constexpr float stallSpeed = 0.0001f;

    explicit PaperPlanes(GLSettings* settings);

    void initialize() override;
    void update(float seconds) override;
    void draw() override;
    void reshape(long width, long height) override;

    // One frame of a dart's glide: it noses down and trades height for speed.
    static void glide(PlaneRecord& plane, float seconds);

    const PlaneRecord& record(int i) const { return records_[i]; }

private:
    // Puts a new dart into the first free record, if there is one.
    void launch(float start);

    std::array<PlaneRecord, maximumPlanes> records_{};
};
