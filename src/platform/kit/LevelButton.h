#pragma once
// A level's button on a level list: locked, it takes no clicks, shows its lock picture and
// reads "LOCKED"; unlocked, the reverse. Works the button and the toggle on its own object
// unless others are named.

#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class Button;
class Text;
class Toggle;

class LevelButton : public Component {
public:
    Ref<GameObject> lockIcon;
    // Empty: the first text label below this object.
    Ref<Text> label;
    Ref<Button> button;
    Ref<Toggle> toggle;
    std::string lockedText = "LOCKED";
    std::string unlockedText = "UNLOCKED";
    // The state last applied; a scene may start a button locked.
    bool locked = false;

    void Lock();
    void Unlock();
    bool isLocked() const { return locked; }

    void onFirstRun() override;

private:
    void apply(bool lockedNow);
};

}  // namespace hw
