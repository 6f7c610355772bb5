/*
 * Finds the cameras of an engine and builds their view and projection matrices. Size comes from
 * the target image if there is one, otherwise from the screen, and aspect() derives from it.
 * projectionMatrix takes the aspect from its caller, so it can differ from the camera's own.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/render/RenderImage.h"
#include "platform/render/Screen.h"

namespace hw {

Camera* Camera::main(const Engine& engine) {
    // Tagged objects with no Camera, or an inactive one, are passed over; the first usable one
    // wins.
    for (GameObject* o : engine.findAllWithTag("MainCamera"))
        if (auto* c = o->getComponent<Camera>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras(const Engine& engine) {
    std::vector<Camera*> out;
    for (Camera* c : engine.findObjectsOfType<Camera>())
        if (c->isActiveAndEnabled()) out.push_back(c);
    // Lower depth comes first. The stable sort keeps cameras of equal depth in the order they were
    // found.
    std::stable_sort(out.begin(), out.end(),
                     [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return out;
}

int Camera::pixelWidth() const {
    return targetImage ? targetImage->width() : engine().system<Screen>().width();
}

int Camera::pixelHeight() const {
    return targetImage ? targetImage->height() : engine().system<Screen>().height();
}

float Camera::aspect() const {
    const int h = pixelHeight();
    // A height of 0 gives 1 instead of a division by zero.
    return h > 0 ? static_cast<float>(pixelWidth()) / static_cast<float>(h) : 1.f;
}

glm::mat4 Camera::viewMatrix() const {
    const Transform& t = transform();
    // Our axes put +Z forward; glm's lookAt looks down -Z, which a mirror in X fixes.
    const glm::vec3 eye = t.position();
    const glm::mat4 view = glm::lookAt(eye, eye + t.forward(), t.up());
    // Applied after the view: from the origin, a point at (1, 0, 5) comes out of lookAt as (-1, 0,
    // -5) and ends as (1, 0, -5), on the right. The mirror also reverses triangle winding, which
    // culling must allow for.
    return glm::scale(glm::mat4(1.f), glm::vec3(-1.f, 1.f, 1.f)) * view;
}

glm::mat4 Camera::projectionMatrix(float aspect) const {
    if (orthographic) {
        // orthographicSize is half the height: size 5 at aspect 2 shows 20 by 10 units.
        const float h = orthographicSize, w = h * aspect;
        return glm::ortho(-w, w, -h, h, nearClip, farClip);
    }
    // The field of view is vertical, in degrees; nearClip must be above 0 here.
    return glm::perspective(glm::radians(fieldOfView), aspect, nearClip, farClip);
}

// Makes these fields known to reflection by name; targetImage is not among them.
void registerCameraType() {
    TypeRegistry::instance()
        .component<Camera>("Camera")
        .field(HW_MEMBER(Camera::fieldOfView))
        .field(HW_MEMBER(Camera::nearClip))
        .field(HW_MEMBER(Camera::farClip))
        .field(HW_MEMBER(Camera::orthographic))
        .field(HW_MEMBER(Camera::orthographicSize))
        .field(HW_MEMBER(Camera::backgroundColor))
        .field(HW_MEMBER(Camera::clearToColor))
        .field(HW_MEMBER(Camera::depth));
}

}  // namespace hw
