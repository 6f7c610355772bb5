#pragma once
// A light of the scene. It shines while the component is enabled and its object active.

#include "platform/core/GameObject.h"
#include "platform/core/Types.h"

namespace hw {

class Engine;

enum class LightType { Directional, Point, Spot };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    LightType lightType = LightType::Point;
    Color color = Color::white();
    float intensity = 1.f;
    // Point and spot lights: distance at which the light has faded out.
    float range = 10.f;
    // Spot lights: full cone angle, degrees.
    float spotAngle = 30.f;
    LightShadows shadows = LightShadows::None;

    // Directional lights shine along the object's forward (+Z); point and spot lights sit at
    // its position.
    Vec3 direction() const;
    Vec3 position() const;

    // The lights that shine now, in scene order.
    static std::vector<Light*> active(const Engine& engine);
};

}  // namespace hw
