/*
 * Drives a model through its life on a headless context and supplies the checks that model tests
 * share. Both constructors make the context, seed the generator and end in start(), which prepares
 * the GL state and initializes the model; step() then renders one frame at a time. The destructor
 * deletes the model while the context still exists. The free functions compare frames, replay
 * random draws and check or store settings.
 */
#include "tests/support/model_host.hpp"

#include <GL/gl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <stdexcept>

#include "platform/base/log.hpp"
#include "platform/base/random.hpp"

ModelHost::ModelHost(GLModelMgr& manager, Options options)
    : options_(options), context_(std::make_unique<HeadlessGLContext>(options.width, options.height))
{
    // The context already exists here, so a model may call GL while it is being constructed.
    sysSrand(options_.seed);
    model_.reset(manager.createModel());
    start();
}

ModelHost::ModelHost(GLModel* model, Options options) : options_(options)
{
    std::unique_ptr<GLModel> owned(model);  // deleted even when no context can be made
    context_ = std::make_unique<HeadlessGLContext>(options.width, options.height);
    model_ = std::move(owned);
    sysSrand(options_.seed);
    start();
}

void ModelHost::start()
{
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Pairs with the glPopAttrib in the destructor. The model's reshape and initialize come after
    // it, so attribute changes they make are undone at the end.
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    model_->reshape(options_.width, options_.height);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    model_->initialize();
    glFinish();
}

ModelHost::~ModelHost()
{
    deleteModel();
    glPopAttrib();
    glFinish();
}

// May be called before the host goes: the destructor calls it again, and resetting an empty
// pointer does nothing. That second call still makes the context current, which the destructor's
// glPopAttrib relies on.
void ModelHost::deleteModel()
{
    context_->makeCurrent();
    model_.reset();
}

void ModelHost::step(float seconds)
{
    if (!model_) throw std::logic_error("the model was deleted");
    model_->clear();
    model_->update(seconds);
    model_->draw();
    glFinish();
}

void ModelHost::steps(int count, float seconds)
{
    for (int i = 0; i < count; ++i) step(seconds);
}

std::size_t countPixelsNotOfColour(const std::vector<std::uint8_t>& frame, const std::array<std::uint8_t, 3>& rgb)
{
    std::size_t count = 0;
    // Four bytes make a pixel and alpha is ignored. The i + 3 bound keeps the reads inside the
    // frame, and an empty frame counts 0.
    for (std::size_t i = 0; i + 3 < frame.size(); i += 4)
        if (frame[i] != rgb[0] || frame[i + 1] != rgb[1] || frame[i + 2] != rgb[2]) ++count;
    return count;
}

std::size_t countChangedPixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b)
{
    if (a.size() != b.size()) throw std::invalid_argument("frames of different sizes");
    std::size_t count = 0;
    for (std::size_t i = 0; i + 3 < a.size(); i += 4)
        if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
    return count;
}

void expectSceneInTheMiddleThatMoves(ModelHost& host, float seconds)
{
    host.step(0.0f);
    const auto first = host.frame();
    const int w = host.width(), h = host.height();
    // At the default 128 x 96 the limit is 12288 / 20 = 614, so at least 615 pixels must be lit.
    // The corner check reads the live buffer and therefore has to come before the next step.
    EXPECT_GT(countPixelsNotOfColour(first, {0, 0, 0}), static_cast<std::size_t>(w * h / 20));
    expectBlackCorners(host);
    host.step(seconds);
    EXPECT_GT(countChangedPixels(first, host.frame()), 0u);
}

std::vector<int> randomSequence(std::uint32_t seed, int count)
{
    sysSrand(seed);
    std::vector<int> values;
    for (int i = 0; i < count; ++i) values.push_back(sysRand());
    return values;
}

// Computed in double and rounded to float once, at the end. With low -1 and range 2, a value of 0
// gives -1 and SYS_RAND_MAX gives exactly 1, so both ends are reachable.
float scaledRandom(int value, float low, float range)
{
    return static_cast<float>(static_cast<double>(value) * range / SYS_RAND_MAX + low);
}

PrivateWorkingDirectory::PrivateWorkingDirectory()
{
    char previous[PATH_MAX];
    if (!getcwd(previous, sizeof previous)) throw std::runtime_error("getcwd failed");
    previous_ = previous;
    // folder_ is built by its member initializer before this body runs, so path() already names an
    // existing folder.
    if (chdir(path().c_str()) != 0) throw std::runtime_error("chdir failed");
}

PrivateWorkingDirectory::~PrivateWorkingDirectory()
{
    // Never left inside the folder that goes next.
    if (chdir(previous_.c_str()) != 0 && chdir("/") != 0) platformLog("cannot leave %s", path().c_str());
}

namespace {

void expectRow(const Setting& actual, const ExpectedSetting& expected)
{
    SCOPED_TRACE(expected.key);
    EXPECT_EQ(actual.kind(), Setting::numeric);
    EXPECT_STREQ(actual.key().c_str(), expected.key);
    if (expected.label) {
        EXPECT_STREQ(actual.label().c_str(), expected.label);
    }
    if (expected.help) {
        EXPECT_STREQ(actual.help().c_str(), expected.help);
    }
    EXPECT_EQ(actual.defaultValue, expected.defaultValue);
    EXPECT_EQ(actual.value, expected.defaultValue);
    const auto* numeric = dynamic_cast<const NumericSetting*>(&actual);
    // ASSERT leaves the function on failure, so a setting of another class is reported without its
    // null pointer being dereferenced below.
    ASSERT_NE(numeric, nullptr);
    EXPECT_EQ(numeric->minimum, expected.minimum);
    EXPECT_EQ(numeric->maximum, expected.maximum);
}

}  // namespace

void expectSettingsList(GLModelMgr& manager, const char* title, const ExpectedSettings& expected)
{
    EXPECT_STREQ(manager.title(), title);
    const std::unique_ptr<GLSettings> owned(manager.createSettings());
    const GLSettings& settings = *owned;
    EXPECT_EQ(settings.application(), expected.application);
    std::vector<ExpectedSetting> rows = expected.own;
    rows.push_back({"Scale", "Scale (1 full screen, 8 partial screen)", nullptr, expected.scaleDefault, 1, 8});
    rows.push_back({"Reposition", "Reposition Delay (seconds)", nullptr, expected.repositionDefault, 0, 300});
    // Also guards the loop below, which indexes rows once for each setting. Two own rows, for
    // example, require a count of 4.
    ASSERT_EQ(settings.count(), rows.size());
    std::size_t index = 0;
    for (const auto& setting : settings.settings()) expectRow(*setting, rows[index++]);
}

void storeSetting(GLModelMgr& manager, const char* key, std::int32_t value)
{
    std::unique_ptr<GLSettings> settings(manager.createSettings());
    Setting* setting = settings->get(key);
    if (!setting) throw std::invalid_argument(std::string("no setting ") + key);
    // Written straight into the setting; this function does not compare it with the setting's
    // minimum and maximum.
    setting->value = value;
    settings->save();
}

void expectBlackCorners(const ModelHost& host)
{
    const int w = host.width(), h = host.height();
    for (auto [x, y] : {std::pair{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}}) {
        const auto corner = host.pixel(x, y);
        // The bytes are added as ints, so the sum cannot wrap and is 0 only when all three are.
        EXPECT_EQ(corner[0] + corner[1] + corner[2], 0) << "corner " << x << "," << y;
    }
}
