/*
 * Refreshes up to three labels by polling the scene on each update: the truck's body for speed,
 * the controller or the saved state for coins, and the checkpoint chain for progress. The two
 * static formatters bound the numbers they are given, so the update code passes raw values.
 */
#include "gameplay/DriveHud.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "gameplay/CheckpointManager.h"
#include "gameplay/GameController.h"
#include "gameplay/SavedKeys.h"
#include "platform/core/Engine.h"
#include "platform/physics/RigidBody.h"
#include "platform/ui/Text.h"

namespace hw {

// The sign is dropped before the conversion. 13.9 m/s becomes 50.04 and shows as "50 km/h"; the
// cap of 9999 keeps the rounded number short.
std::string DriveHud::speedLabel(float metresPerSecond) {
    const float kmh = std::isfinite(metresPerSecond) ? std::abs(metresPerSecond) * 3.6f : 0.f;
    return fmt::format("{} km/h", static_cast<long long>(std::lround(std::min(kmh, 9999.f))));
}

// The total is raised to 0 first because clamp needs an upper bound that is not below its lower
// one. 9 of 8 shows as "8 / 8".
std::string DriveHud::checkpointsLabel(int passed, int total) {
    total = std::max(total, 0);
    return fmt::format("{} / {}", std::clamp(passed, 0, total), total);
}

void DriveHud::show(Text* label, const std::string& text) {
    // Only a changed text, so the label is not laid out again every frame.
    if (label && label->text != text) label->text = text;
}

void DriveHud::onUpdate() {
    Engine& e = engine();
    if (Text* speed = SpeedText.get()) {
        // Stays 0 when there is no tagged truck or it has no body.
        float v = 0.f;
        if (GameObject* truck = e.findWithTag("Player"))
            if (auto* body = truck->getComponent<RigidBody>()) v = glm::length(body->velocity());
        show(speed, speedLabel(v));
    }
    if (Text* coins = CoinsText.get()) {
        // The controller holds the balance while a level pays out; the store otherwise.
        const auto* controller = e.findObjectOfType<GameController>();
        show(coins, fmt::format("{} coins", controller ? controller->TotalScore
                                                       : e.savedState().getInt(keys::TotalCoins)));
    }
    if (Text* progress = CheckpointsText.get()) {
        const auto* chain = e.findObjectOfType<CheckpointManager>();
        GameObject& holder = progress->gameObject();
        const bool shown = chain && !chain->checkpoints.empty();
        if (holder.activeSelf() != shown) holder.setActive(shown);
        if (shown)
            show(progress, checkpointsLabel(chain->currentCheckpointIndex,
                                            static_cast<int>(chain->checkpoints.size())));
    }
}

}  // namespace hw
