#include "platform/ui/LayoutCheck.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

#include <fmt/format.h>

#include "platform/capture/PixelImage.h"
#include "platform/render/FontAtlas.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/ScreenCover.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace hw {

namespace {

float linear(float c) {
    c = std::clamp(c, 0.f, 1.f);
    return c <= 0.03928f ? c / 12.92f : std::pow((c + 0.055f) / 1.055f, 2.4f);
}

float luminance(const Color& c) {
    return 0.2126f * linear(c.r) + 0.7152f * linear(c.g) + 0.0722f * linear(c.b);
}

Color over(const Color& top, const Color& below) {
    const float a = std::clamp(top.a, 0.f, 1.f);
    return {top.r * a + below.r * (1 - a), top.g * a + below.g * (1 - a), top.b * a + below.b * (1 - a), 1.f};
}

bool isText(const UiDrawItem& item) { return dynamic_cast<const Text*>(item.graphic) != nullptr; }

// The part of an image's rectangle it paints: filled images only their fill.
UiRect paintedRect(const UiDrawItem& item) {
    UiRect r = item.screenRect;
    const auto* image = dynamic_cast<const Image*>(item.graphic);
    if (!image || image->type != ImageType::Filled) return r;
    const float f = std::clamp(image->fillAmount, 0.f, 1.f);
    const Vec2 size = r.size();
    if (image->fillMethod == FillMethod::Vertical) {
        // Origin 0 is the bottom (screen y grows upward here).
        if (image->fillOrigin == 0)
            r.max.y = r.min.y + size.y * f;
        else
            r.min.y = r.max.y - size.y * f;
    } else if (image->fillMethod == FillMethod::Horizontal && image->fillOrigin == 1) {
        r.min.x = r.max.x - size.x * f;
    } else {
        r.max.x = r.min.x + size.x * f;
    }
    return r;
}

struct Painter {
    Engine& engine;
    const LayoutCheckOptions& options;
    const MaterialLibrary* library = engine.findSystem<MaterialLibrary>();
    std::unordered_map<std::string, const PixelImage*> textures{};

    const PixelImage* pixelsOf(const std::string& name) {
        if (name.empty() || !library) return nullptr;
        auto [it, fresh] = textures.try_emplace(name, nullptr);
        if (fresh)
            if (auto t = library->findTexture(name)) it->second = t->pixels();
        return it->second && !it->second->empty() ? it->second : nullptr;
    }

    // The colour (with alpha) an image paints at a screen point, or none there.
    std::optional<Color> paintAt(const UiDrawItem& item, Vec2 p) {
        const Graphic& g = *item.graphic;
        const UiRect r = paintedRect(item);
        if (!(r.size().x > 0.f && r.size().y > 0.f) || !r.contains(p)) return std::nullopt;
        Color c = g.color;
        c.a *= item.groupAlpha;
        const PixelImage* pixels = nullptr;
        UiRect uv{{0, 0}, {1, 1}};
        if (const auto* image = dynamic_cast<const Image*>(&g))
            pixels = pixelsOf(image->sprite);
        else if (const auto* raw = dynamic_cast<const RawImage*>(&g))
            pixels = pixelsOf(raw->texture), uv = raw->uvRect;
        if (pixels) {
            const Vec2 t = (p - item.screenRect.min) / item.screenRect.size();
            const Vec2 at = uv.min + (uv.max - uv.min) * t;
            const int x = std::clamp(int(at.x * float(pixels->width())), 0, pixels->width() - 1);
            const int y = std::clamp(int((1.f - at.y) * float(pixels->height())), 0, pixels->height() - 1);
            const Color s = pixels->getPixel(x, y);
            c = {c.r * s.r, c.g * s.g, c.b * s.b, c.a * s.a};
        }
        return c;
    }

    Color sceneAt(Vec2 p) const {
        const PixelImage* scene = options.scene;
        if (!scene || scene->empty()) return Color::black();
        const Screen& screen = engine.system<Screen>();
        const int x =
            std::clamp(int(p.x / float(screen.width()) * float(scene->width())), 0, scene->width() - 1);
        const int y = std::clamp(int((1.f - p.y / float(screen.height())) * float(scene->height())), 0,
                                 scene->height() - 1);
        Color c = scene->getPixel(x, y);
        c.a = 1.f;
        return c;
    }
};

struct ShownText {
    const UiDrawItem* item;
    size_t index;
    std::vector<GlyphQuad> glyphs;  // screen pixels, y up
};

std::string fmtRect(const UiRect& r) {
    return fmt::format("{:.0f}x{:.0f} px at ({:.0f}, {:.0f})", r.size().x, r.size().y, r.min.x, r.min.y);
}

std::string shortQuote(std::string_view text) {
    std::string s(text.substr(0, 40));
    std::replace(s.begin(), s.end(), '\n', ' ');
    return "\"" + s + (text.size() > 40 ? "...\"" : "\"");
}

// The nearest control at or above an object.
const Selectable* controlOf(const GameObject* o) {
    for (; o; o = o->parent())
        for (const Selectable* s : o->getComponents<Selectable>())
            if (s->isActiveAndEnabled()) return s;
    return nullptr;
}

bool isAncestor(const GameObject* a, const GameObject* b) {
    for (const GameObject* o = b->parent(); o; o = o->parent())
        if (o == a) return true;
    return false;
}

// The topmost graphic that catches clicks at the point, leaving out one subtree.
const Graphic* hitBelow(const std::vector<UiDrawItem>& items, Vec2 p, const GameObject* without) {
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts || !it->covers(p)) continue;
        const GameObject* o = &it->graphic->gameObject();
        if (without && (o == without || isAncestor(without, o))) continue;
        return it->graphic;
    }
    return nullptr;
}

}  // namespace

std::string_view toString(LayoutFaultKind kind) {
    switch (kind) {
        case LayoutFaultKind::TextOverflow: return "text overflow";
        case LayoutFaultKind::ControlsOverlap: return "controls overlap";
        case LayoutFaultKind::OffScreen: return "off screen";
        case LayoutFaultKind::LowContrast: return "low contrast";
        case LayoutFaultKind::UnderCover: return "under a banner";
    }
    return "?";
}

std::string describe(const LayoutFault& f) {
    return fmt::format("{}: {}: {}", f.path, toString(f.kind), f.detail);
}

float contrastRatio(const Color& a, const Color& b) {
    const float la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

std::vector<LayoutFault> checkLayout(Engine& engine, const LayoutCheckOptions& options) {
    std::vector<LayoutFault> faults;
    const Screen& screen = engine.system<Screen>();
    const float W = float(screen.width()), H = float(screen.height());
    const float tol = options.tolerance;
    const std::vector<UiDrawItem> items = engine.system<UiSystem>().drawList();
    const FontAtlas& font = FontAtlas::shared();
    Painter painter{engine, options};

    auto shownAlpha = [](const UiDrawItem& item) { return item.graphic->color.a * item.groupAlpha; };

    // ---- the controls that take clicks ----
    // Objects with something shown at or below them.
    std::unordered_set<const GameObject*> drawn;
    for (const UiDrawItem& item : items) {
        if (shownAlpha(item) <= 0.01f) continue;
        for (const GameObject* o = &item.graphic->gameObject(); o; o = o->parent())
            if (!drawn.insert(o).second) break;
    }
    struct Control {
        const Selectable* selectable;
        UiRect rect;
    };
    std::vector<Control> controls;
    std::unordered_set<const GameObject*> seen;
    for (const UiDrawItem& item : items) {
        const Selectable* s = controlOf(&item.graphic->gameObject());
        if (!s || !seen.insert(&s->gameObject()).second) continue;
        if (!s->isInteractable() || !drawn.count(&s->gameObject())) continue;
        const auto* rt = s->getComponent<RectTransform>();
        const auto rect = rt ? rt->screenRect() : std::optional<UiRect>{};
        if (rect) controls.push_back({s, *rect});
    }
    // Objects that hold a control: a panel's backdrop drawn over labels takes them out of
    // play when the panel has controls of its own (a modal dialog over the screen below).
    std::unordered_set<const GameObject*> holdsControl;
    for (const Control& c : controls)
        for (const GameObject* o = &c.selectable->gameObject(); o; o = o->parent())
            if (!holdsControl.insert(o).second) break;

    // Whether what is drawn after item `i` hides the point: an opaque image, or the backdrop
    // of a panel with controls of its own that lies over it.
    auto hiddenAt = [&](size_t i, Vec2 p) {
        const GameObject* own = &items[i].graphic->gameObject();
        for (size_t j = i + 1; j < items.size(); ++j) {
            if (isText(items[j])) continue;
            const auto c = painter.paintAt(items[j], p);
            if (!c) continue;
            if (c->a >= 0.99f) return true;
            // The backdrop is the panel's own image, or a sibling of the panel's content (but
            // not a canvas-wide layer such as a fade).
            const GameObject* o = &items[j].graphic->gameObject();
            const GameObject* panel = o;
            if (!holdsControl.count(o) && o->parent() && !o->parent()->getComponent<Canvas>())
                panel = o->parent();
            if (c->a >= 0.5f && items[j].graphic->raycastTarget && items[j].blocksRaycasts &&
                holdsControl.count(panel) && !isAncestor(panel, own) && panel != own)
                return true;
        }
        return false;
    };

    // ---- labels: laid out as the renderers lay them out ----
    std::vector<ShownText> texts;
    for (size_t i = 0; i < items.size(); ++i) {
        const auto* text = dynamic_cast<const Text*>(items[i].graphic);
        if (!text || shownAlpha(items[i]) <= 0.01f) continue;
        const UiRect box = items[i].screenRect;
        TextStyle style;
        style.boxMin = {box.min.x, H - box.max.y};
        style.boxMax = {box.max.x, H - box.min.y};
        style.pixelSize = float(text->fontSize) * (items[i].canvas ? items[i].canvas->pixelScale() : 1.f);
        style.alignment = text->alignment;
        style.bold = text->fontStyle == FontStyle::Bold || text->fontStyle == FontStyle::BoldAndItalic;
        style.richText = text->richText;
        ShownText shown{&items[i], i, font.layout(text->text, style)};
        if (shown.glyphs.empty()) continue;
        for (GlyphQuad& q : shown.glyphs) {
            const float top = H - q.min.y, bottom = H - q.max.y;
            q.min.y = bottom;
            q.max.y = top;
        }
        const bool visible = std::any_of(shown.glyphs.begin(), shown.glyphs.end(), [&](const GlyphQuad& q) {
            return !hiddenAt(i, (q.min + q.max) * 0.5f);
        });
        if (visible) texts.push_back(std::move(shown));
    }

    for (const ShownText& t : texts) {
        const auto& text = static_cast<const Text&>(*t.item->graphic);
        const UiRect box = t.item->screenRect;
        UiRect ink{t.glyphs.front().min, t.glyphs.front().max};
        for (const GlyphQuad& q : t.glyphs) {
            ink.min = glm::min(ink.min, q.min);
            ink.max = glm::max(ink.max, q.max);
        }
        // Descenders may dip below a box that is exactly one line high.
        const float pixelSize = float(text.fontSize) * (t.item->canvas ? t.item->canvas->pixelScale() : 1.f);
        const float vtol = tol + 0.12f * pixelSize;
        if (ink.min.x < box.min.x - tol || ink.max.x > box.max.x + tol || ink.min.y < box.min.y - vtol ||
            ink.max.y > box.max.y + vtol)
            faults.push_back({LayoutFaultKind::TextOverflow,
                              t.item->graphic->gameObject().path(),
                              {},
                              fmt::format("{} at {:.0f} px needs {} but its rectangle is {}",
                                          shortQuote(text.text), pixelSize, fmtRect(ink), fmtRect(box))});
    }

    // ---- nothing shown beyond the screen's edges ----
    for (const UiDrawItem& item : items) {
        if (shownAlpha(item) <= 0.01f) continue;
        const UiRect r = isText(item) ? item.screenRect : paintedRect(item);
        if (!(r.size().x > 0.f && r.size().y > 0.f)) continue;
        if (isText(item) &&
            std::none_of(texts.begin(), texts.end(), [&](const ShownText& t) { return t.item == &item; }))
            continue;
        if (r.min.x < -tol || r.min.y < -tol || r.max.x > W + tol || r.max.y > H + tol)
            faults.push_back({LayoutFaultKind::OffScreen,
                              item.graphic->gameObject().path(),
                              {},
                              fmt::format("{} on a {:.0f}x{:.0f} screen", fmtRect(r), W, H)});
    }

    // ---- controls that take clicks do not overlap ----
    for (size_t a = 0; a < controls.size(); ++a)
        for (size_t b = a + 1; b < controls.size(); ++b) {
            const GameObject* oa = &controls[a].selectable->gameObject();
            const GameObject* ob = &controls[b].selectable->gameObject();
            if (isAncestor(oa, ob) || isAncestor(ob, oa)) continue;
            const UiRect& ra = controls[a].rect;
            const UiRect& rb = controls[b].rect;
            const UiRect cut{glm::max(ra.min, rb.min), glm::min(ra.max, rb.max)};
            if (cut.size().x <= tol || cut.size().y <= tol) continue;
            // They compete where the one on top hides the other, which would take the click
            // there without it. Something else between them (a modal panel's backdrop over the
            // HUD) takes those clicks: the one below is out of play then.
            const Vec2 at = cut.center();
            const Graphic* hit = hitBelow(items, at, nullptr);
            const Selectable* top = hit ? controlOf(&hit->gameObject()) : nullptr;
            if (top != controls[a].selectable && top != controls[b].selectable) continue;
            const Selectable* below =
                top == controls[a].selectable ? controls[b].selectable : controls[a].selectable;
            const Graphic* under = hitBelow(items, at, &top->gameObject());
            if (!under || controlOf(&under->gameObject()) != below) continue;
            faults.push_back({LayoutFaultKind::ControlsOverlap, oa->path(), ob->path(),
                              fmt::format("overlaps {} by {}", ob->path(), fmtRect(cut))});
        }

    // ---- nothing to read or press under a banner ----
    if (const auto* cover = engine.findSystem<ScreenCover>()) {
        auto underCover = [&](const UiRect& r, const std::string& path) {
            for (const UiRect& c : cover->covered()) {
                const UiRect cut{glm::max(r.min, c.min), glm::min(r.max, c.max)};
                if (cut.size().x > tol && cut.size().y > tol) {
                    faults.push_back({LayoutFaultKind::UnderCover,
                                      path,
                                      {},
                                      fmt::format("{} meets the cover {}", fmtRect(r), fmtRect(c))});
                    return;
                }
            }
        };
        for (const Control& c : controls) underCover(c.rect, c.selectable->gameObject().path());
        for (const ShownText& t : texts) {
            UiRect ink{t.glyphs.front().min, t.glyphs.front().max};
            for (const GlyphQuad& q : t.glyphs)
                ink.min = glm::min(ink.min, q.min), ink.max = glm::max(ink.max, q.max);
            if (!controlOf(&t.item->graphic->gameObject()))
                underCover(ink, t.item->graphic->gameObject().path());
        }
    }

    // ---- text stands out from what is behind it ----
    for (const ShownText& t : texts) {
        const Color fg = t.item->graphic->color;
        const float alpha = std::clamp(fg.a * t.item->groupAlpha, 0.f, 1.f);
        float worst = 1e9f;
        Color worstBg{}, worstFg{};
        const size_t n = t.glyphs.size();
        const size_t step = std::max<size_t>(1, n / 24);
        for (size_t g = 0; g < n; g += step) {
            const Vec2 p = (t.glyphs[g].min + t.glyphs[g].max) * 0.5f;
            if (hiddenAt(t.index, p)) continue;
            Color bg = painter.sceneAt(p);
            for (size_t j = 0; j < t.index; ++j) {
                if (isText(items[j])) continue;
                if (auto c = painter.paintAt(items[j], p)) bg = over(*c, bg);
            }
            // What is painted over the label (a dimming layer) changes both alike.
            Color shownFg = over({fg.r, fg.g, fg.b, alpha}, bg), shownBg = bg;
            for (size_t j = t.index + 1; j < items.size(); ++j) {
                if (isText(items[j])) continue;
                if (auto c = painter.paintAt(items[j], p))
                    shownFg = over(*c, shownFg), shownBg = over(*c, shownBg);
            }
            const float ratio = contrastRatio(shownFg, shownBg);
            if (ratio < worst) worst = ratio, worstBg = shownBg, worstFg = shownFg;
        }
        if (worst < options.minContrast)
            faults.push_back(
                {LayoutFaultKind::LowContrast,
                 t.item->graphic->gameObject().path(),
                 {},
                 fmt::format("{} is {:.2f}:1 against what is behind it (text {:.2f} {:.2f} {:.2f} "
                             "on {:.2f} {:.2f} {:.2f}), below {:.1f}:1",
                             shortQuote(static_cast<const Text&>(*t.item->graphic).text), worst, worstFg.r,
                             worstFg.g, worstFg.b, worstBg.r, worstBg.g, worstBg.b, options.minContrast)});
    }
    return faults;
}

}  // namespace hw
