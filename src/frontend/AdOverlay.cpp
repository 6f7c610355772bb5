/*
 * Builds the adverts of the simulated network as a list of UI quads and turns clicks on a
 * full-screen advert into a close. It keeps no advert state: each call asks the network again, and
 * without a network there are no quads and no click is taken. The close button's rectangle comes
 * from one method in screen pixels, used for both drawing and hit testing, so what the player sees
 * and what reacts stay the same.
 */
#include "frontend/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <fmt/format.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/Screen.h"
#include "platform/render/ScreenOverlays.h"
#include "services/ads/SimulatedAdNetwork.h"

namespace hw::frontend {

namespace {

// Appends one glyph quad per laid-out character, centred in the box. Rich text is off, so a unit
// id that happens to hold tag characters is shown as written.
void label(std::vector<UiQuad>& out, const std::string& text, Vec2 min, Vec2 max, float size, Color color) {
    TextStyle style;
    style.boxMin = min;
    style.boxMax = max;
    style.pixelSize = size;
    style.alignment = TextAnchor::MiddleCenter;
    style.richText = false;
    for (const GlyphQuad& g : FontAtlas::shared().layout(text, style))
        out.push_back({UiQuadKind::Glyph, g.min, g.max, g.uvMin, g.uvMax, color, nullptr});
}

void box(std::vector<UiQuad>& out, Vec2 min, Vec2 max, Color color) {
    out.push_back({UiQuadKind::Fill, min, max, {0, 0}, {1, 1}, color, nullptr});
}

}  // namespace

// Null when the engine has no simulated network, so each caller checks before use.
adsdk::SimulatedAdNetwork* AdOverlay::network() const {
    return engine_.findSystem<adsdk::SimulatedAdNetwork>();
}

bool AdOverlay::covers() const {
    const adsdk::SimulatedAdNetwork* n = network();
    return n && n->currentFullScreen();
}

// The button is 4 sides wide and 1 high, set 0.3 of a side in from the top right corner, where a
// side is a tenth of the screen height. At 1920x1080 the side is 108, giving (1455.6, 939.6) to
// (1887.6, 1047.6). On false, min and max are left untouched.
bool AdOverlay::closeButton(Vec2& min, Vec2& max) const {
    const adsdk::SimulatedAdNetwork* n = network();
    if (!n || !n->currentFullScreen()) return false;
    const Screen& s = engine_.system<Screen>();
    const float side = float(s.height()) * 0.1f;
    min = {float(s.width()) - side * 4.3f, float(s.height()) - side * 1.3f};
    max = {float(s.width()) - side * 0.3f, float(s.height()) - side * 0.3f};
    return true;
}

std::vector<UiQuad> AdOverlay::quads(int width, int height) const {
    std::vector<UiQuad> out;
    const adsdk::SimulatedAdNetwork* n = network();
    if (!n) return out;
    const Screen& screen = engine_.system<Screen>();
    // The target may differ in size from the screen, while closeButton answers in screen pixels;
    // these factors bridge the two.
    const float sx = float(width) / float(screen.width()), sy = float(height) / float(screen.height());
    const adsdk::AdNetworkSettings& settings = n->settings();
    // Target pixels per dp, taking the tighter axis. A 1280x720 target for 640x360 dp gives 2,
    // which caps the banner text at 44 pixels. The max with 1 keeps a zero setting from dividing
    // by zero.
    const float dp = std::min(float(width) / float(std::max(1, settings.screenWidthDp)),
                              float(height) / float(std::max(1, settings.screenHeightDp)));
    for (const auto& [b, x, y, w, h] : n->bannerPlacements(width, height)) {
        box(out, {x, y}, {x + w, y + h}, {0.95f, 0.95f, 0.85f, 1});
        box(out, {x, y}, {x + w, y + 2}, {0.2f, 0.5f, 0.9f, 1});
        label(out,
              fmt::format("{}Banner {}x{}  {}", b.testAd ? "Test Ad: " : "", b.size.width, b.size.height,
                          b.adUnitId),
              {x, y}, {x + w, y + h}, std::min(h * 0.3f, 22.f * dp), {0.15f, 0.15f, 0.2f, 1});
    }
    // Banners are already in the list, so the full-screen background appended next covers them.
    const auto shown = n->currentFullScreen();
    if (!shown) return out;
    const float W = float(width), H = float(height);
    box(out, {0, 0}, {W, H}, {0.08f, 0.1f, 0.16f, 1});
    box(out, {W * 0.1f, H * 0.25f}, {W * 0.9f, H * 0.75f}, {0.2f, 0.45f, 0.85f, 1});
    label(out, shown->testAd ? "Test Ad" : "Advert", {0, H * 0.28f}, {W, H * 0.42f}, H * 0.08f, {1, 1, 1, 1});
    label(out, std::string(adsdk::toString(shown->format)), {0, H * 0.42f}, {W, H * 0.55f}, H * 0.05f,
          {1, 1, 1, 1});
    label(out, shown->adUnitId, {0, H * 0.55f}, {W, H * 0.7f}, H * 0.035f, {0.85f, 0.9f, 1, 1});
    Vec2 cmin, cmax;
    // Flipping y also swaps the edges: the button's top, cmax.y, becomes the smaller row. On a
    // 1920x1080 target of a screen that size the rows run from 32.4 to 140.4.
    if (closeButton(cmin, cmax)) {
        // Screen pixels (y up) to target rows (y down).
        const Vec2 a{cmin.x * sx, H - cmax.y * sy}, b{cmax.x * sx, H - cmin.y * sy};
        const bool rewarded = shown->format == adsdk::AdFormat::Rewarded ||
                              shown->format == adsdk::AdFormat::RewardedInterstitial;
        const double left = shown->endsAt - n->now();
        std::string text = "Close";
        // Rounding up means 4.2 seconds left reads 5, and the count goes from 1 straight to Close
        // without showing 0.
        if (rewarded && !shown->rewardEarned && left > 0)
            text = fmt::format("Reward in {}", static_cast<int>(std::ceil(left)));
        box(out, a, b, {0, 0, 0, 0.6f});
        label(out, text, a, b, (b.y - a.y) * 0.4f, {1, 1, 1, 1});
    }
    return out;
}

bool AdOverlay::click(Vec2 p) {
    adsdk::SimulatedAdNetwork* n = network();
    if (!n || !n->currentFullScreen()) return false;
    Vec2 min, max;
    if (closeButton(min, max) && p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y) {
        const auto shown = n->currentFullScreen();
        // This only chooses whether to log; the close below is the same for every advert. It has
        // to run first, while the advert is still the current one.
        if (shown && !shown->rewardEarned && n->now() < shown->endsAt &&
            (shown->format == adsdk::AdFormat::Rewarded ||
             shown->format == adsdk::AdFormat::RewardedInterstitial))
            Log::info("Window: the rewarded advert was closed before its end: skipped, no reward");
        n->closeCurrent();
    }
    return true;
}

// The callback owns a copy of the overlay, but that copy holds a reference to the engine, so the
// engine must outlive it. It appends to the list and leaves quads already there in place.
void installAdOverlay(Engine& engine) {
    engine.system<ScreenOverlays>().set(
        "adverts", [overlay = AdOverlay(engine)](std::vector<UiQuad>& out, int w, int h) {
            const std::vector<UiQuad> quads = overlay.quads(w, h);
            out.insert(out.end(), quads.begin(), quads.end());
        });
}

}  // namespace hw::frontend
