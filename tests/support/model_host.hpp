// Runs one model on a headless OpenGL context with a fixed seed and a scripted clock, in the order
// the render thread uses: identity matrices, saved attributes, reshape, both buffers cleared,
// initialize; then per frame clear, update, draw. No real time passes: step(seconds) is the clock.
//
// Also: a private working directory (so "nimgl.ini" is the test's own), a check of a settings
// list against a table, a way to store a hand-edited setting, and pixel counts over a frame.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gl/model.hpp"
#include "tests/support/gl_context.hpp"
#include "tests/support/scratch_folder.hpp"

class ModelHost {
public:
    struct Options {
        int width = 128;
        int height = 96;
        std::uint32_t seed = 1;
    };

    // Seeds the calling thread's generator, then builds the model from the manager, so the
    // model's construction and initialize draw from one fixed sequence.
    ModelHost(GLModelMgr& manager, Options options);
    explicit ModelHost(GLModelMgr& manager) : ModelHost(manager, Options{}) {}
    // Takes ownership of a model built by the caller; seeds before initialize.
    ModelHost(GLModel* model, Options options);
    // Deletes the model with its context current (display lists go with it), then restores the
    // saved attributes.
    ~ModelHost();
    ModelHost(const ModelHost&) = delete;
    ModelHost& operator=(const ModelHost&) = delete;

    // One frame: clear, update(seconds), draw, glFinish.
    void step(float seconds);
    // count frames of seconds each.
    void steps(int count, float seconds);

    // Deletes the model now, with its context current; the host then has no model.
    void deleteModel();

    GLModel& model() { return *model_; }
    // The model as its own class, for the accessors its tests read.
    template <class Model>
    Model& modelAs()
    {
        return dynamic_cast<Model&>(*model_);
    }
    HeadlessGLContext& context() { return *context_; }
    int width() const { return options_.width; }
    int height() const { return options_.height; }

    // RGBA, rows from the bottom up.
    std::vector<std::uint8_t> frame() const { return context_->readPixels(); }
    std::array<std::uint8_t, 4> pixel(int x, int y) const { return context_->pixel(x, y); }

private:
    void start();

    Options options_;
    std::unique_ptr<HeadlessGLContext> context_;
    std::unique_ptr<GLModel> model_;
};

// Pixels of an RGBA frame whose red, green and blue differ from rgb.
std::size_t countPixelsNotOfColour(const std::vector<std::uint8_t>& frame, const std::array<std::uint8_t, 3>& rgb);
// The four corners of the host's frame are black: the scene keeps to the middle.
void expectBlackCorners(const ModelHost& host);
// Pixels whose red, green or blue differ between two frames of the same size.
std::size_t countChangedPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);
// A first frame of no time with over a twentieth of it not black and black corners, and a frame
// seconds later that differs from it: the scene shows in the middle and moves.
void expectSceneInTheMiddleThatMoves(ModelHost& host, float seconds);

// The first count values of the generator after sysSrand(seed), to replay what a model draws.
// Leaves the calling thread's generator after them.
std::vector<int> randomSequence(std::uint32_t seed, int count);
// A value scaled as the models scale their draws: value x range / 32767 + low, as a float.
float scaledRandom(int value, float low, float range);

// Makes a fresh temporary folder the working directory for the object's life, then goes back and
// removes it, so that "nimgl.ini" opened by its bare name is private.
class PrivateWorkingDirectory {
public:
    PrivateWorkingDirectory();
    ~PrivateWorkingDirectory();
    PrivateWorkingDirectory(const PrivateWorkingDirectory&) = delete;
    PrivateWorkingDirectory& operator=(const PrivateWorkingDirectory&) = delete;

    const std::string& path() const { return folder_.path(); }

private:
    std::string previous_;
    ScratchFolder folder_{"nimgl-model"};
};

// One row of a settings list as the settings page would show it.
struct ExpectedSetting {
    const char* key;
    const char* label;
    const char* help;  // null: not checked
    std::int32_t defaultValue;
    std::int32_t minimum;
    std::int32_t maximum;
};

// The model's own settings as a table, in walk order (the last added first); the built-in "Scale"
// and "Reposition" follow them with the given defaults.
struct ExpectedSettings {
    const char* application;
    std::vector<ExpectedSetting> own;
    std::int32_t scaleDefault = 1;
    std::int32_t repositionDefault = 0;
};

// GoogleTest expectations: the manager's title, then of the list it makes the application, walk
// order, keys, labels, help texts, ranges, defaults, and values equal to the defaults (as loaded
// from a file without the application).
void expectSettingsList(GLModelMgr& manager, const char* title, const ExpectedSettings& expected);

// Stores value under key in the manager's application of "nimgl.ini", as a hand edit would.
void storeSetting(GLModelMgr& manager, const char* key, std::int32_t value);

// The fixture of a model's tests: a private working directory made before the manager (so that
// its "nimgl.ini" is the test's own), the manager, and the host's options with the test's seed.
template <class Manager, std::uint32_t Seed = 1, int Width = 128, int Height = 96>
class ModelTest : public testing::Test {
protected:
    PrivateWorkingDirectory directory;
    Manager manager;
    ModelHost::Options options{Width, Height, Seed};
};
