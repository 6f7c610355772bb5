/*
 * Puts one locked flag onto a button, a toggle, an icon and a label; Lock(), Unlock() and the
 * first run all go through apply().
 */
#include "platform/kit/LevelButton.h"

#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"

namespace hw {

void LevelButton::Lock() { apply(true); }

void LevelButton::Unlock() { apply(false); }

void LevelButton::onFirstRun() { apply(locked); }

void LevelButton::apply(bool lockedNow) {
    locked = lockedNow;
    // A named reference wins over the component on this object; either may be missing, so each
    // part is optional.
    Button* b = button.get() ? button.get() : getComponent<Button>();
    Toggle* t = toggle.get() ? toggle.get() : getComponent<Toggle>();
    if (b) b->interactable = !locked;
    if (t) t->interactable = !locked;
    if (GameObject* icon = lockIcon.get()) icon->setActive(locked);
    Text* text = label.get() ? label.get() : getComponentInChildren<Text>(true);
    if (text) text->text = locked ? lockedText : unlockedText;
}

}  // namespace hw
