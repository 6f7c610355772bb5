#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"

namespace hw {

Camera* Camera::main(const Engine& engine) {
    for (GameObject* o : engine.findAllWithTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Our axes put +Z forward; glm's lookAt looks down -Z, which a mirror in X fixes.
    const glm::vec3 eye = t.position();
    const glm::mat4 view = glm::lookAt(eye, eye + t.forward(), t.up());
    return glm::scale(glm::mat4(1.f), glm::vec3(-1.f, 1.f, 1.f)) * view;
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    if (orthographic) {
        const float h = orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

void registerCameraType() {
    TypeRegistry::instance()
        .component<Camera>("Camera")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("orthographic", &Camera::orthographic)
        .field("orthographicSize", &Camera::orthographicSize)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("clearToColor", &Camera::clearToColor)
        .field("depth", &Camera::depth);
}

}  // namespace hw
