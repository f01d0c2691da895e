// "DNA": a double helix, two coiled ribbons joined by eight cylindrical rungs, turning steadily
// about its axis and drifting about the other two at rates that change every minute, when it also
// takes two new random materials.
#pragma once
#include <memory>

#include "gl/material.hpp"
#include "gl/model.hpp"
#include "gl/scene.hpp"
#include "gl/shapes.hpp"
#include "module/settings.hpp"

class DNASettings : public GLSettings {
public:
    DNASettings();
};

class DNA;

class DNAMgr : public ModelManager<DNASettings, DNA> {
public:
    const char* title() override { return "DNA"; }
};

// A cylinder along its own z axis, centred on the origin.
class Rung : public SceneObject {
public:
    Rung(float baseRadius, float topRadius, float height, int slices, int stacks);

    void drawGeometry(float t) override;

    float baseRadius;
    float topRadius;
    float height;
    int slices;
    int stacks;
};

class DNA : public GLModel {
public:
    explicit DNA(GLSettings* settings);

    void initialize() override;
    void update(float seconds) override;
    void draw() override;
    void reshape(long width, long height) override;

    float angleX() const { return angleX_; }  // degrees
    float angleY() const { return angleY_; }
    float angleZ() const { return angleZ_; }
    float rateX() const { return rateX_; }  // degrees per second
    float rateY() const { return rateY_; }
    float rateZ() const { return rateZ_; }
    float timer() const { return timer_; }  // seconds since the rates were chosen
    // Null before initialize.
    const CoilShape* coil() const { return coil_.get(); }
    const Rung* rung() const { return rung_.get(); }
    const Material* material1() const { return material1_.get(); }  // first strand, even rungs
    const Material* material2() const { return material2_.get(); }  // second strand, odd rungs

private:
    float angleX_;
    float angleY_;
    float angleZ_;
    float rateX_ = 0.0f;
    float rateY_ = 0.0f;
    float rateZ_ = 0.0f;
    float timer_ = 200.0f;  // past the minute, so the first frame chooses rates and materials
    std::unique_ptr<CoilShape> coil_;
    std::unique_ptr<Rung> rung_;
    std::unique_ptr<Material> material1_;
    std::unique_ptr<Material> material2_;
};
