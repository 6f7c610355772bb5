#pragma once
// A texture shown as it is (no sprite slicing or filling), with a part of it chosen by uvRect.

#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace hw {

class RawImage : public Graphic {
public:
    std::string texture;
    // Part of the texture shown, in texture fractions.
    UiRect uvRect{{0.f, 0.f}, {1.f, 1.f}};
};

}  // namespace hw
