#pragma once
// A full-screen black-out that scene bindings take away with HideBO.

#include "platform/core/GameObject.h"

namespace hw {

class BlackOut : public Component {
public:
    void HideBO() { gameObject().setActive(false); }
};

}  // namespace hw
