#pragma once
// The saved-state keys of the advert stack. They belong to the game's one key table
// (gameplay/SavedKeys.h, which takes them in); they live here because the ads code sits below
// the gameplay code and may not include it.

#include <string_view>

namespace hw::keys {

inline constexpr std::string_view AdsRemoved = "AdsRemoved";        // 1: adverts off, rewarded ones kept
inline constexpr std::string_view AdsRemovedAll = "AdsRemovedAll";  // 1: rewarded adverts off too

}  // namespace hw::keys
