#include "gameplay/TruckAssets.h"

#include "gameplay/CheckpointManager.h"
#include "gameplay/GameController.h"
#include "gameplay/GameplayScreensHandler.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/RigidBody.h"

namespace hw {

namespace {

constexpr float kPropPushForce = 200.f;

void failLevel(const GameObject& from) {
    if (GameplayScreensHandler* screens = GameplayScreensHandler::Instance) {
        screens->LevelDidFailed();
        return;
    }
    Log::warning("TruckAssets on {}: no GameplayScreensHandler in this scene; the failed screen "
                 "cannot be shown",
                 from.path());
}

}  // namespace

void TruckAssets::onFirstRun() { SteeringHand->setActive(true); }

void TruckAssets::onTriggerEnter(Collider& other) {
    GameObject& hit = other.gameObject();
    if (hit.compareTag("CheckPoint")) {
        if (GameObject* parent = hit.parent())
            if (auto* chain = parent->getComponent<CheckpointManager>())
                chain->OnPlayerCollidedWithCheckpoint(&hit);
    }
    if (hit.compareTag("rbobject")) knockProp(hit);
    // Water ends the level at once, without the crash delay.
    if (hit.compareTag("water")) failLevel(gameObject());
}

void TruckAssets::knockProp(GameObject& prop) {
    // Props stand as static scenery, whose collider physics builds once and never looks at
    // again: the flag must go before the prop gets a body and turns solid.
    prop.setStatic(false);
    if (AudioSource* sound = HitSound.get()) sound->Play();
    RigidBody* body = prop.getComponent<RigidBody>();
    if (!body) body = &prop.addComponent<RigidBody>();
    body->addForce(transform().forward() * kPropPushForce, ForceMode::Force);
    // Solid from now on, so the same prop cannot be knocked twice.
    if (auto* box = prop.getComponent<BoxCollider>())
        box->isTrigger = false;
    else
        Log::warning("TruckAssets: loose prop {} has no box collider to make solid", prop.path());
    if (GameObject* first = prop.child(0)) first->setActive(false);
}

void TruckAssets::onCollision(const Collision& collision) {
    if (!collision.gameObject().compareTag("Hit")) return;
    GameController* gc = GameController::Instance;
    if (!gc) {
        Log::warning("TruckAssets on {}: crashed, but there is no GameController in this scene",
                     gameObject().path());
        return;
    }
    gc->isGameFailed = true;
    if (GameObject* controls = gc->DriveCanvas.get())
        controls->setActive(false);
    else
        Log::warning("TruckAssets on {}: crashed, but the controller's DriveCanvas is not set to take away",
                     gameObject().path());
    // Every crash schedules its own call; the failed screen shows only once.
    invoke("LevelFailed", 5.f);
}

void TruckAssets::LevelFailed() {
    // A camera without ears must not keep the failed screen from showing.
    GameController* gc = GameController::Instance;
    GameObject* camera = gc ? gc->MainCamera.get() : nullptr;
    if (auto* listener = camera ? camera->getComponent<AudioListener>() : nullptr)
        listener->setEnabled(true);
    else
        Log::warning("TruckAssets: no AudioListener on the controller's MainCamera to switch on");
    failLevel(gameObject());
}

}  // namespace hw
