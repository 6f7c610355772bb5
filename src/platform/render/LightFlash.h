#pragma once
// Lightning on a light: while the component is enabled (and its object active) the light
// flashes `flashes` times, each a jump to `flashIntensity` that dies away over
// `flashLength`, with the scene's ambient brightened by `ambientBoost` at the same moments;
// then it rests at its own intensity until the component is switched off, which puts the
// intensity back and takes its brightening off the ambient. Real time: a paused game still sees its storm.
// Switching the component on is the "play the lightning animation" of a weather; `Flash` starts the pattern
// again.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class Light;

class LightFlash : public Component {
public:
    // Null: the Light on this object.
    Ref<Light> light;
    float flashIntensity = 4.f;
    float ambientBoost = 0.6f;
    int flashes = 2;
    float flashLength = 0.12f;  // seconds
    float gap = 0.15f;          // seconds between flashes

    void onEnabled() override;
    void onDisabled() override;
    void onUpdate() override;

    void Flash();
    // Between onEnabled and the end of the last flash.
    bool flashing() const { return running_ && elapsed_ < patternLength(); }
    float patternLength() const;

private:
    Light* target() const;
    void apply(float strength);

    bool running_ = false;
    float elapsed_ = 0.f;
    float baseIntensity_ = 1.f;
    float appliedBoost_ = 0.f;  // what we have added to the ambient now
};

void registerLightFlashType();

}  // namespace hw
