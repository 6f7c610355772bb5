/*
 * Works out whether a control may react by walking from its object up through the parents, folding
 * canvas groups into one state and stopping at a disabled canvas. The click handlers of the base
 * control and the button, and the clamp on an image's fill amount, sit here too.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"

namespace hw {

CanvasGroupState canvasGroupStateOf(const GameObject& object) {
    CanvasGroupState state;
    for (const GameObject* o = &object; o; o = o->parent()) {
        bool stop = false;
        for (CanvasGroup* g : o->getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            state.alpha *= g->alpha;
            state.interactable = state.interactable && g->interactable;
            state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
            // Acted on only after the object's other groups are folded in, so it cuts off the
            // parents and not its neighbours, whatever their order.
            stop = stop || g->ignoreParentGroups;
        }
        if (stop) break;
    }
    return state;
}

bool Selectable::isInteractable() const {
    if (!interactable || !isActiveAndEnabled()) return false;
    for (const GameObject* o = &gameObject(); o; o = o->parent())
        for (Canvas* c : o->getComponents<Canvas>())
            if (!c->enabled()) return false;
    return canvasGroupStateOf(gameObject()).interactable;
}

void Selectable::onClicked(const Vec2*) {}

void Button::onClicked(const Vec2*) {
    engine().runNamedHook(*this, "click", [this] { onClick.invoke(); });
}

void Image::setFillAmount(float amount) { fillAmount = std::clamp(amount, 0.f, 1.f); }

}  // namespace hw
