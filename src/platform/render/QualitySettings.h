#pragma once
// Graphics quality presets and the current one. Settings menus pick a level by index; the
// front-end reads the level's values and listens for changes.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Engine.h"

namespace hw {

struct QualityLevel {
    std::string name;
    int antiAliasing = 0;  // samples: 0, 2, 4 or 8
    bool shadows = true;
    float shadowDistance = 50.f;
    float lodBias = 1.f;
    // Mipmap levels skipped when uploading textures (0 = full size).
    int textureLimit = 0;
    // Size of the 3D render as a share of the screen size (1 = full).
    float renderScale = 1.f;
    // Meshes farther than this from the camera (metres, to their bounds) are not drawn;
    // 0 leaves it to the camera's far clip.
    float drawDistance = 0.f;
    // Most live particles an emitter keeps at this level.
    int particleBudget = 1000;
};

class QualitySettings final : public EngineSystem {
public:
    using Listener = std::function<void(int level, bool applyExpensiveChanges)>;
    using ListenerId = int;

    // Low, Medium and High; High is the current one.
    explicit QualitySettings(Engine& engine);

    const std::vector<QualityLevel>& levels() const { return levels_; }
    std::vector<std::string> names() const;
    // Replaces the presets (at least one; an empty list is misuse and throws); the current
    // level is clamped into the new list.
    void setLevels(std::vector<QualityLevel> levels);

    int level() const { return current_; }
    const QualityLevel& current() const { return levels_[static_cast<size_t>(current_)]; }
    // An index outside the list is logged and clamped. Listeners hear about real changes only.
    void setQualityLevel(int level, bool applyExpensiveChanges = true);
    void increaseLevel(bool applyExpensiveChanges = true) {
        setQualityLevel(current_ + 1, applyExpensiveChanges);
    }
    void decreaseLevel(bool applyExpensiveChanges = true) {
        setQualityLevel(current_ - 1, applyExpensiveChanges);
    }

    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

private:
    std::vector<QualityLevel> levels_;
    int current_ = 0;
    std::vector<std::pair<ListenerId, Listener>> listeners_;
    ListenerId nextId_ = 1;
};

}  // namespace hw
