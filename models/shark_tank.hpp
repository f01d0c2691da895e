// "Shark Tank": sharks swim through blue, fogged water, circling a point in front of the viewer,
// turning and climbing towards it, spurting now and then, keeping vertical distance from each
// other and swinging their bodies and tails as they swim.
#pragma once
#include <array>
#include <vector>

#include "gl/model.hpp"
#include "module/settings.hpp"

class AtlantisSettings : public GLSettings {
public:
    AtlantisSettings();
};

class Atlantis;

class AtlantisMgr : public ModelManager<AtlantisSettings, Atlantis> {
public:
    const char* title() override { return "Shark Tank"; }
};

struct SharkRecord {
    float x = 0, y = 0, z = 0;  // world units
    float roll = 0;             // degrees
    float pitch = 0;
    float heading = 0;
    float speed = 1;
    float targetX = 0, targetY = 0, targetZ = 0;
    float tailPhase = 0;  // whole degrees
    float tailLift = 0;
    float pitchChange = 0;  // made by the last update
    int spurt = 0;
    int attack = 0;
};

// The shark's mesh, shared by every shark: normals N0-N81 in entries 0-81, vertices V0-V80 in
// entries 82-162 (z along the body from the snout, x sideways, y up), and the rest positions of
// the vertices that the swimming bends.
namespace shark_mesh {

using Entry = std::array<float, 3>;
constexpr int normalCount = 82;
constexpr int vertexCount = 81;
constexpr int tableSize = normalCount + vertexCount;
constexpr int copySize = 39;
constexpr int partCount = 9;
constexpr int noNormal = -1;

struct Corner {
    int vertex;
    int normal;  // noNormal: keeps the normal set before
};
using Polygon = std::vector<Corner>;

// Builds the table and the copy on first use, one of each per thread.
std::array<Entry, tableSize>& table();
const std::array<Entry, copySize>& restCopy();
Entry& vertex(int index);
const Entry& normal(int index);
// Part 1 (lower jaw) to 9 (head).
const std::vector<Polygon>& part(int number);

}  // namespace shark_mesh

class Atlantis : public GLModel {
public:
    static constexpr float targetX = 60000.0f;
    static constexpr float nearDistance = 6000.0f;

    // "Count" is read once, within its range.
    explicit Atlantis(AtlantisSettings* settings);
    Atlantis(const Atlantis&) = delete;
    Atlantis& operator=(const Atlantis&) = delete;
    ~Atlantis() override;

    void initialize() override;
    void update(float seconds) override;
    void draw() override;
    void reshape(long width, long height) override;

    int count() const { return count_; }
    const SharkRecord& shark(int i) const { return sharks_[i]; }

    // Shared by every shark and by every model of this kind; 1 when the program is loaded.
    static int turnFlag();

    static void scatterSharks(SharkRecord* sharks, int count);
    static void steerShark(SharkRecord& shark, float seconds);
    static void keepApart(SharkRecord* sharks, int count, int n);
    // Rewrites the mesh table from the rest positions for this shark's swim.
    static void bendBody(const SharkRecord& shark);
    // The parts in drawing order for the octant of the body's axes in eye space.
    static const std::array<int, shark_mesh::partCount>& partOrder(int octant);

private:
    static void placeShark(const SharkRecord& shark);
    static void drawBody(const SharkRecord& shark);

    int count_;  // before the records, which are made with it
    std::vector<SharkRecord> sharks_;
};
