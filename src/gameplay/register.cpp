#include "gameplay/register.h"

namespace hw {

void registerGameplayTypes() {
    registerControllerTypes();
    registerJourneyTypes();
    registerCutsceneTypes();
    registerWeatherTypes();
}

}  // namespace hw
