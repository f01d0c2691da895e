/*
 * Draws, moves and culls a tree of objects through OpenGL. Drawing runs down the tree: an object
 * pushes its transform, shows its own geometry, then hands its child list the viewer converted
 * into its own frame, so culling at each level works in local coordinates. Updating runs down the
 * same tree, and a moving object takes its step before its children are updated. A matrix-steered
 * object first derives its heading and angles from one orientation, so that its course and its
 * drawn attitude agree.
 */
#include "gl/scene.hpp"

#include <algorithm>
#include <cmath>

namespace {
constexpr double degreesToRadians = 0.017453292519943295;
constexpr double radiansToDegrees = 57.29577951308232;

// Beyond this distance from the viewer (past its bounding radius) an object is never drawn.
constexpr double farLimit = 5000.0;
// cos 30 degrees: the half-angle of the view cone.
constexpr double coneCosine = 0.866025;
// Objects smaller than this are drawn only when their centre lies inside the cone.
constexpr double smallRadius = 0.15;

float radians(float degrees) { return static_cast<float>(degrees * degreesToRadians); }
float degrees(double radians) { return static_cast<float>(radians * radiansToDegrees); }
}  // namespace

// RootDrawable

RootDrawable::~RootDrawable()
{
    if (useList && listId != 0) glDeleteLists(listId, 1);
}

void RootDrawable::draw(float t)
{
    if (!useList) {
        drawGeometry(t);
        return;
    }
    if (listId != 0) {
        glCallList(listId);
        return;
    }
    compile();
}

void RootDrawable::compile()
{
    // glGenLists returns 0 on failure. listId then stays 0, so the next draw tries to compile
    // again.
    listId = glGenLists(1);
    if (listId == 0) {  // no list to be had: show the geometry anyway
        drawGeometry(1.0f);
        return;
    }
    // Compile-and-execute shows the object in the same call that records it; plain GL_COMPILE
    // would leave it out of its first frame.
    glNewList(listId, GL_COMPILE_AND_EXECUTE);
    drawGeometry(1.0f);
    glEndList();
}

// SceneObject

SceneObject::SceneObject() = default;
// Defined here because destroying the unique_ptr needs the complete SceneObjectList, which is only
// forward-declared where SceneObject is defined.
SceneObject::~SceneObject() = default;

void SceneObject::draw(float t)
{
    glPushMatrix();
    // OpenGL applies the last call first, so a vertex is rolled about z, pitched about x, turned
    // about y and only then moved to the position.
    if (positioned) glTranslatef(position.x, position.y, position.z);
    if (rotateY) glRotatef(angleY, 0.0f, 1.0f, 0.0f);
    if (rotateX) glRotatef(angleX, 1.0f, 0.0f, 0.0f);
    if (rotateZ) glRotatef(angleZ, 0.0f, 0.0f, 1.0f);
    RootDrawable::draw(t);
    if (hasChildren()) {
        // The children see the viewer in this object's frame.
        updateMatrix();
        // A point needs the shift and the rotation, a direction the rotation alone. Drawing the
        // children before glPopMatrix lets them inherit this transform.
        const Vector4 p = Matrix4::transform(inverseRotation, viewerPosition - position);
        const Vector4 d = Matrix4::transform(inverseRotation, viewerDirection);
        childList_->drawVisible(t, p, d);
    }
    glPopMatrix();
}

void SceneObject::update(float seconds)
{
    if (childList_) childList_->updateAll(seconds);
    RootDrawable::update(seconds);
}

void SceneObject::drawFrom(float t, const Vector4& position, const Vector4& direction)
{
    viewerPosition = position;
    viewerDirection = direction;
    draw(t);
}

void SceneObject::addChild(SceneObject* child) { children().add(child); }

SceneObjectList& SceneObject::children()
{
    // The 100 only reserves room; the list grows beyond it.
    if (!childList_) childList_ = std::make_unique<SceneObjectList>(100);
    return *childList_;
}

bool SceneObject::hasChildren() const { return childList_ && !childList_->isEmpty(); }

void SceneObject::updateMatrix()
{
    inverseRotation = Matrix4::rotationZXY(radians(angleX), radians(angleY), radians(angleZ));
}

// Mover

Mover::Mover() { positioned = true; }

void Mover::update(float seconds)
{
    move(seconds);
    SceneObject::update(seconds);
}

void Mover::move(float seconds)
{
    const float dt = seconds;
    if (thrustAlongHeading) {
        velocity += heading * (thrust * dt);
        position += velocity * dt;
    } else {
        // Drag is solved implicitly: the divisor is at least 1 for dt >= 0, so a long step cannot
        // overshoot. Speed settles at thrust / maximumThrust x maximumSpeed, so half thrust gives
        // half the maximum. With the defaults, full thrust and dt = 1 from rest, speed becomes
        // 0.00981 / 1.2943, about 0.0076.
        speed = (thrust * dt + speed) / ((maximumThrust / maximumSpeed) * dt + 1.0f);
        velocity = heading * (speed * dt);  // this step's displacement
        position += velocity;
    }
}

void Mover::setThrust(float fraction)
{
    // The negated test also turns NaN into 0.
    if (!(fraction > 0.0f))
        fraction = 0.0f;
    else if (fraction > 1.0f)
        fraction = 1.0f;
    thrust = fraction * maximumThrust;
}

void Mover::setVelocity(const Vector4& v)
{
    // The heading is left alone. Under the drag law the next move keeps only this speed and
    // overwrites the velocity with a step along the heading.
    speed = v.length();
    velocity = v;
}

void Mover::setVelocity(float x, float y, float z) { setVelocity(Vector4(x, y, z)); }

void Mover::setHeading(const Vector4& v) { heading = v; }

void Mover::setHeading(float x, float y, float z) { heading = Vector4(x, y, z); }

void Mover::setSpeed(float s)
{
    speed = s;
    velocity = heading * s;
}

// SteerableMover

SteerableMover::SteerableMover() { rotateX = rotateY = rotateZ = true; }

void SteerableMover::move(float seconds)
{
    const float dt = seconds;
    // Matrix steering updates the heading before Mover::move uses it. The other branch changes
    // only the angles, so the object turns while its course stays the same.
    if (steerByMatrix) {
        steer(dt);
    } else {
        // Kept within a turn so that long runs lose no precision.
        angleZ = std::fmod(angleZ - turnRate * dt, 360.0f);
        angleX = std::fmod(angleX + pitchRate * dt, 360.0f);
        angleY = std::fmod(angleY - turnRate * dt, 360.0f);
    }
    Mover::move(dt);
}

void SteerableMover::steer(float seconds)
{
    const double k = seconds * degreesToRadians;
    const Matrix4 step = Matrix4::rotationYXZ(static_cast<float>(-pitchRate * k), static_cast<float>(turnRate * k),
                                              static_cast<float>(turnRate * k));
    // The rotation that drawing applies, as a matrix.
    const Matrix4 current = Matrix4::rotationYXZ(-radians(angleX), -radians(angleY), -radians(angleZ));
    // The angles carry the state from step to step: orientation is rebuilt from them here, so a
    // change made to orientation alone is lost.
    Matrix4::multiply(step, orientation, current);  // orientation = current x step
    alignToHeading(Matrix4::transform(orientation, Vector4(0.0f, 0.0f, -1.0f)));
}

// Needs orientation to be current, since the roll comes from its up vector. The unrotated object
// faces -z, hence the 180 degrees added to the yaw: h = (1, 0, 0) gives atan2(1, 0) = 90, so
// angleY = 270, which turns -z to +x. The pitch stays within -90 to 90 because its second argument
// is a length.
void SteerableMover::alignToHeading(const Vector4& h)
{
    heading = h;
    const Vector4 up = Matrix4::transform(orientation, Vector4(0.0f, 1.0f, 0.0f));

    Vector4 v(h.x, 0.0f, h.z);
    v.normalize();
    angleY = degrees(std::atan2(v.x, v.z)) + 180.0f;

    v = Vector4(0.0f, h.y, std::sqrt(h.x * h.x + h.z * h.z));
    v.normalize();
    angleX = degrees(std::atan2(v.y, v.z));

    // steering = X(angleX) x Y(angleY): undoes yaw and pitch, leaving the roll in the up vector.
    Matrix4::multiply(Matrix4::rotationY(radians(angleY)), steering, Matrix4::rotationX(radians(angleX)));
    const Vector4 w = Matrix4::transform(steering, up);
    // Without roll the up vector comes back as (0, 1), whose angle is 90 degrees; subtracting 90
    // makes that a roll of 0.
    angleZ = degrees(std::atan2(w.y, w.x)) - 90.0f;
}

// SceneObjectList

bool SceneObjectList::add(SceneObject* object) { return add(Element(object)); }

bool SceneObjectList::add(Element object)
{
    elements_.push_back(std::move(object));
    return true;
}

void SceneObjectList::drawAll()
{
    // By index: a member may add to the list while it draws.
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        // The copied shared pointer keeps the member alive and reachable even if its drawing makes
        // the vector reallocate.
        const Element member = elements_[i];
        if (member->dead == RootDrawable::Membership::live) member->draw(1.0f);
    }
}

void SceneObjectList::drawVisible(float t, const Vector4& viewerPosition, const Vector4& viewerDirection)
{
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const Element member = elements_[i];
        if (member->dead != RootDrawable::Membership::live) continue;
        if (!member->positioned || isVisible(*member, viewerPosition, viewerDirection))
            member->drawFrom(t, viewerPosition, viewerDirection);
    }
}

bool SceneObjectList::isVisible(const SceneObject& member, const Vector4& p, const Vector4& d)
{
    Vector4 toMember = member.position - p;
    const float dist = toMember.length();
    const float r = member.radius;
    toMember.normalize();
    const float c = d.dot(toMember);

    if (dist - r > farLimit) return false;
    // Must come before the test for objects behind the viewer, or a large object surrounding the
    // viewer would vanish once its centre fell behind.
    if (dist - r < 0.0f)  // the viewer is inside the bounding sphere
        return true;
    if (c < 0.0f)  // behind the viewer
        return false;
    if (c >= coneCosine) return true;
    if (r < smallRadius) return false;

    // The point of the bounding sphere nearest to the view axis, seen from the viewer.
    const Vector4 onAxis = p + d * dist;
    // Moves from the centre towards the axis by the radius. At distance 10 and 40 degrees off the
    // axis, a radius of 2 brings the point to about 28.6 degrees, so the member is drawn; a radius
    // of 1 reaches only about 34.4, so it is not.
    Vector4 towardsAxis = onAxis - member.position;
    towardsAxis.normalize();
    Vector4 nearest = member.position + towardsAxis * r - p;
    nearest.normalize();
    return d.dot(nearest) >= coneCosine;
}

void SceneObjectList::updateAll(float seconds)
{
    for (std::size_t i = 0; i < elements_.size(); ++i) {
        const Element member = elements_[i];
        if (member->dead == RootDrawable::Membership::live) member->update(seconds);
    }
    // Erasing waits until the loop is over, because removal shifts the indices. Parked members
    // stay in the list.
    std::erase_if(elements_, [](const Element& member) { return member->dead == RootDrawable::Membership::retired; });
}
