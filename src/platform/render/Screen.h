#pragma once
// The size of the game's screen in pixels. Headless it is 1280 x 720; the window sets it
// whenever it changes.

#include <functional>
#include <vector>

#include "platform/core/Engine.h"

namespace hw {

class Screen final : public EngineSystem {
public:
    static constexpr int kDefaultWidth = 1280;
    static constexpr int kDefaultHeight = 720;

    explicit Screen(Engine& engine);

    int width() const { return width_; }
    int height() const { return height_; }
    float aspect() const { return static_cast<float>(width_) / static_cast<float>(height_); }
    // A side below 1 is logged and the size kept.
    void setSize(int width, int height);

private:
    int width_ = kDefaultWidth;
    int height_ = kDefaultHeight;
};

}  // namespace hw
