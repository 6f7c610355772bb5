#pragma once
// The persistent container of the outside services' objects. Its child "Canvas_Plugin" is
// kept last among its siblings so that it draws above them.

#include "platform/core/Component.h"

namespace hw {

class PluginManager : public Component {
public:
    static constexpr const char* kPluginCanvas = "Canvas_Plugin";

    void onCreated() override;
    // Puts the child "Canvas_Plugin", if there is one, last among its siblings.
    void OnValidate();
};

}  // namespace hw
