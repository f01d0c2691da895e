// "Quorvane Logo": the maker's emblem, a flat lit panel of horizontal stripes that sweeps about the
// vertical axis while a point light wanders over it.
#pragma once
#include "gl/model.hpp"
#include "gl/scene.hpp"
#include "gl/vector.hpp"
#include "module/settings.hpp"

class LogoSettings : public GLSettings {
public:
    LogoSettings();
};

class LogoModel;

class LogoMgr : public ModelManager<LogoSettings, LogoModel> {
public:
    const char* title() override { return "Quorvane Logo"; }
};

// The emblem in the plane z = 0, facing +z; recorded into a display list at its first draw.
class LogoShape : public RootDrawable {
public:
    void drawGeometry(float t) override;
    // The emblem is still; the hook is there for emblems that move.
    virtual void animate(float seconds) {}
};

class LogoModel : public GLModel {
public:
    explicit LogoModel(GLSettings* settings);

    void initialize() override;
    void update(float seconds) override;
    void draw() override;
    void reshape(long width, long height) override;

    float angle() const { return angle_; }  // degrees about y, -90 to 90
    const Vector4& lightPosition() const { return lightPosition_; }
    float lightSpeedX() const { return lightSpeedX_; }  // units per second
    float lightSpeedY() const { return lightSpeedY_; }
    const LogoShape& shape() const { return shape_; }

private:
    LogoShape shape_;
    float lightSpeedY_ = 0.4f;
    float lightSpeedX_ = 0.6f;
    float angle_ = 0.0f;
    Vector4 lightPosition_{0.0f, 0.0f, 0.0f, 1.0f};
};
