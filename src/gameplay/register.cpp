/*
 * Runs the four area registrations one after another behind a single entry point.
 */
#include "gameplay/register.h"

#include "gameplay/WeatherSelection.h"

namespace hw {

void registerGameplayTypes() {
    registerControllerTypes();
    registerJourneyTypes();
    registerCutsceneTypes();
    registerWeatherTypes();
}

}  // namespace hw
