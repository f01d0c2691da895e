// "Color Cube": the RGB colour cube cut into a lattice of small cubes with gaps between them, each
// vertex coloured by its own position, tumbling about x and y at speeds that change every minute.
#pragma once
#include <memory>
#include <vector>

#include "gl/model.hpp"
#include "gl/scene.hpp"
#include "module/settings.hpp"

class CubeSettings : public GLSettings {
public:
    CubeSettings();
};

class Cube;

class CubeMgr : public ModelManager<CubeSettings, Cube> {
public:
    const char* title() override { return "Color Cube"; }
};

// divisions small cubes along each edge of a cube of edge size centred on the origin, with gaps as
// wide as the small cubes between them.
class ColorCubeShape : public SceneObject {
public:
    // One small cube from corner (x1, y1, z1) to (x2, y2, z2), z1 > z2.
    struct Cell {
        float x1, y1, z1, x2, y2, z2;
    };

    ColorCubeShape(float size, int divisions);

    void drawGeometry(float t) override;
    std::vector<Cell> cells() const;

    float size;
    int divisions;
};

class Cube : public GLModel {
public:
    explicit Cube(GLSettings* settings);
    Cube(const Cube&) = delete;
    Cube& operator=(const Cube&) = delete;
    ~Cube() override;

    void initialize() override;
    void update(float seconds) override;
    void draw() override;
    void reshape(long width, long height) override;

    const ColorCubeShape& shape() const { return *shape_; }
    float angleX() const { return angleX_; }
    float angleY() const { return angleY_; }
    float rateX() const { return rateX_; }  // degrees per second
    float rateY() const { return rateY_; }
    float timer() const { return timer_; }  // seconds since the rates were chosen

private:
    std::unique_ptr<ColorCubeShape> shape_;
    float angleX_;
    float angleY_;
    float rateX_ = 0.0f;
    float rateY_ = 0.0f;
    float timer_ = 200.0f;  // past the minute, so the first frame chooses the rates
};
