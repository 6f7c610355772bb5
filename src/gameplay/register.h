#pragma once

namespace hw {

// Each registers the component types of one area of the gameplay scene (idempotent).
// GameController, LevelInfo, LevelActivationObj, GameplayScreensHandler, GameComplete,
// ScoreCounterTwo and the driving read-out (register_controller.cpp).
void registerControllerTypes();
// Checkpoints and level triggers, the level timer, trailer, cargo and crane
// (register_journey.cpp).
void registerJourneyTypes();
// Cutscenes, phone calls, typed text and the steering wheel (register_cutscenes.cpp).
void registerCutsceneTypes();

// All of the gameplay scene's component types.
void registerGameplayTypes();

}  // namespace hw
