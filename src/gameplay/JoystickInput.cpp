/*
 * Polls the keyboard on each update and overwrites the animal's stick value, centring it when
 * disabled.
 */
#include "gameplay/JoystickInput.h"

#include "gameplay/JoystickController.h"
#include "platform/core/Engine.h"
#include "platform/input/Input.h"

namespace hw {

namespace {
// Either key of a pair counts once, and opposite directions cancel: Left with D gives 1 - 1 = 0.
float axis(const Input& input, Key negative, Key negativeAlt, Key positive, Key positiveAlt) {
    const bool neg = input.key(negative) || input.key(negativeAlt);
    const bool pos = input.key(positive) || input.key(positiveAlt);
    return static_cast<float>(pos) - static_cast<float>(neg);
}
}  // namespace

void JoystickInput::onUpdate() {
    const Input& input = engine().system<Input>();
    const Vec2 stick(axis(input, Key::Left, Key::A, Key::Right, Key::D),
                     axis(input, Key::Down, Key::S, Key::Up, Key::W));
    target->moveInput = stick;
}

// JoystickController keeps applying the last value, so without this reset the animal would walk
// on.
void JoystickInput::onDisabled() {
    if (JoystickController* animal = target.get()) animal->moveInput = Vec2(0.f);
}

}  // namespace hw
