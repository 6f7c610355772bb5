/*
 * Merges the rectangles reported by the registered sources into one cached list, with a counter
 * that moves when the list does. Both getters run refresh() first, so polling the counter alone
 * also rebuilds a stale list, while adding or removing a source only drops the cache.
 */
#include "platform/ui/ScreenCover.h"

#include "platform/render/Screen.h"

namespace hw {

void ScreenCover::setSource(const std::string& key, Source source, Revision revision) {
    if (source)
        sources_[key] = Entry{std::move(source), std::move(revision)};
    else
        sources_.erase(key);
    valid_ = false;
}

void ScreenCover::refresh() const {
    const Screen* screen = engine_.findSystem<Screen>();
    const int w = screen ? screen->width() : Screen::kDefaultWidth;
    const int h = screen ? screen->height() : Screen::kDefaultHeight;
    bool fresh = valid_ && w == width_ && h == height_;
    // There is no early exit: each revision has to be polled and stored, or a second source that
    // moved would force another rebuild on the next call.
    for (const auto& [key, entry] : sources_) {
        if (!entry.revision) {
            fresh = false;
        } else if (const uint64_t r = entry.revision(); r != entry.seen) {
            entry.seen = r;
            fresh = false;
        }
    }
    if (fresh) return;
    std::vector<UiRect> all;
    for (const auto& [key, entry] : sources_) {
        std::vector<UiRect> rects = entry.source(w, h);
        all.insert(all.end(), rects.begin(), rects.end());
    }
    if (all != covered_) {
        covered_ = std::move(all);
        ++revision_;
    }
    valid_ = true;
    width_ = w;
    height_ = h;
}

const std::vector<UiRect>& ScreenCover::covered() const {
    refresh();
    return covered_;
}

uint64_t ScreenCover::revision() const {
    refresh();
    return revision_;
}

}  // namespace hw
