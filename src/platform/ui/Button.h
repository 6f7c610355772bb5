#pragma once
// A push button: a click raises onClick once.

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace hw {

class Button : public Selectable {
public:
    Event onClick;

    void onClicked(const Vec2* screenPoint) override;
};

}  // namespace hw
