#pragma once
// A camera: how the scene is seen from its object. Draws to the screen, or to an off-screen
// image when it has a target.

#include <memory>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Types.h"

namespace hw {

class RenderImage;

class Camera : public Component {
public:
    float fieldOfView = 60.f;  // vertical, degrees
    float nearClip = 0.3f;
    float farClip = 1000.f;
    bool orthographic = false;
    float orthographicSize = 5.f;
    Color backgroundColor{0.19f, 0.30f, 0.47f, 1.f};
    // Solid colour instead of the sky (transparent captures).
    bool clearToColor = false;
    // Higher draws later, on top.
    float depth = 0.f;
    // Null: the screen.
    std::shared_ptr<RenderImage> targetImage;

    // The enabled camera tagged "MainCamera" of the loaded scenes.
    static Camera* main(const Engine& engine);
    // Every enabled camera, lowest depth first (the order they draw in); ties keep scene order.
    static std::vector<Camera*> allCameras(const Engine& engine);

    // Size of what the camera draws into: its target image, or else the screen.
    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    glm::mat4 viewMatrix() const;
    glm::mat4 projectionMatrix(float aspect) const;
};

void registerCameraType();

}  // namespace hw
