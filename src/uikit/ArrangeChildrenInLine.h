#pragma once
// Lines up its children along x: child i at startPosition + (spacing * i, 0, 0), each time the
// component is switched on.

#include "platform/core/GameObject.h"

namespace hw {

class ArrangeChildrenInLine : public Component {
public:
    float spacing = 2.f;
    Vec3 startPosition{0.f};

    void ArrangeChildren();

    void onEnabled() override { ArrangeChildren(); }
};

}  // namespace hw
