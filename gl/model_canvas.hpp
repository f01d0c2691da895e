// The canvas that hosts one model: sized and centred in its parent by the model's "Scale",
// moved to random places (or bouncing) by its "Reposition", and forwarding the canvas's scene
// operations to the model. A scene started again after an error runs on a fresh model from the
// manager, so nothing of the failed run stays.
#pragma once
#include <memory>

#include "gl/gl_canvas.hpp"
#include "gl/model.hpp"

class ModelCanvas : public GLCanvas {
public:
    // Runs a new model of the manager, which must outlive the canvas (the module that owns it does).
    ModelCanvas(IWindow* parent, GLModelMgr& manager, bool direct);
    ModelCanvas(const ModelCanvas&) = delete;
    ModelCanvas& operator=(const ModelCanvas&) = delete;
    // Stops the render thread, then deletes the model with the context current on this thread.
    ~ModelCanvas() override;

    void resetViewport(long width, long height) override { model_->reshape(width, height); }
    void setupModel() override { model_->initialize(); }
    void clearFrame() override { model_->clear(); }
    void advance(float seconds) override { model_->update(seconds); }
    void drawFrame() override { model_->draw(); }
    bool isDoubleBuffered() override { return model_->doubleBuffered(); }
    int framesPerSecond() override { return model_->framesPerSecond(); }
    // Render thread: the failed model goes, with the context current, and the manager's new one
    // takes its place.
    void renewScene() override;

    // Parents at least this wide are a screen; narrower ones (the preview pane) are filled, and
    // the module picks their context by "DIVEPreview" instead of "DIVEFS".
    static constexpr long fullScreenWidth = 500;

    // The canvas for a parent of that size: the parent divided by the scale (below 1 counts as 1),
    // centred; parents narrower than fullScreenWidth are filled.
    static IRectangle placement(const ISize& parentSize, double scale);
    static IRectangle placement(const IWindow& parent, double scale) { return placement(parent.size(), scale); }

    // The reposition timer's step: a bounce step, or a random place within the parent.
    void reposition();
    bool isRepositioning() const { return repositionTimer_.isStarted(); }
    unsigned long repositionInterval() const { return repositionTimer_.interval(); }

protected:
    // The running model: the render thread's while it runs (a restart replaces it there).
    GLModel& model() { return *model_; }

private:
    ModelCanvas(IWindow* parent, GLModelMgr& manager, std::unique_ptr<GLModel> model, bool direct);
    void moveToRandomPlace();

    GLModelMgr& manager_;
    std::unique_ptr<GLModel> model_;
    // Asked of the first model at construction: the window's thread never touches a running model.
    bool bounces_;
    ISize parentSize_;
    ISize ownSize_;
    IPoint canvasPosition_;
    IPoint bounceStep_{5, 5};
    ITimer repositionTimer_;
};
