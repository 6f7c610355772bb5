/*
 * Derives a light's place and direction from its object's transform, and filters the engine's
 * lights down to those enabled on active objects.
 */
#include "platform/render/Light.h"

#include "platform/core/Engine.h"

namespace hw {

Vec3 Light::direction() const { return transform().forward(); }

Vec3 Light::position() const { return transform().position(); }

std::vector<Light*> Light::active(const Engine& engine) {
    std::vector<Light*> out;
    for (Light* l : engine.findObjectsOfType<Light>())
        if (l->isActiveAndEnabled()) out.push_back(l);
    return out;
}

}  // namespace hw
