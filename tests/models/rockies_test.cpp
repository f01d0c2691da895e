// Rocky Mountains on a headless context: its settings, the hexagonal grid and its subdivision,
// the landscape drawn ring by ring, the depth that adapts to how long a landscape takes (stored
// again, hand-edited values clamped, a damaged file survived) and the picture.
#include <GL/gl.h>
#include <GL/glu.h>
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <fstream>
#include <iterator>

#include "models/rockies.hpp"
#include "platform/base/random.hpp"
#include "platform/profile/iprofile.hpp"
#include "tests/support/model_host.hpp"

namespace {

constexpr std::array<std::uint8_t, 3> black{0, 0, 0};
constexpr std::uint32_t seed = 31;

using RockiesTest = ModelTest<RockiesMgr, seed>;

// Frames of no time until every ring of the landscape is drawn; false when that takes too long.
bool growLandscape(ModelHost& host, const Rockies& rockies)
{
    for (int frame = 0; frame < 100; ++frame) {
        if (rockies.scape().ringsDrawn == rockies.scape().ringCount && rockies.scape().currentDepth > 0) return true;
        host.step(0.0f);
    }
    return false;
}

// How far a point of the x-z plane lies out on the hexagon of corners (r, 0), (r/2, -r sin 60)...:
// the r of the hexagon through it, times sin 60.
float hexagonalRadius(const Vector4& v)
{
    const float s = std::sqrt(3.0f) / 2.0f;
    return std::max({std::fabs(v.z), std::fabs(s * v.x + 0.5f * v.z), std::fabs(s * v.x - 0.5f * v.z)});
}

}  // namespace

TEST_F(RockiesTest, SettingsAddTheSubdivisionDepth)
{
    expectSettingsList(manager, "Rocky Mountains",
                       {"Rockies",
                        {{"Depth", "Subdivisions",
                          "Subdivisions:  initial number of subdivisions used to create mountains.  The minimum "
                          "value is 4, maximum 8, default is 6. The higher the number the more realistic the "
                          "simulation, and the longer it takes to render. This is only an initial value and may be "
                          "modified for optimum performance.",
                          6, 4, 8}},
                        1,
                        0});
}

TEST_F(RockiesTest, HandEditedDepthIsTakenWithinItsRange)
{
    const struct {
        std::int32_t stored;
        int depth;
    } cases[] = {{INT_MIN, 4}, {0, 4}, {3, 4}, {4, 4}, {7, 7}, {8, 8}, {9, 8}, {12, 8}, {INT_MAX, 8}};
    for (const auto& c : cases) {
        storeSetting(manager, "Depth", c.stored);
        std::unique_ptr<GLModel> model(manager.createModel());
        const auto& rockies = static_cast<Rockies&>(*model);
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(rockies.depth(), c.depth);
        EXPECT_EQ(rockies.scape().targetDepth, c.depth);
    }
}

TEST_F(RockiesTest, ALandscapeStartsAsAHexagonOfRandomHeightsAndColour)
{
    sysSrand(seed);
    std::unique_ptr<GLModel> model(manager.createModel());
    auto& rockies = static_cast<Rockies&>(*model);
    EXPECT_EQ(rockies.elapsed(), 0.0f);
    EXPECT_EQ(rockies.holdUntil(), -1.0f);
    EXPECT_FALSE(rockies.doubleBuffered());

    const MountainScape& scape = rockies.scape();
    const auto draws = randomSequence(seed, 10);
    EXPECT_EQ(scape.size, 3.5f);
    EXPECT_EQ(scape.roughness, 2.0f);
    EXPECT_EQ(scape.currentDepth, 0);
    EXPECT_EQ(scape.ringCount, 1);
    EXPECT_EQ(scape.ringsDrawn, 0);
    EXPECT_FALSE(scape.done);
    ASSERT_EQ(scape.vertexCount, 7);
    ASSERT_EQ(scape.vertices.size(), 7u);
    EXPECT_EQ(scape.baseColour.z, scaledRandom(draws[0], 0, 1));  // blue first
    EXPECT_EQ(scape.baseColour.y, scaledRandom(draws[1], 0, 1));
    EXPECT_EQ(scape.baseColour.x, scaledRandom(draws[2], 0, 1));
    const float corners[7][2] = {{0, 0},
                                 {3.5f, 0},
                                 {1.75f, -3.0310875f},
                                 {-1.75f, -3.0310875f},
                                 {-3.5f, 0},
                                 {-1.75f, 3.0310875f},
                                 {1.75f, 3.0310875f}};
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(scape.vertices[i].x, corners[i][0], 1e-6f);
        EXPECT_EQ(scape.vertices[i].y, scaledRandom(draws[3 + i], 0, 2));
        EXPECT_NEAR(scape.vertices[i].z, corners[i][1], 1e-6f);
    }
}

TEST_F(RockiesTest, EachLevelHalvesTheGridKeepingTheOldVerticesAndDisplacingTheNew)
{
    const auto draws = randomSequence(seed, 11);
    sysSrand(seed);
    MountainScape scape(3.5f, 2.0f, 3);
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE(level);
        const std::vector<Vector4> old = scape.vertices;
        scape.subdivide();
        const int rings = 1 << level;
        ASSERT_EQ(scape.ringCount, rings);
        ASSERT_EQ(scape.vertexCount, 1 + 3 * rings * (rings + 1));
        ASSERT_EQ(scape.vertices.size(), static_cast<std::size_t>(scape.vertexCount));
        EXPECT_EQ(scape.done, level == 3);
        const float edge = 3.5f / static_cast<float>(rings);
        const float amplitude = 2.0f / static_cast<float>(rings);
        for (int k = 1; k <= rings; ++k) {
            const int start = MountainScape::ringStart(k), size = MountainScape::ringSize(k);
            for (int i = 0; i < size; ++i) {
                const Vector4& v = scape.vertices[start + i];
                const Vector4& next = scape.vertices[start + (i + 1) % size];
                // On its hexagon, each vertex one grid edge from the next.
                ASSERT_NEAR(hexagonalRadius(v), std::sqrt(3.0f) / 2.0f * edge * k, 1e-4f) << k << " " << i;
                ASSERT_NEAR(std::hypot(next.x - v.x, next.z - v.z), edge, 1e-4f) << k << " " << i;
                if (k % 2 == 0 && i % 2 == 0) {
                    const Vector4& kept = old[MountainScape::ringStart(k / 2) + i / 2];
                    ASSERT_EQ(v.y, kept.y);
                } else {
                    // Displaced by less than half of 1 + 1/2 + 1/4 from heights of 0 to 2.
                    ASSERT_GT(v.y, -1.0f);
                    ASSERT_LT(v.y, 3.0f);
                }
            }
        }
        EXPECT_EQ(scape.vertices[0].y, old[0].y);
        // The first new vertex is the displaced midpoint of the centre and the first corner.
        if (level == 1) {
            EXPECT_FLOAT_EQ(scape.vertices[1].y,
                            (old[0].y + old[1].y) * 0.5f + scaledRandom(draws[10], -amplitude / 2, amplitude));
        }
    }
    // One draw for each new vertex that is not an old one.
    const int next = sysRand();
    EXPECT_EQ(next, randomSequence(seed, 10 + scape.vertexCount - 7 + 1).back());
}

TEST_F(RockiesTest, TheRingsOfTrianglesTileTheHexagonFacingUp)
{
    ModelHost host(manager, options);  // for its context
    MountainScape scape(3.5f, 2.0f, 3);
    while (scape.currentDepth < scape.targetDepth) scape.subdivide();
    const int rings = scape.ringCount;

    // Seen from above, x to the right and -z up, through a feedback buffer.
    std::vector<GLfloat> feedback(static_cast<std::size_t>(6 * rings * rings) * 12 + 64);
    glFeedbackBuffer(static_cast<GLsizei>(feedback.size()), GL_2D, feedback.data());
    glRenderMode(GL_FEEDBACK);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrtho(-4.0, 4.0, -4.0, 4.0, -10.0, 10.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    while (scape.ringsDrawn < rings) scape.drawRing();
    const GLint used = glRenderMode(GL_RENDER);
    ASSERT_GT(used, 0);

    int triangles = 0;
    double area = 0.0;
    for (GLint i = 0; i < used;) {
        ASSERT_EQ(feedback[i], static_cast<GLfloat>(GL_POLYGON_TOKEN));
        ASSERT_EQ(feedback[i + 1], 3.0f);
        const GLfloat* v = &feedback[i + 2];
        const double signedArea = 0.5 * ((v[2] - v[0]) * (v[5] - v[1]) - (v[4] - v[0]) * (v[3] - v[1]));
        EXPECT_GT(signedArea, 0.0) << "triangle " << triangles;  // counter-clockwise from above
        area += signedArea;
        ++triangles;
        i += 8;
    }
    EXPECT_EQ(triangles, 6 * rings * rings);
    // In the window's pixels: 16 x 12 of them to a square unit.
    const double scale = (host.width() / 8.0) * (host.height() / 8.0);
    EXPECT_NEAR(area / scale, 1.5 * std::sqrt(3.0) * 3.5 * 3.5, 1e-2);
}

namespace {

// The landscape of the grid's rings drawn a polygon per triangle, in the rings' order: each
// triangle lit with its own normal and flat-shaded in the colour of its first vertex.
void drawPolygonPerTriangle(const MountainScape& scape)
{
    auto polygon = [&](int a, int b, int c) {
        const Vector4 &va = scape.vertices[a], &vb = scape.vertices[b], &vc = scape.vertices[c];
        glBegin(GL_POLYGON);
        glNormal3fv(triangleNormal(va, vb, vc).data());
        for (const Vector4* v : {&va, &vb, &vc}) {
            glColor3fv((scape.baseColour * v->y).data());
            glVertex3fv(v->data());
        }
        glEnd();
    };
    for (int r = 0; r < scape.ringCount; ++r) {
        const int inner = MountainScape::ringStart(r), innerSize = MountainScape::ringSize(r);
        const int outer = MountainScape::ringStart(r + 1), outerSize = MountainScape::ringSize(r + 1);
        auto innerAt = [&](int i) { return inner + (i % innerSize + innerSize) % innerSize; };
        auto outerAt = [&](int o) { return outer + o % outerSize; };
        int i = 0, o = 0;
        for (int sector = 0; sector < 6; ++sector) {
            for (int j = 0; j <= 2 * r; ++j) {
                if (j % 2 == 0) {
                    polygon(innerAt(i), outerAt(o), outerAt(o + 1));
                    if (j < 2 * r) ++i;
                    ++o;
                } else {
                    polygon(innerAt(i), innerAt(i - 1), outerAt(o));
                }
            }
        }
    }
}

}  // namespace

// The finished landscape, at every depth, shows pixel for pixel what a polygon per triangle shows,
// in a window of the preview's size and in a larger one.
TEST(RockiesPicture, TheLandscapeShowsWhatAPolygonPerTriangleShows)
{
    const PrivateWorkingDirectory directory;
    RockiesMgr manager;
    for (const auto& size : {std::pair{240, 156}, std::pair{640, 480}}) {
        for (int depth : {4, 6, 8}) {
            SCOPED_TRACE(testing::Message() << size.first << " x " << size.second << ", depth " << depth);
            storeSetting(manager, "Depth", depth);
            ModelHost host(manager, {size.first, size.second, seed});
            const auto& rockies = host.modelAs<Rockies>();
            glReadBuffer(GL_FRONT);
            ASSERT_TRUE(growLandscape(host, rockies));
            ASSERT_EQ(rockies.scape().currentDepth, depth);
            const auto drawn = host.frame();
            ASSERT_GT(countPixelsNotOfColour(drawn, black), static_cast<std::size_t>(host.width() * host.height() / 4));

            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            glPushMatrix();
            gluLookAt(0.0, 3.0, 4.0, 0.0, 1.0, 0.0, 0.0, 1.0, 0.0);
            drawPolygonPerTriangle(rockies.scape());
            glPopMatrix();
            glFinish();
            EXPECT_EQ(countChangedPixels(drawn, host.frame()), 0u);
        }
    }
}

TEST_F(RockiesTest, FramesAddALevelEachThenClearAndDrawFiveRingsEach)
{
    storeSetting(manager, "Depth", 4);
    ModelHost host(manager, options);
    const auto& rockies = host.modelAs<Rockies>();
    const MountainScape& scape = rockies.scape();
    for (int frame = 1; frame <= 4; ++frame) {
        host.step(0.0f);
        EXPECT_EQ(scape.currentDepth, frame);
        EXPECT_EQ(scape.ringsDrawn, 0);
        EXPECT_FALSE(scape.done);  // the frame of the last level clears the screen and the flag
    }
    EXPECT_EQ(countPixelsNotOfColour(host.frame(), black), 0u);
    for (int expected : {5, 10, 15, 16}) {
        host.step(0.0f);
        EXPECT_EQ(scape.ringsDrawn, expected);
    }
    // Finished before any time passed: the next frame starts the next landscape, one level deeper.
    host.step(0.0f);
    EXPECT_EQ(rockies.depth(), 5);
    EXPECT_EQ(scape.currentDepth, 1);
    EXPECT_EQ(scape.ringsDrawn, 0);
}

TEST_F(RockiesTest, ACompleteLandscapeIsHeldOrReplacedAndTheDepthAdapts)
{
    const struct {
        int depth;
        float completeAt;  // seconds after its start
        float holdUntil;   // 0 when replaced in the same frame
        int next;          // the depth of the next landscape
    } cases[] = {
        {4, 8.0f, 0.0f, 5},      // finished within 10 s: replaced at once, deeper
        {8, 8.0f, 0.0f, 8},      // no deeper than 8
        {4, 0.0f, 0.0f, 5},      // finished before any time passed
        {4, 25.0f, 35.0f, 5},    // held 10 s more, still under 40 s: deeper
        {5, 60.0f, 70.0f, 5},    // neither quick nor slow
        {5, 125.0f, 135.0f, 4},  // over 130 s: shallower
        {4, 125.0f, 135.0f, 4},  // no shallower than 4
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "depth " << c.depth << " complete at " << c.completeAt);
        storeSetting(manager, "Depth", c.depth);
        ModelHost host(manager, options);
        const auto& rockies = host.modelAs<Rockies>();
        ASSERT_TRUE(growLandscape(host, rockies));
        host.step(c.completeAt);
        if (c.holdUntil > 0.0f) {
            EXPECT_EQ(rockies.holdUntil(), c.holdUntil);
            EXPECT_EQ(rockies.elapsed(), c.completeAt);
            host.step(c.holdUntil - c.completeAt - 0.5f);
            EXPECT_EQ(rockies.holdUntil(), c.holdUntil);  // still held
            EXPECT_EQ(rockies.scape().currentDepth, c.depth);
            host.step(0.5f);
        }
        EXPECT_EQ(rockies.holdUntil(), -1.0f);
        EXPECT_EQ(rockies.elapsed(), 0.0f);
        EXPECT_EQ(rockies.depth(), c.next);
        EXPECT_EQ(rockies.scape().targetDepth, c.next);
        EXPECT_EQ(rockies.scape().currentDepth, 1);  // the frame's draw made a level
        EXPECT_EQ(std::unique_ptr<GLSettings>(manager.createSettings())->getInt("Depth"), c.next);
    }
}

TEST_F(RockiesTest, OnlyAChangedDepthIsStored)
{
    ModelHost host(manager, options);  // depth 6, nothing stored
    const auto& rockies = host.modelAs<Rockies>();
    ASSERT_TRUE(growLandscape(host, rockies));
    host.step(60.0f);
    host.step(10.0f);
    ASSERT_EQ(rockies.holdUntil(), -1.0f);
    EXPECT_EQ(rockies.depth(), 6);
    EXPECT_FALSE(IProfile(GLSettings::fileName).containsApplication("Rockies"));

    ASSERT_TRUE(growLandscape(host, rockies));
    host.step(1.0f);
    EXPECT_EQ(rockies.depth(), 7);
    IProfile profile(GLSettings::fileName);
    ASSERT_TRUE(profile.containsKeyName("Depth", "Rockies"));
    EXPECT_EQ(profile.integerWithKey("Depth", "Rockies"), 7);
}

// The depth store writes "Depth" alone: what another process saved after this model loaded its
// settings stays in the file.
TEST_F(RockiesTest, StoringTheDepthKeepsWhatAnotherWriterSaved)
{
    storeSetting(manager, "Scale", 2);
    ModelHost host(manager, options);
    const auto& rockies = host.modelAs<Rockies>();
    storeSetting(manager, "Scale", 5);
    storeSetting(manager, "Reposition", 40);

    ASSERT_TRUE(growLandscape(host, rockies));
    host.step(1.0f);
    ASSERT_EQ(rockies.depth(), 7);
    IProfile profile(GLSettings::fileName);
    EXPECT_EQ(profile.integerWithKey("Depth", "Rockies"), 7);
    EXPECT_EQ(profile.integerWithKey("Scale", "Rockies"), 5);
    EXPECT_EQ(profile.integerWithKey("Reposition", "Rockies"), 40);
}

TEST_F(RockiesTest, ADamagedSettingsFileDoesNotStopTheLandscapes)
{
    storeSetting(manager, "Depth", 4);
    ModelHost host(manager, options);
    const auto& rockies = host.modelAs<Rockies>();
    const std::string damaged = "[Rockies\nDepth=\n";
    std::ofstream(GLSettings::fileName, std::ios::trunc) << damaged;

    ASSERT_TRUE(growLandscape(host, rockies));
    testing::internal::CaptureStderr();
    host.step(1.0f);  // deeper, and the save fails
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("nimgl: the landscape's depth is not stored: Profile file \""), std::string::npos) << log;
    EXPECT_EQ(rockies.depth(), 5);
    EXPECT_EQ(rockies.elapsed(), 0.0f);
    ASSERT_TRUE(growLandscape(host, rockies));
    EXPECT_EQ(rockies.scape().ringCount, 32);
    std::ifstream file(GLSettings::fileName);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(file), {}), damaged);
}

TEST_F(RockiesTest, TheLandscapeGrowsRingByRingOverTheOldPicture)
{
    storeSetting(manager, "Depth", 4);
    ModelHost host(manager, options);
    const auto& rockies = host.modelAs<Rockies>();
    glReadBuffer(GL_FRONT);
    host.steps(5, 0.0f);  // four levels, then the first five rings
    const auto partial = host.frame();
    const auto lit = countPixelsNotOfColour(partial, black);
    EXPECT_GT(lit, 0u);
    ASSERT_TRUE(growLandscape(host, rockies));
    const auto complete = host.frame();
    EXPECT_GT(countPixelsNotOfColour(complete, black), lit);
    EXPECT_GT(countPixelsNotOfColour(complete, black), static_cast<std::size_t>(host.width() * host.height() / 4));

    // The next landscape's levels leave the picture as it is until its grid is ready.
    host.steps(4, 1.0f);
    ASSERT_EQ(rockies.scape().currentDepth, 4);
    ASSERT_EQ(rockies.scape().targetDepth, 5);
    EXPECT_EQ(countChangedPixels(complete, host.frame()), 0u);
    host.step(0.0f);  // the last level
    EXPECT_EQ(countPixelsNotOfColour(host.frame(), black), 0u);
    host.step(0.0f);
    EXPECT_EQ(rockies.scape().ringsDrawn, 5);
    EXPECT_GT(countPixelsNotOfColour(host.frame(), black), 0u);
}
