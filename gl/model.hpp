// The contract of every OpenGL model and of its factory.
//
// Threads: the window's thread constructs and destroys the model and calls scale, repositionDelay,
// bounce, doubleBuffered and framesPerSecond; the render thread calls reshape (applying a size
// recorded on the window's thread), initialize, clear, update and draw with the context current.
// A scene started again after an error destroys its model and constructs the next one on the
// render thread, with the context current there.
#pragma once
#include <memory>

#include "module/settings.hpp"

class GLModel {
public:
    // Takes ownership of the settings (already loaded).
    explicit GLModel(GLSettings* settings) : settings(settings) {}
    virtual ~GLModel() = default;
    GLModel(const GLModel&) = delete;
    GLModel& operator=(const GLModel&) = delete;

    virtual double scale() { return settings ? settings->getInt("Scale") : 1.0; }
    virtual void initialize() {}
    virtual void clear() {}
    // seconds since the previous frame, 0 to 10.
    virtual void update(float seconds) {}
    virtual void draw() {}
    // Viewport and a 40-degree perspective; a height of 0 keeps the previous projection.
    virtual void reshape(long width, long height);
    virtual bool doubleBuffered() { return true; }
    virtual int framesPerSecond() { return 0; }  // 0: no limit
    virtual int repositionDelay() { return settings ? settings->getInt("Reposition") : 0; }
    virtual bool bounce() { return false; }

protected:
    // The viewport, then a perspective of `fovDegrees` from `near` to `far`; with a height of 0
    // the previous projection stays.
    static void setPerspective(long width, long height, double fovDegrees, double far, double near = 0.01);
    // What most scenes set first: depth tested and written, counter-clockwise front faces, back
    // faces culled.
    static void enableSolidScene();

    std::unique_ptr<GLSettings> settings;
};

// Whole degrees, reduced modulo 360 with the sign kept: what a model's angles become when it
// chooses new rates, so they stay small after days of running.
float wholeDegrees(float angle);

class GLModelMgr {
public:
    virtual ~GLModelMgr() = default;
    // The model's name in the module list and in dialog titles.
    virtual const char* title() = 0;
    // A new settings list of the model, constructed and loaded.
    virtual GLSettings* createSettings() = 0;
    // A new model built on createSettings().
    virtual GLModel* createModel() = 0;
};

// The manager of a model that needs nothing but its settings class and its model class; a model's
// manager adds only its title.
template <typename Settings, typename Model>
class ModelManager : public GLModelMgr {
public:
    GLSettings* createSettings() override { return new Settings; }
    GLModel* createModel() override { return new Model(new Settings); }
};
