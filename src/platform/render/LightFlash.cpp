/*
 * Drives a light's intensity and the scene's ambient through a timed series of flashes.
 * onEnabled() records the light's own intensity and starts at full strength, onUpdate() turns
 * elapsed time into a strength from 0 to 1, and apply() writes it to both. onDisabled() undoes
 * both, using the recorded intensity and the boost still applied.
 */
#include "platform/render/LightFlash.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"

namespace hw {

Light* LightFlash::target() const { return light ? light.get() : gameObject().getComponent<Light>(); }

// The gap falls only between flashes: 2 flashes of 0.12 with a gap of 0.15 last 0.39 seconds. Zero
// flashes are handled apart, as the formula would give minus one gap.
float LightFlash::patternLength() const {
    const int n = std::max(0, flashes);
    return n == 0 ? 0.f : float(n) * flashLength + float(n - 1) * gap;
}

void LightFlash::onEnabled() {
    Light* l = target();
    if (!l) {
        Log::warning("LightFlash on '{}': no light to flash", gameObject().path());
        return;
    }
    // Must be read before apply() overwrites the intensity, or the flash itself would be taken for
    // the resting value.
    baseIntensity_ = l->intensity;
    appliedBoost_ = 0.f;
    running_ = true;
    elapsed_ = 0.f;
    apply(1.f);
}

void LightFlash::onDisabled() {
    if (!running_) return;
    running_ = false;
    if (Light* l = target()) l->intensity = baseIntensity_;
    RenderSettings& settings = engine().system<RenderSettings>();
    // Only our own share is subtracted, so ambient changes made by others survive.
    settings.ambientIntensity = std::max(0.f, settings.ambientIntensity - appliedBoost_);
    appliedBoost_ = 0.f;
}

// Restarts the clock but keeps the recorded intensity, since the light may be in mid-flash now.
void LightFlash::Flash() {
    if (!running_) return;
    elapsed_ = 0.f;
    apply(1.f);
}

void LightFlash::onUpdate() {
    // Once the pattern is over the light is left alone until the next switch.
    if (!running_ || elapsed_ >= patternLength()) return;
    elapsed_ += time().unscaledDeltaTime();
    float strength = 0.f;
    const float period = flashLength + gap;
    // On the update that passes the end, strength stays 0, so the last apply() leaves the light at
    // rest.
    if (flashLength > 0.f && period > 0.f && elapsed_ < patternLength()) {
        // Time since the current flash began. With a period of 0.27, 0.30 elapsed gives 0.03, and
        // a flash length of 0.12 makes the strength 0.75.
        const float into = elapsed_ - period * std::floor(elapsed_ / period);
        if (into < flashLength) strength = 1.f - into / flashLength;
    }
    apply(strength);
}

void LightFlash::apply(float strength) {
    Light* l = target();
    if (!l) return;
    l->intensity = baseIntensity_ + (flashIntensity - baseIntensity_) * strength;
    // The ambient takes our brightening on top of whatever it is, so a second flash or a
    // change made meanwhile is kept when ours is taken back.
    RenderSettings& settings = engine().system<RenderSettings>();
    const float boost = ambientBoost * strength;
    // Swaps the previous boost for the new one: ambient 1.6 with 0.6 applied and a new boost of
    // 0.3 becomes 1.3.
    settings.ambientIntensity = std::max(0.f, settings.ambientIntensity + boost - appliedBoost_);
    appliedBoost_ = boost;
}

void registerLightFlashType() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry::instance()
        .component<LightFlash>("LightFlash")
        .field(HW_MEMBER(LightFlash::light))
        .field(HW_MEMBER(LightFlash::flashIntensity))
        .field(HW_MEMBER(LightFlash::ambientBoost))
        .field(HW_MEMBER(LightFlash::flashes))
        .field(HW_MEMBER(LightFlash::flashLength))
        .field(HW_MEMBER(LightFlash::gap))
        .op(HW_MEMBER(LightFlash::Flash));
}

}  // namespace hw
