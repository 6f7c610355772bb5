#include "platform/ui/ScreenCover.h"

#include "platform/render/Screen.h"

namespace hw {

void ScreenCover::setSource(const std::string& key, Source source) {
    if (source)
        sources_[key] = std::move(source);
    else
        sources_.erase(key);
}

std::vector<UiRect> ScreenCover::covered() const {
    const Screen* screen = engine_.findSystem<Screen>();
    const int w = screen ? screen->width() : Screen::kDefaultWidth;
    const int h = screen ? screen->height() : Screen::kDefaultHeight;
    std::vector<UiRect> all;
    for (const auto& [key, source] : sources_) {
        std::vector<UiRect> rects = source(w, h);
        all.insert(all.end(), rects.begin(), rects.end());
    }
    return all;
}

}  // namespace hw
