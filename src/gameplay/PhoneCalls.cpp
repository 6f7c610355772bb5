/*
 * Two routines run in turn: one waits out the opening delay and starts the other, which loops over
 * the calls. Both are held in activationRoutine, so disabling stops whichever is current. The ring
 * tone is looked up through GameController at each use, and a missing one only makes the call
 * silent.
 */
#include "gameplay/PhoneCalls.h"

#include "gameplay/GameController.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

namespace {

AudioSource* ringTone() {
    GameController* gc = GameController::Instance;
    return gc ? gc->PhoneCallSound.get() : nullptr;
}

}  // namespace

void PhoneCalls::onEnabled() { activationRoutine = startRoutine(StartCalls()); }

void PhoneCalls::onDisabled() {
    // A call in progress is left as it is: its object stays up and the tone keeps ringing.
    if (isRoutineRunning(activationRoutine)) stopRoutine(activationRoutine);
    activationRoutine = {};
}

Routine PhoneCalls::StartCalls() {
    co_await wait::seconds(5);
    // Replaces the handle of this routine, which is about to end, so that onDisabled stops the
    // loop instead.
    activationRoutine = startRoutine(CallLoop());
}

Routine PhoneCalls::CallLoop() {
    if (!ringTone())
        Log::warning("PhoneCalls on '{}': the controller's PhoneCallSound is not set; calls ring silently",
                     gameObject().path());
    for (;;) {
        if (gameObjectsToActivate.empty()) {
            Log::warning("PhoneCalls on '{}': gameObjectsToActivate is empty; no calls will ring",
                         gameObject().path());
            co_return;
        }
        // Also clears a call that was left showing when the component was disabled in mid-ring.
        for (const auto& call : gameObjectsToActivate)
            if (GameObject* o = call.get()) o->setActive(false);

        const int count = static_cast<int>(gameObjectsToActivate.size());
        // Holds its own reference across the wait, so the object that was shown is the one hidden
        // even if the list changes meanwhile.
        const Ref<GameObject> picked =
            gameObjectsToActivate[static_cast<size_t>(engine().random().range(0, count))];
        if (GameObject* o = picked.get()) o->setActive(true);
        if (AudioSource* tone = ringTone()) tone->Play();

        co_await wait::seconds(5);

        if (GameObject* o = picked.get()) o->setActive(false);
        if (AudioSource* tone = ringTone()) tone->Stop();

        co_await wait::seconds(45);
    }
}

}  // namespace hw
