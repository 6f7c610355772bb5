/*
 * Works out world placement from local values along the parent chain, on request. Each getter asks
 * the parent for the same value, combines it with the local one and sets a bit in cached_. The
 * local setters drop the kept values here and below, and the world setters convert into the
 * parent's space and then go through the local ones. Setting a cached bit without first having the
 * parent's value would break the rule that forgetWorld relies on.
 */
#include "platform/core/Transform.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"

namespace hw {

namespace {

float wrapDegrees(float d) {
    // fmod keeps the sign, so -90 stays -90 here and becomes 270 below.
    d = std::fmod(d, 360.f);
    if (d < 0) d += 360.f;
    // Keep values like 359.99997 from showing as 360.
    if (d >= 359.9995f) d = 0.f;
    return d;
}

}  // namespace

glm::quat quatFromEuler(const glm::vec3& degrees) {
    const glm::vec3 r = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 eulerFromQuat(const glm::quat& q) {
    // R = Ry * Rx * Rz; glm matrices are column-major, so R[row][col] is m[col][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    const float r12 = m[2][1];
    // This entry is the sine of x. Rounding can push it just past 1, where asin would give NaN.
    const float sx = glm::clamp(-r12, -1.f, 1.f);
    float x = std::asin(sx);
    float y, z;
    if (std::abs(sx) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: roll folds into yaw.
        y = std::atan2(-m[0][2], m[0][0]);
        // Here only the combination of yaw and roll can be told: x 90, y 50, z 20 comes back as
        // 90, 30, 0, which is the same rotation.
        z = 0.f;
    }
    return {wrapDegrees(glm::degrees(x)), wrapDegrees(glm::degrees(y)), wrapDegrees(glm::degrees(z))};
}

Transform* Transform::parent() const {
    GameObject* p = owner_.parent();
    return p ? &p->transform() : nullptr;
}

void Transform::forgetWorld() {
    // Nothing kept here means nothing kept below, so the walk can stop; repeated moves without a
    // read in between do not visit the children again.
    if (!cached_) return;
    cached_ = 0;
    for (GameObject* child : owner_.children()) child->transform().forgetWorld();
}

void Transform::setLocalPosition(const glm::vec3& p) {
    localPosition_ = p;
    changed();
}

void Transform::setLocalRotation(const glm::quat& q) {
    localRotation_ = glm::normalize(q);
    changed();
}

void Transform::setLocalScale(const glm::vec3& s) {
    localScale_ = s;
    changed();
}

glm::vec3 Transform::localEulerAngles() const { return eulerFromQuat(localRotation_); }

void Transform::setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(quatFromEuler(degrees)); }

glm::mat4 Transform::localMatrix() const {
    glm::mat4 m = glm::translate(glm::mat4(1.f), localPosition_);
    m *= glm::mat4_cast(localRotation_);
    return glm::scale(m, localScale_);
}

glm::mat4 Transform::localToWorld() const {
    if (!(cached_ & kWorldMatrix)) {
        const Transform* p = parent();
        matrices().world = p ? p->localToWorld() * localMatrix() : localMatrix();
        cached_ |= kWorldMatrix;
    }
    return matrices_->world;
}

glm::mat4 Transform::worldToLocal() const {
    if (!(cached_ & kInverse)) {
        // Must come before matrices_ is used, since it is the call that allocates the matrices.
        const glm::mat4 world = localToWorld();
        matrices_->inverse = glm::inverse(world);
        cached_ |= kInverse;
    }
    return matrices_->inverse;
}

glm::vec3 Transform::position() const {
    // Goes through the parent's matrix only, so asking for a position does not allocate this
    // object's own matrices.
    const Transform* p = parent();
    return p ? p->transformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    if (!(cached_ & kWorldRotation)) {
        const Transform* p = parent();
        worldRotation_ = p ? glm::normalize(p->rotation() * localRotation_) : localRotation_;
        cached_ |= kWorldRotation;
    }
    return worldRotation_;
}

glm::vec3 Transform::eulerAngles() const { return eulerFromQuat(rotation()); }

glm::vec3 Transform::lossyScale() const {
    if (!(cached_ & kLossyScale)) {
        const Transform* p = parent();
        lossyScale_ = p ? p->lossyScale() * localScale_ : localScale_;
        cached_ |= kLossyScale;
    }
    return lossyScale_;
}

void Transform::setPosition(const glm::vec3& p) {
    const Transform* par = parent();
    setLocalPosition(par ? par->inverseTransformPoint(p) : p);
}

void Transform::setRotation(const glm::quat& q) {
    const Transform* par = parent();
    // World rotation is parent times local, so the local one is the parent's inverse times the
    // wanted rotation.
    setLocalRotation(par ? glm::inverse(par->rotation()) * q : q);
}

void Transform::setEulerAngles(const glm::vec3& degrees) { setRotation(quatFromEuler(degrees)); }

void Transform::setPositionAndRotation(const glm::vec3& p, const glm::quat& q) {
    // Both values are relative to the parent, so neither call disturbs the other's result.
    setPosition(p);
    setRotation(q);
}

void Transform::translate(const glm::vec3& delta, Space space) {
    setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void Transform::rotate(const glm::vec3& eulerDegrees, Space space) {
    const glm::quat r = quatFromEuler(eulerDegrees);
    // Multiplying on the right turns about the object's own axes, on the left about the world's.
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotate(const glm::vec3& axis, float degrees, Space space) {
    if (glm::length(axis) < 1e-6f) return;
    const glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    if (space == Space::Self)
        setLocalRotation(localRotation_ * r);
    else
        setRotation(r * rotation());
}

void Transform::rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees) {
    if (glm::length(axis) < 1e-6f) return;
    const glm::quat r = glm::angleAxis(glm::radians(degrees), glm::normalize(axis));
    // The offset from the point is turned, then added back: 90 degrees about +Y around the origin
    // takes (1, 0, 0) to (0, 0, -1). The rotation below turns the object by the same amount.
    setPosition(point + r * (position() - point));
    setRotation(r * rotation());
}

void Transform::lookAt(const glm::vec3& target, const glm::vec3& worldUp) {
    const glm::vec3 dir = target - position();
    if (glm::length(dir) < 1e-6f) return;
    // The fallback is for a zero direction, turned away just above: no need to work out the
    // world rotation for it.
    setRotation(lookRotation(dir, worldUp, glm::quat(1.f, 0.f, 0.f, 0.f)));
}

glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up, const glm::quat& fallback) {
    if (glm::length(direction) < 1e-6f) return fallback;
    const glm::vec3 f = glm::normalize(direction);
    glm::vec3 r = glm::cross(up, f);
    // Up and direction are parallel, so world +Z stands in for up; if the direction lies along Z
    // too, the next line settles on +X.
    if (glm::length(r) < 1e-6f) r = glm::cross(glm::vec3(0, 0, 1), f);
    if (glm::length(r) < 1e-6f) r = glm::vec3(1, 0, 0);
    r = glm::normalize(r);
    const glm::vec3 u = glm::cross(f, r);
    // Columns are where the local axes point: +X right, +Y up, +Z forward.
    return glm::quat_cast(glm::mat3(r, u, f));
}

glm::vec3 Transform::transformPoint(const glm::vec3& p) const {
    return glm::vec3(localToWorld() * glm::vec4(p, 1.f));
}

glm::vec3 Transform::inverseTransformPoint(const glm::vec3& p) const {
    return glm::vec3(worldToLocal() * glm::vec4(p, 1.f));
}

uint64_t Transform::workOutWorldVersion() const {
    // Sum of the chain's versions: strictly grows whenever any link changes.
    const Transform* p = parent();
    // With version 3 here and 5 for the parent the sum is 8, and a move of either makes it 9.
    // Asking the parent also makes it keep its own sum, as forgetWorld needs.
    worldVersion_ = p ? version_ + p->worldVersion() : version_;
    cached_ |= kWorldVersion;
    return worldVersion_;
}

}  // namespace hw
