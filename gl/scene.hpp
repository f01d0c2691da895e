// The drawable classes the models build their scenes from.
//
// RootDrawable      draws itself through a display list compiled at its first draw.
// SceneObject       adds a position, three Euler angles, a bounding radius and child objects that it
//                   draws in its own frame, leaving out those the viewer cannot see.
// Mover             moves along a heading under thrust.
// SteerableMover    turns and pitches at given rates.
// SceneObjectList   the ordered list of owned scene objects that updates, draws and culls them.
//
// All OpenGL calls, the display-list deletion in the destructor included, need the owning model's
// context to be current.
#pragma once
#include <GL/gl.h>

#include <cstddef>
#include <memory>
#include <vector>

#include "gl/matrix.hpp"
#include "gl/vector.hpp"

class RootDrawable {
public:
    // The values of `dead`: anything but live keeps an object from being updated or drawn by its list.
    enum class Membership : unsigned char {
        live = 0,
        parked = 1,
        retired = 2,  // removed by the list's next updateAll
    };

    RootDrawable() = default;
    RootDrawable(const RootDrawable&) = delete;
    RootDrawable& operator=(const RootDrawable&) = delete;
    virtual ~RootDrawable();

    // With useList: replays the display list, or records it (and shows it) at the first call, when
    // drawGeometry sees 1.0 whatever t was. Without: drawGeometry(t) afresh.
    virtual void draw(float t);
    // Issues the object's OpenGL commands; nothing here, for objects that only group children.
    virtual void drawGeometry(float t) {}
    virtual void update(float seconds) {}
    virtual void compile();

    GLuint listId = 0;
    bool useList = true;
    Membership dead = Membership::live;
};

class SceneObjectList;

class SceneObject : public RootDrawable {
public:
    SceneObject();
    SceneObject(const SceneObject&) = delete;
    SceneObject& operator=(const SceneObject&) = delete;
    ~SceneObject() override;

    void draw(float t) override;
    void update(float seconds) override;
    // Records the viewer (in the parent's frame) for the children, then draws.
    virtual void drawFrom(float t, const Vector4& viewerPosition, const Vector4& viewerDirection);

    // The list owns the child from then on.
    void addChild(SceneObject* child);
    // Created empty at the first call.
    SceneObjectList& children();
    bool hasChildren() const;
    // inverseRotation from the three angles, whatever the rotate flags say.
    void updateMatrix();

    bool positioned = false;
    Vector4 position;
    Matrix4 orientation;
    Matrix4 inverseRotation;
    bool rotateX = false;
    bool rotateY = false;
    bool rotateZ = false;
    float angleX = 0.0f;  // degrees
    float angleY = 0.0f;
    float angleZ = 0.0f;
    float radius = 0.001f;  // of the bounding sphere
    Vector4 viewerPosition;
    Vector4 viewerDirection;  // used as a unit vector

private:
    std::unique_ptr<SceneObjectList> childList_;
};

class Mover : public SceneObject {
public:
    Mover();

    void update(float seconds) override;
    virtual void move(float seconds);

    // fraction is clamped to [0, 1] of maximumThrust.
    void setThrust(float fraction);
    void setVelocity(const Vector4& v);
    void setVelocity(float x, float y, float z);
    // Not normalised: the heading's length scales the motion.
    void setHeading(const Vector4& v);
    void setHeading(float x, float y, float z);
    void setSpeed(float s);

    Vector4 heading{0.0f, 0.0f, -1.0f, 1.0f};
    Vector4 velocity;
    float thrust = 0.0f;
    float maximumThrust = 0.00981f;
    float speed = 0.0f;
    float maximumSpeed = 1.0f / 30.0f;
    // true: thrust accelerates along the heading without drag. false: a first-order drag law under
    // which full thrust settles at maximumSpeed.
    bool thrustAlongHeading = false;
};

class SteerableMover : public Mover {
public:
    SteerableMover();

    void move(float seconds) override;
    // Turns the orientation by this step's yaw, roll and pitch and aligns the angles with it.
    void steer(float seconds);
    // Derives the three angles (drawn in the order y, x, z) that reproduce the orientation.
    void alignToHeading(const Vector4& h);

    Matrix4 steering;
    float turnRate = 0.0f;   // degrees per second, yaw and roll
    float pitchRate = 0.0f;  // degrees per second
    bool steerByMatrix = true;
};

// Ordered, owning list of scene objects; a member is destroyed when no other shared pointer holds it.
class SceneObjectList {
public:
    using Element = std::shared_ptr<SceneObject>;

    SceneObjectList() = default;
    explicit SceneObjectList(std::size_t sizeHint) { elements_.reserve(sizeHint); }

    // Appends; always true.
    bool add(SceneObject* object);
    bool add(Element object);

    // draw(1.0) of every live member, without culling.
    void drawAll();
    // drawFrom(t, P, d) of every live member that the viewer at P looking along d can see.
    void drawVisible(float t, const Vector4& viewerPosition, const Vector4& viewerDirection);
    // update of every live member, then removal of the retired ones.
    void updateAll(float seconds);

    // Whether a positioned member passes the distance and view-cone tests.
    static bool isVisible(const SceneObject& member, const Vector4& viewerPosition, const Vector4& viewerDirection);

    std::size_t numberOfElements() const { return elements_.size(); }
    bool isEmpty() const { return elements_.empty(); }
    std::vector<Element>::const_iterator begin() const { return elements_.begin(); }
    std::vector<Element>::const_iterator end() const { return elements_.end(); }

private:
    std::vector<Element> elements_;
};
