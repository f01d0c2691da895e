// "Bubbles": on a background of a random colour, one translucent, lit sphere of random size, place
// and colour is added at every frame over all the earlier ones, straight into the front buffer.
#pragma once

#include "gl/model.hpp"
#include "module/settings.hpp"

class BubblesSettings : public GLSettings {
public:
    BubblesSettings();
};

class Bubbles;

class BubblesMgr : public ModelManager<BubblesSettings, Bubbles> {
public:
    const char* title() override { return "Bubbles"; }
};

class Bubbles : public GLModel {
public:
    // What the latest frame added; the sphere itself is not kept.
    struct Bubble {
        float radius = 0.0f;
        float x = 0.0f;  // the centre, in the plane 8 units in front of the eye
        float y = 0.0f;
        float red = 0.0f;
        float green = 0.0f;
        float blue = 0.0f;
    };

    explicit Bubbles(BubblesSettings* settings);

    void initialize() override;
    void draw() override;
    void reshape(long width, long height) override;
    bool doubleBuffered() override { return false; }
    // "FPS", within its range, as the settings hold it now.
    int framesPerSecond() override;

    bool firstFrame() const { return firstFrame_; }
    int bubblesDrawn() const { return bubblesDrawn_; }
    const Bubble& lastBubble() const { return lastBubble_; }

private:
    bool firstFrame_ = true;
    int bubblesDrawn_ = 0;
    Bubble lastBubble_;
};
