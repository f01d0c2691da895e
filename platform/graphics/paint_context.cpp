// The paint event's graphic context: one per event, on the window being painted.
#include "platform/graphics/igraphiccontext.hpp"
#include "platform/window/ievent.hpp"

IGraphicContext& IPaintEvent::graphicContext() const
{
    if (!context_) context_ = std::make_shared<IGraphicContext>(handle());
    return *context_;
}
