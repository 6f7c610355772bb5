#pragma once
// Parts of the screen that something outside the UI covers (a banner advert), so that the
// HUD can keep clear of them and the layout check can see them. Whoever draws over the
// screen registers a source under a key of its own; a source says what it covers on a
// screen of a given size, so the answer follows the screen as it changes.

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

    explicit ScreenCover(Engine& engine) : engine_(engine) {}

    // Replaces the key's source; an empty function removes it.
    void setSource(const std::string& key, Source source);
    // Everything covered on the engine's screen now.
    std::vector<UiRect> covered() const;

private:
    Engine& engine_;
    std::map<std::string, Source> sources_;
};

}  // namespace hw
