#pragma once
// Start-up component of the SolarEngine analytics service: carries its app key and does no
// work of its own (the service is not part of this build).

#include <string>

#include "platform/core/Component.h"

namespace hw {

class SolarEngineAnalytics : public Component {
public:
    std::string AppKey;
    static inline std::string AppkeyStatic;
};

}  // namespace hw
