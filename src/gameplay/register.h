#pragma once

namespace hw {

// Each registers the component types of one area of the gameplay scene (idempotent).
void registerControllerTypes();
void registerJourneyTypes();
void registerCutsceneTypes();
void registerWeatherTypes();

// All of the gameplay scene's component types.
void registerGameplayTypes();

}  // namespace hw
