/*
 * Keeps a list of presets and an index into it, and calls the listeners when setQualityLevel moves
 * that index. The constructor fills the list, so current() has a level to return from the start,
 * and both setters keep the index inside the list. The new index is stored before the listeners
 * run, so one that reads current() already sees the new values. Replacing the list through
 * setLevels calls no listener.
 */
#include "platform/render/QualitySettings.h"

#include <algorithm>
#include <stdexcept>

#include "platform/core/Log.h"

namespace hw {

QualitySettings::QualitySettings(Engine&) {
    QualityLevel low{.name = "Low",
                     .antiAliasing = 0,
                     .shadows = false,
                     .shadowDistance = 0.f,
                     .lodBias = 0.4f,
                     .textureLimit = 1,
                     .renderScale = 0.75f,
                     .drawDistance = 120.f,
                     .particleBudget = 150};
    QualityLevel medium{.name = "Medium",
                        .antiAliasing = 0,
                        .shadows = true,
                        .shadowDistance = 40.f,
                        .lodBias = 0.7f,
                        .textureLimit = 0,
                        .renderScale = 1.f,
                        .drawDistance = 250.f,
                        .particleBudget = 500};
    QualityLevel high{.name = "High",
                      .antiAliasing = 4,
                      .shadows = true,
                      .shadowDistance = 150.f,
                      .lodBias = 1.f,
                      .textureLimit = 0,
                      .renderScale = 1.f,
                      .drawDistance = 0.f,
                      .particleBudget = 1500};
    levels_ = {low, medium, high};
    current_ = 2;
}

std::vector<std::string> QualitySettings::names() const {
    std::vector<std::string> out;
    for (const QualityLevel& l : levels_) out.push_back(l.name);
    return out;
}

void QualitySettings::setLevels(std::vector<QualityLevel> levels) {
    if (levels.empty())
        throw std::logic_error("QualitySettings::setLevels: the list needs at least one level");
    levels_ = std::move(levels);
    // From High (2), a new list of two levels leaves 1. The check for an empty list matters here
    // too: it keeps the upper bound from falling to -1, below the lower one.
    current_ = std::clamp(current_, 0, static_cast<int>(levels_.size()) - 1);
}

void QualitySettings::setQualityLevel(int level, bool applyExpensiveChanges) {
    const int last = static_cast<int>(levels_.size()) - 1;
    if (level < 0 || level > last) {
        // Stepping past an end also lands here: increaseLevel at High asks for 3, gets 2 back, and
        // returns at the comparison below with a warning but no calls.
        const int clamped = std::clamp(level, 0, last);
        Log::warning("quality level {} does not exist (0 to {}); using {} ({})", level, last, clamped,
                     levels_[static_cast<size_t>(clamped)].name);
        level = clamped;
    }
    if (level == current_) return;
    current_ = level;
    // A copy: a listener may add or remove listeners.
    const auto listeners = listeners_;
    for (const auto& [id, fn] : listeners) fn(current_, applyExpensiveChanges);
}

QualitySettings::ListenerId QualitySettings::addListener(Listener listener) {
    // Ids count up and are not handed out again, so an old id cannot remove a later listener.
    const ListenerId id = nextId_++;
    listeners_.emplace_back(id, std::move(listener));
    return id;
}

void QualitySettings::removeListener(ListenerId id) {
    std::erase_if(listeners_, [id](const auto& p) { return p.first == id; });
}

}  // namespace hw
