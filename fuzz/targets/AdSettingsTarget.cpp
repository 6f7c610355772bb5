/*
 * Parses the bytes as ad network settings and, if that succeeds, also runs problem() on the
 * result.
 */
#include <string>
#include <string_view>

#include "FuzzTargets.h"
#include "services/ads/AdNetworkSettings.h"

namespace hw::fuzz {

void adSettings(const uint8_t* data, size_t size) {
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (auto settings = adsdk::AdNetworkSettings::fromJsonText(text, error)) (void)settings->problem();
}

}  // namespace hw::fuzz
