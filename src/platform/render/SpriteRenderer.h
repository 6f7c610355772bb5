#pragma once
// A flat picture (a sprite by name) placed in the world, tinted by its colour. The screenshot
// renderer does not draw sprites yet; the state is there for the window and for colour
// tweens.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Types.h"

namespace hw {

class SpriteRenderer : public Component {
public:
    std::string sprite;
    Color color = Color::white();
    bool flipX = false;
    bool flipY = false;
};

}  // namespace hw
