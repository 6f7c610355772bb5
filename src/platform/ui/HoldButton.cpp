#include "platform/ui/HoldButton.h"

#include "platform/core/Engine.h"

namespace hw {

void HoldButton::press() {
    if (held_) return;
    held_ = true;
    engine().runNamedHook(*this, "press", [this] { onPress.invoke(); });
}

void HoldButton::release() {
    if (!held_) return;
    held_ = false;
    engine().runNamedHook(*this, "release", [this] { onRelease.invoke(); });
}

void HoldButton::onPointerDown(Vec2) { press(); }

void HoldButton::onPointerUp(Vec2) {
    pointerReleased_ = held_;
    pointerReleaseFrame_ = engine().time().frameCount();
    release();
}

void HoldButton::onClicked(const Vec2*) {
    // The release of a held press is a click too; that press has already been acted on.
    if (pointerReleased_ && pointerReleaseFrame_ == engine().time().frameCount()) {
        pointerReleased_ = false;
        return;
    }
    pointerReleased_ = false;
    press();
    release();
}

void HoldButton::onDisabled() { release(); }

}  // namespace hw
