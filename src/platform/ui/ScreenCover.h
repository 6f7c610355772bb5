#pragma once
// Parts of the screen that something outside the UI covers (a banner advert), so that the
// HUD can keep clear of them and the layout check can see them. Whoever draws over the
// screen registers a source under a key of its own; a source says what it covers on a
// screen of a given size, so the answer follows the screen as it changes.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/RectTransform.h"

namespace hw {

class ScreenCover final : public EngineSystem {
public:
    // Rectangles in screen pixels, origin bottom left, on a screen of that size.
    using Source = std::function<std::vector<UiRect>(int width, int height)>;
    // A number that changes whenever the source's answer may have changed (a banner shown,
    // hidden, loaded or gone). The HUD asks several times a frame; the answer is worked out
    // again only when a revision or the screen size moved.
    using Revision = std::function<uint64_t()>;

    explicit ScreenCover(Engine& engine) : engine_(engine) {}

    // Replaces the key's source; an empty function removes it. A source without a revision
    // is asked again on every call.
    void setSource(const std::string& key, Source source, Revision revision = {});
    // Everything covered on the engine's screen now.
    const std::vector<UiRect>& covered() const;
    // Goes up whenever covered() gives a different answer than before.
    uint64_t revision() const;

private:
    struct Entry {
        Source source;
        Revision revision;
        mutable uint64_t seen = 0;  // the revision the kept answer was made at
    };
    void refresh() const;

    Engine& engine_;
    std::map<std::string, Entry> sources_;
    mutable std::vector<UiRect> covered_;
    mutable bool valid_ = false;
    mutable int width_ = 0, height_ = 0;
    mutable uint64_t revision_ = 1;
};

}  // namespace hw
