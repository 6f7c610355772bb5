/*
 * Plays queued presses into the UI against real time. Each sampleInput() pass moves the presses on
 * from Waiting to Held and then Done, or to Missed. While a press is due or held, its path and its
 * place in the rectangle are resolved again on each pass, so a control that appears late or moves
 * is still followed. Finished presses stay in the list, where pending() and failures() read their
 * state.
 */
#include "platform/ui/ScriptedPointer.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiSystem.h"

namespace hw {

namespace {

// When the child path fails under one root, the next root of the same name is tried. A path
// without a slash names the root itself.
GameObject* findByPath(Engine& engine, const std::string& path) {
    const size_t slash = path.find('/');
    const std::string rootName = path.substr(0, slash);
    for (GameObject* root : engine.roots()) {
        if (root->name() != rootName) continue;
        GameObject* o = slash == std::string::npos ? root : root->findChild(path.substr(slash + 1));
        if (o) return o;
    }
    return nullptr;
}

}  // namespace

std::optional<Vec2> pressPoint(const GameObject& control, Vec2 within, float inset) {
    const auto* rect = control.getComponent<RectTransform>();
    auto screen = rect ? rect->screenRect() : std::nullopt;
    if (!screen) return std::nullopt;
    if (inset > 0.f) {
        // Capped at half the size, so the edges can meet but not cross: a control 10 pixels wide
        // with an inset of 8 loses 5 on each side, leaving its centre line.
        const Vec2 keep = glm::min(Vec2(inset), glm::abs(screen->size()) * 0.5f);
        screen->min += keep;
        screen->max -= keep;
    }
    // Written so that 0 and 1 land exactly on the edges, which belong to the control.
    const Vec2 p = screen->min * (Vec2(1.f) - within) + screen->max * within;
    const GameObject* parent = control.parent();
    const auto placed = parent ? uiFrameOf(*parent) : std::nullopt;
    return placed ? placed->drawnAt(p) : p;
}

void ScriptedPointer::press(std::string path, double fromSeconds, double forSeconds, Vec2 start, Vec2 end) {
    presses_.push_back({std::move(path), fromSeconds, fromSeconds + std::max(0.0, forSeconds), start, end});
}

bool ScriptedPointer::point(const Press& p, float progress, Vec2& out) const {
    GameObject* o = findByPath(engine_, p.path);
    if (!o || !o->activeInHierarchy()) return false;
    const auto at = pressPoint(*o, p.start + (p.end - p.start) * std::clamp(progress, 0.f, 1.f));
    if (!at) return false;
    out = *at;
    return true;
}

void ScriptedPointer::sampleInput() {
    const double now = engine_.time().realTime();
    UiSystem& ui = engine_.system<UiSystem>();
    for (Press& p : presses_) {
        // A press from 1 to 3 seconds is at 0.5 when the clock reads 2. A zero-length press has no
        // span to divide by and counts as complete.
        const float progress = p.to > p.from ? float((now - p.from) / (p.to - p.from)) : 1.f;
        Vec2 at;
        switch (p.state) {
            case Press::Waiting:
                if (now < p.from) break;
                // A zero-length press has no window to miss, so it goes on waiting for its
                // control.
                if (now >= p.to && p.to > p.from) {
                    p.state = Press::Missed;
                    Log::error("UI: the scripted press on '{}' found nothing active to press", p.path);
                    break;
                }
                if (!point(p, 0.f, at)) break;
                ui.pointerDown(at);
                p.state = Press::Held;
                break;
            case Press::Held:
                if (!point(p, progress, at)) {
                    // The control went away under the press: it ends where it is.
                    ui.pointerUp(Vec2(-1.f), false);
                    p.state = Press::Done;
                    break;
                }
                if (now >= p.to) {
                    // The last drag brings the control to the end point before the release, even
                    // when a long frame jumped past the end time.
                    ui.pointerDrag(at);
                    ui.pointerUp(at);
                    p.state = Press::Done;
                } else {
                    ui.pointerDrag(at);
                }
                break;
            case Press::Done:
            case Press::Missed: break;
        }
    }
}

bool ScriptedPointer::pending() const {
    return std::any_of(presses_.begin(), presses_.end(),
                       [](const Press& p) { return p.state == Press::Waiting || p.state == Press::Held; });
}

std::vector<std::string> ScriptedPointer::failures() const {
    std::vector<std::string> out;
    // Waiting presses are listed too, which is how a zero-length press whose control never turned
    // up gets reported.
    for (const Press& p : presses_)
        if (p.state == Press::Missed || p.state == Press::Waiting)
            out.push_back("press '" + p.path + "' (never active)");
    return out;
}

}  // namespace hw
