#include "uikit/TextBackdrop.h"

#include <algorithm>
#include <cctype>

#include "platform/render/FontAtlas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

void TextBackdrop::onEnabled() { follow(); }

// After the updates, so a caption set this frame already has its plate.
void TextBackdrop::onLateUpdate() { follow(); }

void TextBackdrop::follow() {
    auto* image = getComponent<Image>();
    if (!image) return;
    bool shows = false;
    if (const Text* t = label.get(); t && t->isActiveAndEnabled()) {
        const std::string shown = visibleText(t->text, t->richText);
        shows = std::any_of(shown.begin(), shown.end(), [](unsigned char c) { return !std::isspace(c); });
    }
    if (image->enabled() != shows) image->setEnabled(shows);
}

}  // namespace hw
