/*
 * Provides small components that log what they do: a blinking lamp on a repeating timer, a
 * countdown coroutine, a spinner, a trigger logger and a bobbing tween. Engine hooks such as
 * onFirstRun, onUpdate and the trigger callbacks drive them, and they share no state.
 * registerSampleTypes enters the classes, their fields and their callable operations in the
 * TypeRegistry by name, so a renamed or added member has to be changed there too.
 */
#include "app/SampleComponents.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/physics/Collider.h"
#include "platform/tween/TweenRunner.h"

namespace hw::app {

void Beacon::onFirstRun() {
    Log::info("{}: ready, {} blinks every {} s", message, blinks, period);
    // The first period is the delay, so nothing blinks at once. Stop cancels by the same name, and
    // the two strings must match.
    invokeRepeating("Blink", period, period);
}

void Beacon::Blink() {
    if (lamp) lamp->setActive(!lamp->activeSelf());
    ++done_;
    Log::info("{}: blink {} at {:.2f} s", message, done_, time().time());
    // With period 0.5 and blinks 3, the lamp toggles after about 0.5, 1.0 and 1.5 s and then
    // stops.
    if (done_ >= blinks) Stop();
}

void Beacon::Stop() {
    cancelInvoke("Blink");
    Log::info("{}: stopped", message);
}

void Countdown::onFirstRun() { routine_ = startRoutine(run()); }

void Countdown::Restart() {
    // The running countdown is stopped first; otherwise two would count side by side and
    // onFinished would fire twice.
    stopRoutine(routine_);
    routine_ = startRoutine(run());
}

Routine Countdown::run() {
    // From 3 it logs 3, 2 and 1 with a second after each. Zero or less skips straight to
    // onFinished.
    for (int n = from; n > 0; --n) {
        Log::info("countdown: {}", n);
        co_await wait::seconds(1.0);
    }
    Log::info("countdown: done at {:.2f} s", time().time());
    onFinished.invoke();
}

// Scaling by the frame time keeps the speed independent of the frame rate: 90 degrees a second
// over 0.02 s is 1.8 degrees.
void Spinner::onUpdate() { transform().rotate(Vec3(0, 1, 0), degreesPerSecond * time().deltaTime()); }

void Spinner::SetSpeed(float degrees) {
    degreesPerSecond = degrees;
    Log::info("spinner '{}' now turns {} degrees a second", gameObject().name(), degrees);
}

void Spinner::onDisabled() {
    Log::info("spinner '{}' stopped at {:.0f} degrees", gameObject().name(),
              transform().localEulerAngles().y);
}

void GateLogger::onTriggerEnter(Collider& other) {
    Log::info("{}: '{}' entered at {:.2f} s", gateName, other.gameObject().name(), time().time());
}

void GateLogger::onTriggerExit(Collider& other) {
    Log::info("{}: '{}' left at {:.2f} s", gateName, other.gameObject().name(), time().time());
}

void Bobber::onFirstRun() {
    const Vec3 start = transform().position();
    engine()
        .system<TweenRunner>()
        .moveTo(gameObject(), start + Vec3(0, height, 0), period)
        .ease(Ease::InOutSine)
        .loops(-1, LoopType::PingPong)
        .onLoop([this] {
            // The tween loops without end, so only the first three turns are logged.
            if (++turns_ <= 3) Log::info("bobber '{}': turn {}", gameObject().name(), turns_);
        });
}

void registerSampleTypes() {
    auto& r = TypeRegistry::instance();
    r.component<Beacon>("Beacon")
        .field(HW_MEMBER(Beacon::message))
        .field(HW_MEMBER(Beacon::period))
        .field(HW_MEMBER(Beacon::blinks))
        .field(HW_MEMBER(Beacon::lamp))
        .op(HW_MEMBER(Beacon::Blink))
        .op(HW_MEMBER(Beacon::Stop));
    r.component<Countdown>("Countdown")
        .field(HW_MEMBER(Countdown::from))
        .field(HW_MEMBER(Countdown::onFinished))
        .op(HW_MEMBER(Countdown::Restart));
    r.component<Spinner>("Spinner")
        .field(HW_MEMBER(Spinner::degreesPerSecond))
        .op(HW_MEMBER(Spinner::SetSpeed));
    r.component<GateLogger>("GateLogger").field(HW_MEMBER(GateLogger::gateName));
    r.component<Bobber>("Bobber").field(HW_MEMBER(Bobber::height)).field(HW_MEMBER(Bobber::period));
}

}  // namespace hw::app
