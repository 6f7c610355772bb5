#pragma once
// Switches from the truck to the animal that the player walks into the cargo truck.

#include "platform/core/GameObject.h"

namespace hw {

class ShowAnimalForLoading : public Component {
public:
    Ref<GameObject> TruckCam;
    Ref<GameObject> AnimalCam;
    Ref<GameObject> SliderButton;
    Ref<GameObject> JoystickForCowMovement;
    Ref<GameObject> ColliderObj;

    void ShowAnimalNow();
    void ShowAnimal();
    void DoorOpenSound();
    void LoaderPlaneSound();
};

}  // namespace hw
