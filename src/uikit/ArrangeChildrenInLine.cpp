/*
 * Places the children in a row by their index; with the default spacing of 2 the third sits 4 from
 * startPosition.
 */
#include "uikit/ArrangeChildrenInLine.h"

#include "platform/core/Transform.h"

namespace hw {

void ArrangeChildrenInLine::ArrangeChildren() {
    const auto& children = gameObject().children();
    for (size_t i = 0; i < children.size(); ++i)
        children[i]->transform().setLocalPosition(
            {startPosition.x + spacing * static_cast<float>(i), startPosition.y, startPosition.z});
}

}  // namespace hw
