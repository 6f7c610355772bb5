#pragma once
// Placement of a scene object: local position, rotation and scale relative to its parent.
// Axes: +X right, +Y up, +Z forward. Euler angles are degrees, applied Z, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

namespace hw {

class GameObject;

enum class Space { Self, World };

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return owner_; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void setLocalPosition(const glm::vec3& p);
    void setLocalRotation(const glm::quat& q);
    void setLocalScale(const glm::vec3& s);

    glm::vec3 localEulerAngles() const;
    void setLocalEulerAngles(const glm::vec3& degrees);

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 eulerAngles() const;
    // Approximate world scale (exact without rotated non-uniform parents).
    glm::vec3 lossyScale() const;
    void setPosition(const glm::vec3& p);
    void setRotation(const glm::quat& q);
    void setEulerAngles(const glm::vec3& degrees);
    void setPositionAndRotation(const glm::vec3& p, const glm::quat& q);

    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }

    void translate(const glm::vec3& delta, Space space = Space::Self);
    void rotate(const glm::vec3& eulerDegrees, Space space = Space::Self);
    void rotate(const glm::vec3& axis, float degrees, Space space = Space::Self);
    void rotateAround(const glm::vec3& point, const glm::vec3& axis, float degrees);
    void lookAt(const glm::vec3& target, const glm::vec3& worldUp = {0, 1, 0});

    glm::mat4 localMatrix() const;
    glm::mat4 localToWorld() const;
    glm::mat4 worldToLocal() const;
    glm::vec3 transformPoint(const glm::vec3& p) const;
    glm::vec3 inverseTransformPoint(const glm::vec3& p) const;
    glm::vec3 transformDirection(const glm::vec3& d) const { return rotation() * d; }
    glm::vec3 inverseTransformDirection(const glm::vec3& d) const { return glm::inverse(rotation()) * d; }

    // Bumped on every change of this transform; listeners (physics bodies) compare it to see
    // whether code moved the object. A parent's move is seen through worldVersion().
    uint64_t localVersion() const { return version_; }
    // Asked of every collider in every physics step: the kept value is read in place.
    uint64_t worldVersion() const {
        return (cached_ & kWorldVersion) ? worldVersion_ : workOutWorldVersion();
    }

private:
    friend class Engine;
    friend class SceneBuilder;

    // The world values are kept once worked out, until this transform or one above it
    // changes: most objects stand still while the truck and a few others move every step.
    // A value is only kept while the parent's value it was made from is kept, so an object
    // holding none means that nothing below it holds any either.
    enum Cached : uint8_t {
        kWorldMatrix = 1u << 0,
        kInverse = 1u << 1,
        kWorldRotation = 1u << 2,
        kLossyScale = 1u << 3,
        kWorldVersion = 1u << 4,
    };
    // A change of this transform.
    void changed() {
        ++version_;
        forgetWorld();
    }
    // Drops the kept world values here and below (a move, or a new parent).
    void forgetWorld();
    uint64_t workOutWorldVersion() const;

    GameObject& owner_;
    glm::vec3 localPosition_{0.f};
    glm::quat localRotation_{1.f, 0.f, 0.f, 0.f};
    glm::vec3 localScale_{1.f};
    uint64_t version_ = 0;
    mutable uint8_t cached_ = 0;
    mutable glm::quat worldRotation_{1.f, 0.f, 0.f, 0.f};
    mutable glm::vec3 lossyScale_{1.f};
    mutable uint64_t worldVersion_ = 0;
    // The matrices are the bulk of a transform, and most objects of a big scene never have
    // theirs asked for: made on the first request, then kept with the object.
    struct Matrices {
        glm::mat4 world{1.f};
        glm::mat4 inverse{1.f};
    };
    mutable std::unique_ptr<Matrices> matrices_;
    Matrices& matrices() const {
        if (!matrices_) matrices_ = std::make_unique<Matrices>();
        return *matrices_;
    }
};

// Euler angles (degrees, Z then X then Y) to a rotation and back; the result of
// eulerFromQuat lies in [0, 360).
glm::quat quatFromEuler(const glm::vec3& degrees);
glm::vec3 eulerFromQuat(const glm::quat& q);

// The world rotation that points +Z along `direction` with +Y as near `up` as it goes (+X to
// the right; straight along `up`, +X is taken across world +Z instead); `fallback` for a zero
// direction. Transform::lookAt, the look tweens and the follow camera all turn by it.
glm::quat lookRotation(const glm::vec3& direction, const glm::vec3& up, const glm::quat& fallback);

}  // namespace hw
