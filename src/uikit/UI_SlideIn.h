#pragma once
// Each time it is switched on, the element starts one screen away from where it rests (below,
// above, left or right of it) and slides back in `duration` seconds, slow at both ends.

#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/ui/RectTransform.h"

namespace hw {

enum class SlideType { FromBottom, FromTop, FromLeft, FromRight };

class UI_SlideIn : public Component {
public:
    SlideType slideType = SlideType::FromBottom;
    Ref<RectTransform> rectObject;
    Vec2 anchoredPosition{0.f};  // the rest position
    Vec2 startingPosition{0.f};
    float smooth = 0.25f;  // kept for the scenes that set it; the slide does not use it
    float duration = 0.5f;

    void OpenWindow();

    void onCreated() override;
    void onEnabled() override;

private:
    Routine slide();
    // One screen in the units of the element's canvas.
    Vec2 screenSize() const;
};

}  // namespace hw
