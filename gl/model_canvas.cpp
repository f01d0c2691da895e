/*
 * Places and moves a model's canvas within its parent and holds the model through construction,
 * restart and destruction. The model is made before the base canvas, because its scale decides the
 * rectangle. A timer then drives reposition, which works from the two sizes taken at construction.
 */
#include "gl/model_canvas.hpp"

#include <algorithm>

#include "platform/base/random.hpp"

namespace {

constexpr unsigned long bounceTickMs = 100;
constexpr long bounceStride = 5;

}  // namespace

IRectangle ModelCanvas::placement(const ISize& parentSize, double scale)
{
    // Written as a negation so that NaN counts as 1 too.
    if (!(scale >= 1.0)) scale = 1.0;
    const long pw = parentSize.width(), ph = parentSize.height();
    // A 1024 x 768 parent at scale 2 gives 512 x 384, placed at (256, 192).
    long w = static_cast<long>(pw / scale), h = static_cast<long>(ph / scale);
    if (pw < fullScreenWidth) {
        w = pw;
        h = ph;
    }
    w = std::min(w, pw);
    h = std::min(h, ph);
    return IRectangle(IPoint((pw - w) / 2, (ph - h) / 2), ISize(w, h));
}

ModelCanvas::ModelCanvas(IWindow* parent, GLModelMgr& manager, bool direct)
    : ModelCanvas(parent, manager, std::unique_ptr<GLModel>(manager.createModel()), direct)
{
}

ModelCanvas::ModelCanvas(IWindow* parent, GLModelMgr& manager, std::unique_ptr<GLModel> model, bool direct)
    : GLCanvas(parent, placement(*parent, model->scale()), direct),
      manager_(manager),
      model_(std::move(model)),
      bounces_(model_->bounce()),
      parentSize_(parent->size()),
      ownSize_(size())
{
    const int delay = model_->repositionDelay();
    if (delay != 0 || (bounces_ && ownSize_ != parentSize_))
        moveToRandomPlace();
    else
        canvasPosition_ = position();
    // A delay wins over the bounce tick: 10 means a step every 10000 ms, for a bouncing model too.
    if (delay != 0)
        repositionTimer_.start(static_cast<unsigned long>(delay) * 1000, [this] { reposition(); });
    else if (bounces_)
        repositionTimer_.start(bounceTickMs, [this] { reposition(); });
}

ModelCanvas::~ModelCanvas()
{
    // The render thread must end before the model it uses is deleted.
    stop();
    repositionTimer_.stop();
    makeContextCurrent();  // the model's display lists go with it
    model_.reset();
}

void ModelCanvas::renewScene()
{
    // Built first, so that if createModel throws, the old model stays in place; the assignment
    // deletes it.
    std::unique_ptr<GLModel> fresh(manager_.createModel());
    model_ = std::move(fresh);
}

void ModelCanvas::moveToRandomPlace()
{
    const long dx = parentSize_.width() - ownSize_.width();
    const long dy = parentSize_.height() - ownSize_.height();
    // The test avoids a remainder by zero when a side fills the parent; the offset is then 0.
    canvasPosition_ = IPoint(dx > 0 ? sysRand() % dx : dx / 2, dy > 0 ? sysRand() % dy : dy / 2);
    moveTo(canvasPosition_);
}

void ModelCanvas::reposition()
{
    if (bounces_ && ownSize_ != parentSize_) {
        canvasPosition_ = canvasPosition_ + bounceStep_;
        const long x = canvasPosition_.x(), y = canvasPosition_.y();
        // The sign is set, not flipped, for the next step: 500 wide in 1000, x = 498 goes to 503,
        // then back to 498.
        if (x + ownSize_.width() >= parentSize_.width()) bounceStep_.setX(-bounceStride);
        if (x <= 0) bounceStep_.setX(bounceStride);
        if (y + ownSize_.height() >= parentSize_.height()) bounceStep_.setY(-bounceStride);
        if (y <= 0) bounceStep_.setY(bounceStride);
        moveTo(canvasPosition_);
    } else if (ownSize_ != parentSize_) {
        moveToRandomPlace();
    }
}
