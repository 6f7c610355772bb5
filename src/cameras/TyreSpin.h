#pragma once
// Spins a tyre (or any prop) about its own axes at a constant rate, after every frame update.

#include "platform/core/GameObject.h"

namespace hw {

class TyreSpin : public Component {
public:
    // Degrees per second, times the axis weights below.
    float speed = 50.f;
    // Kept for the scenes that set it; nothing reads it.
    float angle = 90.f;
    // Spin axis weights about the object's own x, y and z.
    float x = 0.f;
    float y = 0.f;
    float z = 0.f;

    void onLateUpdate() override;
};

}  // namespace hw
