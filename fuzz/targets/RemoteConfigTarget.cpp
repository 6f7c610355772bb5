/*
 * Parses the bytes as a remote-config template and, if that succeeds, walks its entries, adding up
 * the sizes of each key and value.
 */
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "services/remoteconfig/RemoteConfigSettings.h"

namespace hw::fuzz {

void remoteConfigTemplate(const uint8_t* data, size_t size) {
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto values = remoteconfig::parseTemplate(text, error)) {
        size_t total = 0;
        for (const auto& [key, value] : *values) total += key.size() + value.size();
        (void)total;
    }
}

}  // namespace hw::fuzz
