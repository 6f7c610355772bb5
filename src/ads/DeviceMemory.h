#pragma once
// The device's memory as the ad start-up's memory test sees it: the system's figure, unless
// a test or a tool has set another for this engine.

#include <optional>

#include "platform/core/Engine.h"

namespace hw {

class DeviceMemory final : public EngineSystem {
public:
    explicit DeviceMemory(Engine&) {}

    // Megabytes of system memory.
    int megabytes() const { return override_ ? *override_ : Engine::systemMemoryMB(); }
    // Pretends the device has this much memory (tests of low-end devices).
    void setMegabytes(int megabytes) { override_ = megabytes; }
    void useSystemFigure() { override_.reset(); }

private:
    std::optional<int> override_;
};

}  // namespace hw
