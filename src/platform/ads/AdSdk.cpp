/*
 * Finds the ad SDK for an engine. Each engine's slot holds a non-owning pointer, set by
 * installAdSdk or else filled from the process-wide default factory on the first adSdk call and
 * then reused, so a factory set later does not affect a filled slot.
 */
#include "platform/ads/AdSdk.h"

#include <stdexcept>

#include "platform/core/Engine.h"

namespace hw::adsdk {

namespace {

// Holds the SDK chosen for one engine.
class AdSdkSlot final : public EngineSystem {
public:
    explicit AdSdkSlot(Engine&) {}
    AdSdk* sdk = nullptr;
};

// A function-local static is built on first use, so setting the factory during static
// initialisation works.
std::function<AdSdk&(Engine&)>& defaultFactory() {
    static std::function<AdSdk&(Engine&)> factory;
    return factory;
}

}  // namespace

AdSdk& adSdk(Engine& engine) {
    auto& slot = engine.system<AdSdkSlot>();
    if (!slot.sdk) {
        if (!defaultFactory())
            throw std::logic_error("No ad SDK for this engine: was registerAdServiceTypes() or "
                                   "installSimulatedAdNetwork() called?");
        slot.sdk = &defaultFactory()(engine);
    }
    return *slot.sdk;
}

void installAdSdk(Engine& engine, AdSdk& sdk) { engine.system<AdSdkSlot>().sdk = &sdk; }

void setDefaultAdSdkFactory(std::function<AdSdk&(Engine&)> factory) { defaultFactory() = std::move(factory); }

}  // namespace hw::adsdk
