/*
 * Models, steers and draws a tank of sharks with fixed-function OpenGL. Each render thread builds
 * one mesh on first use: a table of normals and vertices, polygon lists for nine body parts, and a
 * copy of the rest positions. An update steers each record towards a common target and then nudges
 * its pitch away from close neighbours. Drawing places each shark, bends the thread's mesh to that
 * shark's speed and tail phase, and emits the parts in an order chosen from the modelview matrix.
 * Because the sharks of a thread share that one table, a shark has to be bent and drawn before the
 * next one is bent.
 */
#include "models/shark_tank.hpp"

#include <GL/gl.h>

#include <atomic>
#include <cmath>

#include "models/lighting.hpp"
#include "platform/base/random.hpp"

AtlantisSettings::AtlantisSettings() : GLSettings("Atlantis")
{
    add(new NumericSetting("Count", "Number of Sharks", "Number of Sharks:  total number of sharks in the shark tank",
                           4, 1, 12));
    setDefault("Scale", 3);
    setDefault("Reposition", 30);
    load();
}

namespace shark_mesh {
namespace {

// Body rings of ten vertices: the first vertex of each ring, its centre along z, half width, half height.
struct Ring {
    int first;
    float z, halfWidth, halfHeight;
};
constexpr Ring headRing{69, 1000.0f, 160.0f, 300.0f};
// The rings own vertices 11-20, 21-30, 31-40 and 41-50. bendBody and copyRest address the last
// three by these numbers, so renumbering a ring means changing them too.
constexpr Ring bodyRings[] = {{11, 2000.0f, 180.0f, 520.0f},
                              {21, 3000.0f, 150.0f, 480.0f},
                              {31, 4000.0f, 90.0f, 300.0f},
                              {41, 5000.0f, 30.0f, 100.0f}};

// Wraps j in both directions, so callers can pass j + 1 without a check: j = 10 gives the ring's
// first vertex again and j = -1 its last.
int ringVertex(const Ring& ring, int j) { return ring.first + (j % 10 + 10) % 10; }

struct Mesh {
    std::array<Entry, tableSize> table{};
    std::array<Entry, copySize> copy{};
    std::array<std::vector<Polygon>, partCount> parts;
};

Entry& at(Mesh& mesh, int v) { return mesh.table[normalCount + v]; }

void placeVertices(Mesh& mesh)
{
    // Ten around each ring from the top, clockwise seen from the snout, half a step off the top so
    // that the dorsal fin sits on a pair and the side fins on two lower ones.
    for (const Ring& ring : {headRing, bodyRings[0], bodyRings[1], bodyRings[2], bodyRings[3]}) {
        for (int j = 0; j < 10; ++j) {
            // Vertices 2 and 3 fall at -18 and +18 degrees from the top. On the first body ring
            // vertex 3 is at x = 180 * sin 18 = 55.6, y = 520 * cos 18 = 494.5, and vertex 2
            // mirrors it at x = -55.6.
            const double angle = (j - 2.5) * 36.0 * M_PI / 180.0;
            at(mesh, ring.first + j) = {static_cast<float>(ring.halfWidth * std::sin(angle)),
                                        static_cast<float>(ring.halfHeight * std::cos(angle)), ring.z};
        }
    }
    const struct {
        int v;
        Entry position;
    } fixed[] = {
        {0, {0.0f, -36.59f, 5687.72f}},     {1, {0.0f, 60.0f, 0.0f}},          {2, {58.24f, -146.84f, 262.35f}},
        {3, {120.0f, 0.0f, 250.0f}},        {4, {-120.0f, 0.0f, 250.0f}},      {5, {-46.09f, -146.83f, 265.84f}},
        {6, {0.0f, -90.0f, 80.0f}},         {7, {-110.0f, -230.0f, 750.0f}},   {8, {-27.81f, -285.31f, 500.0f}},
        {9, {27.81f, -285.32f, 500.0f}},    {10, {110.0f, -230.0f, 750.0f}},   {56, {0.0f, 380.0f, 3500.0f}},
        {57, {-90.0f, -220.0f, 1000.0f}},   {58, {90.0f, -220.0f, 1000.0f}},   {59, {0.0f, 1181.61f, 6344.65f}},
        {60, {-545.69f, -900.0f, 2600.0f}}, {61, {516.45f, -900.0f, 2600.0f}}, {62, {-635.37f, -1014.79f, 3300.0f}},
        {63, {618.89f, -1010.0f, 3300.0f}}, {64, {0.0f, 1374.43f, 3064.18f}},  {67, {0.0f, -418.25f, 5765.04f}},
        {68, {0.0f, 1266.91f, 6629.6f}},    {79, {-150.0f, -150.0f, 700.0f}},  {80, {150.0f, -150.0f, 700.0f}},
    };
    // Vertex numbers that neither a ring nor this list sets stay at the origin from the table's
    // initialisation; no polygon refers to them.
    for (const auto& f : fixed) at(mesh, f.v) = f.position;
}

// Reads the vertex half of the table, so it has to run after placeVertices. The normals come from
// the rest shape and are not recomputed when the body bends.
void computeNormals(Mesh& mesh)
{
    // Away from the body's axis; straight up where a vertex lies on it.
    for (int n = 0; n < normalCount - 1; ++n) {
        const Entry& v = at(mesh, n < vertexCount ? n : 0);
        const double length = std::hypot(v[0], v[1]);
        // Vertices 69 to 80 get a plain upward normal here because normalFor sends their corners
        // to other normals. The zero length test keeps vertices on the axis from dividing by zero.
        if (n > 68 || length == 0.0)
            mesh.table[n] = {0.0f, 1.0f, 0.0f};
        else
            mesh.table[n] = {static_cast<float>(v[0] / length), static_cast<float>(v[1] / length), 0.0f};
    }
    mesh.table[normalCount - 1] = {0.0f, 0.0f, 0.0f};
}

// The normal a corner takes: its own, or the matching one of the first body ring for the head
// ring, or the jaw's for the cheeks.
int normalFor(int v)
{
    // Sharing normals keeps the shading continuous from head to body: vertex 73 takes normal 11 +
    // 4 = 15, that of the vertex behind it on the first body ring.
    if (v >= 69 && v <= 78) return 11 + (v - 69);
    if (v == 79) return 7;
    if (v == 80) return 10;
    return v;
}

struct Point {
    double x, y, z;
};

// Lists the corners clockwise as seen from outside (away from `inside`): the model's front faces.
void addPolygon(Mesh& mesh, int part, const std::vector<int>& vertices, const Point* inside, bool normals,
                int firstNormalOnly = 0)
{
    // Newell's sum gives a vector along the polygon's normal, twice its area long, and also works
    // when the corners are not quite in one plane. It points to the side from which the listed
    // order runs counter-clockwise: a unit square listed counter-clockwise in x and y gives z =
    // +2.
    Point centroid{0, 0, 0}, newell{0, 0, 0};
    const std::size_t n = vertices.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Entry& a = at(mesh, vertices[i]);
        const Entry& b = at(mesh, vertices[(i + 1) % n]);
        centroid.x += a[0] / n;
        centroid.y += a[1] / n;
        centroid.z += a[2] / n;
        newell.x += (a[1] - b[1]) * (a[2] + b[2]);
        newell.y += (a[2] - b[2]) * (a[0] + b[0]);
        newell.z += (a[0] - b[0]) * (a[1] + b[1]);
    }
    // Without an inside point the reference is the point on the body's axis level with the
    // centroid, so only the sideways and vertical offset counts. That suits faces around the body;
    // faces that look along the axis, or belong to a fin, need a point of their own.
    const Point ref = inside ? *inside : Point{0, 0, centroid.z};
    const double outward =
        newell.x * (centroid.x - ref.x) + newell.y * (centroid.y - ref.y) + newell.z * (centroid.z - ref.z);
    Polygon polygon;
    for (std::size_t i = 0; i < n; ++i) {
        // A positive result means the corners run counter-clockwise from outside, so they are
        // taken in reverse. Callers may therefore list corners in either direction round the
        // polygon.
        const int v = vertices[outward > 0 ? n - 1 - i : i];
        // "First" is the first corner emitted, after any reversal, so with firstNormalOnly the
        // single normal may come from the last vertex listed. The whole polygon is then shaded
        // with it.
        const bool withNormal = normals && (!firstNormalOnly || polygon.empty());
        polygon.push_back({v, withNormal ? normalFor(v) : noNormal});
    }
    mesh.parts[part - 1].push_back(std::move(polygon));
}

// Plain mean of the given vertices, used as a point inside a fin or lobe. The list must not be
// empty, as its size is the divisor.
Point centreOf(const Mesh& mesh, std::initializer_list<int> vertices)
{
    Point c{0, 0, 0};
    for (int v : vertices) {
        const Entry& e = mesh.table[normalCount + v];
        c.x += e[0] / vertices.size();
        c.y += e[1] / vertices.size();
        c.z += e[2] / vertices.size();
    }
    return c;
}

// The band between two rings: segment j as a quadrilateral, or as two triangles when split.
void addBand(Mesh& mesh, int part, const Ring& front, const Ring& back, int j, bool split)
{
    // The four corners go round the segment: between the first two body rings, segment 9 joins 20,
    // 11, 21 and 30, with ringVertex closing the circle.
    const int a = ringVertex(front, j), b = ringVertex(front, j + 1);
    const int c = ringVertex(back, j + 1), d = ringVertex(back, j);
    if (split) {
        addPolygon(mesh, part, {a, b, c}, nullptr, true);
        addPolygon(mesh, part, {a, c, d}, nullptr, true);
    } else {
        addPolygon(mesh, part, {a, b, c, d}, nullptr, true);
    }
}

// The four vertices form a thin tetrahedron and each call adds one of its faces. Their mean lies
// inside it, which lets addPolygon turn every face outwards, including those that face the body.
void addFin(Mesh& mesh, int part, int rootFront, int rootBack, int tipFront, int tipBack)
{
    const Point inside = centreOf(mesh, {rootFront, rootBack, tipFront, tipBack});
    addPolygon(mesh, part, {rootFront, rootBack, tipBack}, &inside, true);
    addPolygon(mesh, part, {rootFront, tipBack, tipFront}, &inside, true);
    addPolygon(mesh, part, {rootFront, tipFront, rootBack}, &inside, true);
    addPolygon(mesh, part, {rootBack, tipFront, tipBack}, &inside, true);
}

// Needs the rest positions in place, since addPolygon works out the winding from them. Corners are
// stored as indices rather than coordinates, so the lists stay valid while the vertices move.
void buildParts(Mesh& mesh)
{
    const Ring& r1 = bodyRings[0];
    const Ring& r2 = bodyRings[1];
    const Ring& r3 = bodyRings[2];
    const Ring& r4 = bodyRings[3];

    // 1: the lower jaw, without normals of its own.
    addPolygon(mesh, 1, {5, 2, 10, 7}, nullptr, false);
    addPolygon(mesh, 1, {7, 10, 58, 57}, nullptr, false);

    // 2 and 3: the side fins below the front body.
    addFin(mesh, 2, ringVertex(r1, 6), ringVertex(r2, 6), 61, 63);
    addFin(mesh, 3, ringVertex(r1, 9), ringVertex(r2, 9), 60, 62);

    // 4: the dorsal fin on the top pair of the front body.
    {
        // Left is negative x. The pairs are 13 and 14 in front and 23 and 24 behind; the six
        // triangles close the fin on every side but its base.
        const int frontLeft = ringVertex(r1, 2), frontRight = ringVertex(r1, 3);
        const int backLeft = ringVertex(r2, 2), backRight = ringVertex(r2, 3);
        const Point inside = centreOf(mesh, {frontLeft, frontRight, backLeft, backRight, 56, 64});
        for (const std::vector<int>& t : std::initializer_list<std::vector<int>>{{frontLeft, frontRight, 64},
                                                                                 {frontLeft, 64, backLeft},
                                                                                 {backLeft, 64, 56},
                                                                                 {frontRight, backRight, 64},
                                                                                 {backRight, 56, 64},
                                                                                 {backLeft, backRight, 56}})
            addPolygon(mesh, 4, t, &inside, true);
    }

    // 5: the body's end closed at the tail root, and the lower lobe.
    for (int j = 0; j < 10; ++j) addPolygon(mesh, 5, {ringVertex(r4, j), ringVertex(r4, j + 1), 0}, nullptr, true);
    // One triangle from 48 and 49 at the underside of the last ring to the lobe's tip.
    addPolygon(mesh, 5, {ringVertex(r4, 7), ringVertex(r4, 8), 67}, nullptr, true);

    // 6: the rear body and the upper lobe.
    for (int j = 0; j < 10; ++j) addBand(mesh, 6, r3, r4, j, false);
    {
        const int left = ringVertex(r4, 2), right = ringVertex(r4, 3);
        const Point inside = centreOf(mesh, {left, right, 0, 59, 68});
        for (const std::vector<int>& t : std::initializer_list<std::vector<int>>{
                 {left, right, 68}, {left, 68, 59}, {right, 59, 68}, {left, 59, 0}, {right, 0, 59}})
            addPolygon(mesh, 6, t, &inside, true);
    }

    // 7: the middle body.
    for (int j = 0; j < 10; ++j) addBand(mesh, 7, r2, r3, j, false);

    // 8: the front body; the top pair lies under the dorsal fin.
    for (int j = 0; j < 10; ++j) {
        // The dorsal fin has no base of its own and stands over this gap, so drawing the segment
        // would only add a hidden face.
        if (j == 2) continue;
        addBand(mesh, 8, r1, r2, j, j == 5 || j == 6 || j == 8 || j == 9);
    }

    // 9: the head, from the snout to the first body ring.
    for (int j = 0; j < 10; ++j) addBand(mesh, 9, headRing, r1, j, true);
    const auto h = [](int j) { return ringVertex(headRing, j); };
    addPolygon(mesh, 9, {4, h(1), h(2), h(3), h(4), 3}, nullptr, true, 1);  // top of the snout
    // All six throat corners lie at z = 1000, so their normal runs along the axis. Measured from
    // the axis at the same z the outward test would come to zero; a point further back gives it a
    // direction.
    const Point behindThroat{0, 0, 2000};
    addPolygon(mesh, 9, {h(5), h(6), h(7), h(8), h(9), h(0)}, &behindThroat, true, 1);  // throat
    // Cheeks: the corner at the mouth keeps the normal before it.
    addPolygon(mesh, 9, {3, h(4), h(5), 80}, nullptr, true);
    addPolygon(mesh, 9, {h(0), h(1), 4, 79}, nullptr, true);
    std::vector<Polygon>& head = mesh.parts[8];
    // Relies on the two cheeks being the last polygons added, so it must stay directly after them.
    // The roof of the mouth comes later, and its corners 79 and 80 keep normals 7 and 10.
    for (std::size_t p = head.size() - 2; p < head.size(); ++p)
        for (Corner& corner : head[p])
            if (corner.vertex == 79 || corner.vertex == 80) corner.normal = noNormal;
    // The nose surrounds the axis and its centroid is almost on it, so a point behind it decides
    // which way is out.
    const Point behindNose{0, 0, 500};
    addPolygon(mesh, 9, {4, 1, 3, 6}, &behindNose, true);      // nose
    addPolygon(mesh, 9, {79, 80, h(5), h(0)}, nullptr, true);  // roof of the mouth
}

void copyRest(Mesh& mesh)
{
    // The order is a contract with bendBody, which reads by position: 0 is V0, 1-4 are V2, V5, V8
    // and V9, 5-34 are V21 to V50, 35 is a zero entry it skips, and 36-38 are V59, V67 and V68.
    // The total must equal copySize.
    int i = 0;
    for (int v : {0, 2, 5, 8, 9}) mesh.copy[i++] = at(mesh, v);
    for (int v = 21; v <= 50; ++v) mesh.copy[i++] = at(mesh, v);
    mesh.copy[i++] = {0.0f, 0.0f, 0.0f};
    for (int v : {59, 67, 68}) mesh.copy[i++] = at(mesh, v);
}

// One mesh per thread: every frame bends its table, so each render thread (a preview and a test
// saver run two) owns the table it writes and reads.
Mesh& mesh()
{
    // Runs once per thread, at the first access. Positions come first because the three later
    // steps read them, and the rest copy is taken before any bending can change the table.
    thread_local Mesh built = [] {
        Mesh m;
        placeVertices(m);
        computeNormals(m);
        buildParts(m);
        copyRest(m);
        return m;
    }();
    return built;
}

}  // namespace

// The reference is to the calling thread's own mesh and lasts as long as that thread, so it should
// not be handed to another one.
std::array<Entry, tableSize>& table() { return mesh().table; }

const std::array<Entry, copySize>& restCopy() { return mesh().copy; }

Entry& vertex(int index) { return mesh().table[normalCount + index]; }

const Entry& normal(int index) { return mesh().table[index]; }

const std::vector<Polygon>& part(int number) { return mesh().parts[number - 1]; }

}  // namespace shark_mesh

namespace {

// Which way every circling shark turns (1) or flies straight (0), kept from one model to the next.
// Every running Shark Tank's render thread flips and reads it (a preview and a test saver run two),
// so it is atomic.
std::atomic<int> sharedTurnFlag{1};

// Rounded slightly down, so an angle of pi becomes just under 180 degrees and an aim from atan2
// stays within the heading's range.
constexpr float degreesPerRadian = 57.295f;
constexpr float radiansPerDegree = 0.01745f;

// Degrees kept within [-180, 180] after a turn.
float wrapHeading(float heading)
{
    // One correction is enough while a turn is under a full circle: 181 becomes -179.
    if (heading > 180.0f) heading -= 360.0f;
    if (heading < -180.0f) heading += 360.0f;
    return heading;
}

}  // namespace

Atlantis::Atlantis(AtlantisSettings* settings)
    : GLModel(settings), count_(settings->getInt("Count")), sharks_(std::size_t(count_))
{
}

Atlantis::~Atlantis() = default;

int Atlantis::turnFlag() { return sharedTurnFlag.load(); }

void Atlantis::initialize()
{
    // Matches the winding that addPolygon produces; drawBody's culling would otherwise remove the
    // outer faces.
    glFrontFace(GL_CW);
    // At equal depth the later fragment wins, so the order of the parts still matters where
    // surfaces meet.
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);

    // From above.
    enableLight({.ambient = grey(0.1f),
                 .specular = std::nullopt,
                 .position = {0.0f, 1.0f, 0.0f, 0.0f},
                 .sceneAmbient = grey(0.4f),
                 .localViewer = false});

    const float specular[] = {0.9f, 0.9f, 0.9f, 1.0f};
    const float diffuse[] = {0.518f, 0.742f, 0.894f, 1.0f};
    const float ambient[] = {0.0f, 0.1f, 0.2f, 1.0f};
    glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 90.0f);
    glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
    glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);

    scatterSharks(sharks_.data(), count_);

    glClearColor(0.0f, 0.375f, 0.75f, 0.0f);

    const float fogColour[] = {0.0f, 0.25f, 0.5f, 1.0f};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_LINEAR);
    glFogfv(GL_FOG_COLOR, fogColour);
    // In linear mode the start and end distances set the blend. At a distance of 60000 a surface
    // keeps (90000 - 60000) / 32500, about 92 percent, of its own colour; from 90000 on it is pure
    // fog.
    glFogf(GL_FOG_DENSITY, 1.0f);
    glFogf(GL_FOG_START, 57500.0f);
    glFogf(GL_FOG_END, 90000.0f);
}

void Atlantis::scatterSharks(SharkRecord* sharks, int count)
{
    for (int i = 0; i < count; ++i) {
        SharkRecord& shark = sharks[i];
        // Resets speed, tail phase and spurt as well, so a second initialize starts the swim
        // afresh.
        shark = SharkRecord{};
        shark.x = static_cast<float>(60000 + sysRand() % 20000);
        shark.y = static_cast<float>(sysRand() % 20000 - 10000);
        shark.z = static_cast<float>(sysRand() % 20000 - 10000);
        shark.heading = static_cast<float>(sysRand() % 360 - 180);
    }
}

// Sharks are handled one after another: a shark is compared with lower-numbered ones already moved
// in this update and higher-numbered ones not yet moved. keepApart has to follow steerShark, which
// overwrites pitchChange.
void Atlantis::update(float seconds)
{
    for (int i = 0; i < count_; ++i) {
        steerShark(sharks_[i], seconds);
        keepApart(sharks_.data(), count_, i);
    }
}

void Atlantis::steerShark(SharkRecord& shark, float seconds)
{
    const float t = 10.0f * seconds;  // the constants are per tenth of a second
    shark.targetX = targetX;
    shark.targetY = 0.0f;
    shark.targetZ = 0.0f;
    const float X = shark.targetX - shark.x, Y = shark.targetY - shark.y, Z = shark.targetZ - shark.z;
    const float oldPitch = shark.pitch;

    // atan2, not atan of a quotient: a shark straight above or below its target, or on it, gets a
    // defined climb instead of a division by zero.
    float aim = std::atan2(Z, std::sqrt(X * X + Y * Y)) * degreesPerRadian;
    // The quarter degree band stops the pitch from hunting. With t = 1, an error of 0.3 takes a
    // step of 0.5 and ends 0.2 past the aim, inside the band, where it rests.
    if (aim > shark.pitch + 0.25f)
        shark.pitch += 0.5f * t;
    else if (aim < shark.pitch - 0.25f)
        shark.pitch -= 0.5f * t;
    // Also brings back a pitch that keepApart pushed past vertical in the previous update.
    if (shark.pitch > 90.0f) shark.pitch = 90.0f;
    if (shark.pitch < -90.0f) shark.pitch = -90.0f;
    // Taken after the limits, so it is the change really made, not the one asked for.
    shark.pitchChange = shark.pitch - oldPitch;

    aim = std::atan2(Y, X) * degreesPerRadian;
    shark.attack = 0;
    const float difference = std::fabs(aim - shark.heading);
    if (difference < 10.0f) {
        shark.attack = 1;
    } else if (difference < 45.0f) {
        if (shark.heading > aim) {
            shark.heading -= 0.5f * t;
            if (shark.heading < -180.0f) shark.heading += 360.0f;
        } else if (shark.heading < aim) {
            shark.heading += 0.5f * t;
            if (shark.heading > 180.0f) shark.heading -= 360.0f;
        }
    } else {
        // Only a remainder of 99 flips the flag, one chance in a hundred per update for each shark
        // that is well off course. The flip changes the course of all such sharks at once.
        if (sysRand() % 100 > 98) sharedTurnFlag ^= 1;
        // Turns in one direction only, at 10 degrees a second, twice the rate used when nearly on
        // course. With the flag at 0 the heading is left as it is.
        shark.heading = wrapHeading(shark.heading + static_cast<float>(sharedTurnFlag.load()) * t);
    }

    if (shark.attack) {
        // While on target the speed swings between about 1 and 5: below 1.1 a spurt begins, above
        // 5 it ends, and the shark slows until it drops below 1.1 again. Ending the spurt before
        // the next test makes the slowing start in the same update.
        if (shark.speed < 1.1f) shark.spurt = 1;
        if (shark.spurt) shark.speed += 0.2f * t;
        if (shark.speed > 5.0f) shark.spurt = 0;
        if (shark.speed > 1.0f && !shark.spurt) shark.speed -= 0.2f * t;
    } else {
        // Off target a spurt is a matter of chance, tested once per update, and it is gentler and
        // tops out near 3. The random number is drawn even during a spurt, so the sequence
        // advances regardless.
        if (sysRand() % 400 == 0 && !shark.spurt) shark.spurt = 1;
        if (shark.spurt) shark.speed += 0.05f * t;
        if (shark.speed > 3.0f) shark.spurt = 0;
        if (shark.speed > 1.0f && !shark.spurt) shark.speed -= 0.05f * t;
    }

    // Uses the heading, pitch and speed just updated. Speed 1 covers 100 units per tenth of a
    // second.
    const float heading = shark.heading / degreesPerRadian, pitch = shark.pitch / degreesPerRadian;
    shark.x += 100.0f * shark.speed * std::cos(heading) * std::cos(pitch) * t;
    shark.y += 100.0f * shark.speed * std::sin(heading) * std::cos(pitch) * t;
    shark.z += 100.0f * shark.speed * std::sin(pitch) * t;

    const int step = static_cast<int>(5.0f * shark.speed * t);
    // The phase counts down and the remainder keeps its sign, so it stays between -359 and 0: from
    // -358 a step of 5 gives -363, hence -3. The drop of a full turn does not show in the sines.
    shark.tailPhase = static_cast<float>((static_cast<int>(shark.tailPhase) - step) % 360);
}

void Atlantis::keepApart(SharkRecord* sharks, int count, int n)
{
    SharkRecord& shark = sharks[n];
    for (int i = 0; i < count; ++i) {
        if (i == n) continue;
        const float X = sharks[i].x - shark.x, Y = sharks[i].y - shark.y, Z = sharks[i].z - shark.z;
        if (std::sqrt(X * X + Y * Y + Z * Z) >= nearDistance) continue;
        // Dives when the neighbour is higher and climbs otherwise, also at equal height. The nudge
        // is one degree per close neighbour per update, whatever the time step, so several
        // neighbours add up.
        const float change = Z > 0 ? -1.0f : 1.0f;
        shark.pitch += change;
        shark.pitchChange += change;
    }
}

void Atlantis::draw()
{
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    for (int i = 0; i < count_; ++i) {
        glPushMatrix();
        placeShark(sharks_[i]);
        drawBody(sharks_[i]);
        glPopMatrix();
    }
}

void Atlantis::placeShark(const SharkRecord& shark)
{
    // World x is depth away from the eye, y is to the right and z is up. At heading 0 the snout,
    // at the low end of the mesh's z, points away from the viewer.
    glTranslatef(shark.y, shark.z, -shark.x);
    // The calls act on the body in reverse: roll first, then pitch, then heading, so the climb is
    // always along the direction the shark is heading.
    glRotatef(-shark.heading, 0.0f, 1.0f, 0.0f);
    glRotatef(shark.pitch, 1.0f, 0.0f, 0.0f);
    glRotatef(-shark.roll, 0.0f, 0.0f, 1.0f);
}

void Atlantis::bendBody(const SharkRecord& shark)
{
    using shark_mesh::Entry;
    const float mag = 50.0f * shark.speed;
    const float phase = shark.tailPhase;
    // The swing grows towards the tail and each ring is further ahead in phase. As tailPhase
    // counts down, the bend travels from head to tail. At speed 1 the tail's swing reaches 4 * 50
    // = 200 units.
    const float sway1 = 0.6f * mag * std::sin(phase * radiansPerDegree);
    const float sway2 = 1.8f * mag * std::sin((phase + 45.0f) * radiansPerDegree);
    const float sway3 = 3.0f * mag * std::sin((phase + 90.0f) * radiansPerDegree);
    const float sway4 = 4.0f * mag * std::sin((phase + 110.0f) * radiansPerDegree);
    // The mouth opens only above speed 2 and without a jump: 0 at 2, and 600 units down at 5.
    const float jaw = shark.speed > 2.0f ? (2.0f - shark.speed) * 200.0f : 0.0f;
    const float lift = mag * shark.tailLift;

    const auto& rest = shark_mesh::restCopy();
    // Always writes rest position plus offset, never adds to the current value, so bends do not
    // build up and nothing of the previous shark's pose remains. The z coordinate is left alone.
    const auto move = [](int v, const Entry& from, float dx, float dy, bool sideways) {
        Entry& to = shark_mesh::vertex(v);
        if (sideways) to[0] = from[0] + dx;
        to[1] = from[1] + dy;
    };
    const int jawVertices[] = {2, 5, 8, 9};
    // Runs for a closed mouth too, to undo the one the previous shark may have had open. V7 and
    // V10 stay put and act as the hinge.
    for (int k = 0; k < 4; ++k) move(jawVertices[k], rest[1 + k], 0.0f, jaw, false);
    for (int k = 0; k < 10; ++k) {
        move(21 + k, rest[5 + k], sway1, lift, true);
        move(31 + k, rest[15 + k], sway2, 5.0f * lift, true);
        move(41 + k, rest[25 + k], sway3, 12.0f * lift, true);
    }
    // The body's end and the lobe tips get the same offset, so the tail swings as one piece.
    move(0, rest[0], sway4, 17.0f * lift, true);
    move(59, rest[36], sway4, 17.0f * lift, true);
    move(67, rest[37], sway4, 17.0f * lift, true);
    move(68, rest[38], sway4, 17.0f * lift, true);
}

// The index has one bit per body axis: 1 for x, 2 for y, 4 for z, set when that axis points
// towards the eye. Every row must hold each part number once, or a part would be missing or drawn
// twice.
const std::array<int, shark_mesh::partCount>& Atlantis::partOrder(int octant)
{
    // Far parts first for each way the body can face the eye.
    static const std::array<std::array<int, shark_mesh::partCount>, 8> orders{{
        {6, 5, 7, 3, 4, 8, 2, 1, 9},
        {5, 6, 7, 2, 4, 8, 3, 1, 9},
        {5, 6, 3, 7, 8, 2, 1, 9, 4},
        {5, 6, 2, 7, 8, 3, 1, 9, 4},
        {1, 4, 3, 9, 8, 7, 2, 6, 5},
        {1, 4, 2, 9, 8, 3, 7, 6, 5},
        {1, 9, 3, 5, 8, 2, 7, 6, 4},
        {1, 2, 9, 8, 3, 7, 5, 6, 4},
    }};
    return orders[octant & 7];
}

void Atlantis::drawBody(const SharkRecord& shark)
{
    bendBody(shark);
    glPushMatrix();
    glTranslatef(0.0f, 0.0f, -3000.0f);  // the body's middle at the shark's position

    float m[16];
    glGetFloatv(GL_MODELVIEW_MATRIX, m);
    // In a column-major matrix these elements are the eye-space z of the body's x, y and z axes.
    // An unrotated matrix has 0, 0 and 1 there, which gives 1 + 2 + 4 = 7: the tail is nearer, so
    // that row starts with the jaw.
    const int octant = (m[2] >= 0 ? 1 : 0) + (m[6] >= 0 ? 2 : 0) + (m[10] >= 0 ? 4 : 0);

    // Doubles the width of the body and of its sideways swing; the mesh tables hold half of what
    // is seen.
    glScalef(2.0f, 1.0f, 1.0f);
    glEnable(GL_CULL_FACE);
    const auto& table = shark_mesh::table();
    for (int part : partOrder(octant)) {
        for (const shark_mesh::Polygon& polygon : shark_mesh::part(part)) {
            glBegin(GL_POLYGON);
            for (const shark_mesh::Corner& corner : polygon) {
                // The current normal outlasts glEnd, so the lower jaw, which has none of its own,
                // is lit with the last one set before it.
                if (corner.normal != shark_mesh::noNormal) glNormal3fv(table[corner.normal].data());
                glVertex3fv(table[shark_mesh::normalCount + corner.vertex].data());
            }
            glEnd();
        }
    }
    // Culling is on only around the body, leaving the state as initialize set it.
    glDisable(GL_CULL_FACE);
    glPopMatrix();
}

void Atlantis::reshape(long width, long height) { setPerspective(width, height, 40.0, 2000000.0, 1.0); }
