#pragma once
// Sits on every drivable vehicle: the trailer and cargo models it can show, and the vehicle's
// reactions to the level (checkpoints, loose props, water, obstacles that end the run).

#include "platform/core/GameObject.h"
#include "platform/render/AssetRefs.h"

namespace hw {

class AudioSource;

class TruckAssets : public Component {
public:
    Ref<GameObject> SteeringHand;
    Ref<GameObject> Trailer_Flat;
    Ref<GameObject> Tank;
    Ref<GameObject> Plane;
    Ref<GameObject> Boat;
    Ref<GameObject> Car;
    Ref<GameObject> Tyre_Trail;
    MaterialRef Truck_Mat;
    Ref<AudioSource> HitSound;

    void onFirstRun() override;
    void onTriggerEnter(Collider& other) override;
    void onCollision(const Collision& collision) override;

    // Scheduled by a crash: the failed screen, heard through the cutscene camera.
    void LevelFailed();

private:
    void knockProp(GameObject& prop);
};

}  // namespace hw
