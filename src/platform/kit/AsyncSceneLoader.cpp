#include "platform/kit/AsyncSceneLoader.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {
// A background load reports 0.9 once the scene is read; the rest is the switch itself.
constexpr float kReadProgress = 0.9f;
}  // namespace

void AsyncSceneLoader::loadScene(const std::string& sceneName) {
    auto load = engine().scenes().loadAsync(sceneName);
    if (load->isDone()) return;  // refused; the scene manager said why
    load->allowActivation = false;
    load_ = std::move(load);
    startedAt_ = time().realTime();
    shown_ = 0.f;
    engine().time().setTimeScale(1.f);
    if (GameObject* panel = loadingPanel.get()) panel->setActive(true);
    show(0.f);
}

void AsyncSceneLoader::show(float progress) {
    shown_ = std::max(shown_, std::clamp(progress, 0.f, 1.f));
    if (Text* label = progressText.get()) label->text = fmt::format("{}%", std::lround(shown_ * 100.f));
    if (Image* fill = progressFill.get()) fill->setFillAmount(shown_);
}

void AsyncSceneLoader::onUpdate() {
    if (!load_) return;
    if (load_->isDone()) {
        // Switched, or replaced by another load. A loader that outlives the old scene (kept
        // across scenes) takes its screen down.
        load_.reset();
        if (GameObject* panel = loadingPanel.get()) panel->setActive(false);
        return;
    }
    show(load_->progress() / kReadProgress);
    const bool read = load_->progress() >= kReadProgress;
    if (read && time().realTime() - startedAt_ >= double(minimumSeconds)) load_->allowActivation = true;
}

}  // namespace hw
