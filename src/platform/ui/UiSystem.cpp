/*
 * Turns the active object tree into a sorted draw list and sends pointer input back through that
 * same list. drawList() is built afresh on each call, hitTest() walks it from the top down, and
 * clicks and presses climb from the graphic they hit to the nearest object with an active control.
 * A press is remembered from pointerDown() to pointerUp(), so drags reach the object first pressed
 * wherever the pointer has gone. Controls are held by reference while handlers run, since a
 * handler may destroy them.
 */
#include "platform/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Image.h"
#include "platform/ui/Selectable.h"

namespace hw {

namespace {

// The items of one root canvas, kept together so that whole canvases are sorted without mixing
// their contents. `sequence` is the order in which the canvas was found and breaks ties.
struct CanvasBlock {
    Canvas* canvas = nullptr;
    size_t sequence = 0;
    std::vector<UiDrawItem> items;
};

// Folds the object's own groups into the state handed down from its parents. The reset has a pass
// of its own, so a group that ignores its parents drops only what came from above, wherever it
// stands among the object's groups. canvasGroupStateOf() reaches the same result from the bottom
// up, and the two have to agree: this one decides what is drawn and hit, the other what reacts.
CanvasGroupState applyOwnGroups(const GameObject& object, CanvasGroupState state) {
    const auto groups = object.getComponents<CanvasGroup>();
    for (const CanvasGroup* g : groups)
        if (g->enabled() && g->ignoreParentGroups) state = CanvasGroupState{};
    for (const CanvasGroup* g : groups) {
        if (!g->enabled()) continue;
        state.alpha *= g->alpha;
        state.interactable = state.interactable && g->interactable;
        state.blocksRaycasts = state.blocksRaycasts && g->blocksRaycasts;
    }
    return state;
}

// Lays out one canvas's subtree in draw order. The canvas object itself comes in with its
// frame already made.
void layOut(GameObject& object, const UiFrame& parentFrame, const CanvasGroupState& parentGroups,
            bool isCanvasObject, CanvasBlock& block) {
    if (!object.activeInHierarchy()) return;
    // A disabled nested canvas hides its whole subtree. An enabled one does not start a block: its
    // items stay in the root canvas's list and sort with it.
    if (!isCanvasObject)
        for (const Canvas* nested : object.getComponents<Canvas>())
            if (!nested->enabled()) return;
    // An object without a RectTransform hands its parent's frame on to its children unchanged.
    UiFrame frame = parentFrame;
    if (!isCanvasObject)
        if (auto* rt = object.getComponent<RectTransform>()) frame = rt->frameIn(parentFrame);
    // The canvas object's own groups are already in the state that findCanvases() passes in;
    // applying them again would turn an alpha of 0.5 into 0.25.
    const CanvasGroupState groups = isCanvasObject ? parentGroups : applyOwnGroups(object, parentGroups);
    for (Graphic* g : object.getComponents<Graphic>())
        if (g->enabled())
            block.items.push_back({g, block.canvas, frame.screenRect(), groups.alpha, groups.blocksRaycasts,
                                   frame.turn, frame.turned});
    // Children follow their parent and later siblings follow earlier ones, so what comes later in
    // the list lies on top.
    for (GameObject* child : object.children()) layOut(*child, frame, groups, false, block);
}

void findCanvases(GameObject& object, std::vector<CanvasBlock>& blocks) {
    if (!object.activeInHierarchy()) return;
    if (auto* canvas = object.getComponent<Canvas>()) {
        // The first canvas on the way down is a root canvas; its subtree is its own.
        if (!canvas->enabled() || !canvas->isScreenSpace()) return;
        auto frame = uiFrameOf(object);
        if (!frame) return;
        CanvasBlock block;
        block.canvas = canvas;
        block.sequence = blocks.size();
        layOut(object, *frame, canvasGroupStateOf(object), true, block);
        blocks.push_back(std::move(block));
        return;
    }
    for (GameObject* child : object.children()) findCanvases(*child, blocks);
}

// Whether the sprite pixel under the point is opaque enough for the image's threshold.
bool passesAlphaTest(const Engine& engine, const UiDrawItem& item, Vec2 p) {
    const auto* image = dynamic_cast<const Image*>(item.graphic);
    // Without a threshold, a sprite or readable pixels there is nothing to test, and the rectangle
    // alone decides.
    if (!image || image->alphaHitTestMinimumThreshold <= 0.f || image->sprite.empty()) return true;
    const auto* library = engine.findSystem<MaterialLibrary>();
    const auto texture = library ? library->findTexture(image->sprite) : nullptr;
    const PixelImage* pixels = texture ? texture->pixels() : nullptr;
    if (!pixels || pixels->empty()) return true;
    const Vec2 size = item.screenRect.size();
    if (size.x <= 0.f || size.y <= 0.f) return false;
    // A point on the right edge gives uv.x = 1, which on a sprite 64 pixels wide means column 64;
    // the clamp below brings it back to 63.
    const Vec2 uv = (p - item.screenRect.min) / size;
    // Row 0 of the pixels is the top; screen y grows upward.
    const int x = std::clamp(int(std::floor(uv.x * float(pixels->width()))), 0, pixels->width() - 1);
    const int y =
        std::clamp(int(std::floor((1.f - uv.y) * float(pixels->height()))), 0, pixels->height() - 1);
    return pixels->getPixel(x, y).a >= image->alphaHitTestMinimumThreshold;
}

}  // namespace

// Takes a screen point back through the graphic's turn, so it can be compared with the upright
// rectangle. A turn that cannot be inverted gives no point, which covers() and hitTest() treat as
// a miss.
std::optional<Vec2> UiDrawItem::uprightAt(Vec2 p) const {
    if (!turned) return p;
    const auto back = turn.inverse();
    if (!back) return std::nullopt;
    return back->apply(p);
}

bool UiDrawItem::covers(Vec2 p) const {
    const auto at = uprightAt(p);
    return at && screenRect.contains(*at);
}

UiSystem::UiSystem(Engine& engine) : engine_(engine) {}

std::vector<UiDrawItem> UiSystem::drawList() const {
    std::vector<CanvasBlock> blocks;
    for (GameObject* root : engine_.roots()) findCanvases(*root, blocks);
    // Sorted back to front, which hitTest() relies on. A camera-space canvas with sorting order
    // 100 still comes before an overlay canvas with order 0.
    std::stable_sort(blocks.begin(), blocks.end(), [](const CanvasBlock& a, const CanvasBlock& b) {
        // Overlay canvases draw over camera-space ones whatever their sorting order.
        const int ra = a.canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay ? 1 : 0;
        const int rb = b.canvas->renderMode == CanvasRenderMode::ScreenSpaceOverlay ? 1 : 0;
        if (ra != rb) return ra < rb;
        if (a.canvas->sortingOrder != b.canvas->sortingOrder)
            return a.canvas->sortingOrder < b.canvas->sortingOrder;
        return a.sequence < b.sequence;
    });
    std::vector<UiDrawItem> out;
    for (auto& b : blocks) out.insert(out.end(), b.items.begin(), b.items.end());
    return out;
}

Graphic* UiSystem::hitTest(Vec2 p) const {
    const auto items = drawList();
    // Last drawn comes first, so the topmost graphic wins. One that takes no raycasts, or is too
    // transparent at the point, lets it through to what lies below.
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if (!it->graphic->raycastTarget || !it->blocksRaycasts) continue;
        // A turned graphic is hit where it is drawn: the point goes back into its upright
        // rectangle, where its sprite's pixels are looked up too.
        const auto at = it->uprightAt(p);
        if (at && it->screenRect.contains(*at) && passesAlphaTest(engine_, *it, *at)) return it->graphic;
    }
    return nullptr;
}

namespace {

// Clicks every interactable control on the object; true when one reacted.
bool deliver(GameObject& object, const Vec2* point) {
    // Collected before the first handler runs, since a handler may add or remove components on
    // this object.
    std::vector<Ref<Selectable>> controls;
    for (Selectable* s : object.getComponents<Selectable>()) controls.emplace_back(s);
    bool reacted = false;
    for (const Ref<Selectable>& ref : controls) {
        // An earlier control's handler may have switched this one off or destroyed it.
        Selectable* s = ref.get();
        if (!s || !s->isInteractable()) continue;
        s->onClicked(point);
        reacted = true;
    }
    return reacted;
}

}  // namespace

// Clicks the object directly, without a hit test, so graphics lying over it do not matter and
// handlers get no screen point. Unlike clickAt() it does not climb to a parent: an object without
// a control is refused with a warning.
bool UiSystem::click(GameObject& control) {
    if (!control.activeInHierarchy() || control.isDestroyed()) return false;
    if (!control.getComponent<Selectable>()) {
        Log::warning("UI: '{}' has no control to click", control.path());
        return false;
    }
    // The old field loses focus before the new control reacts, unless the click is on the field's
    // own object.
    if (InputField* f = focused_.get(); f && &f->gameObject() != &control) f->deactivate();
    return deliver(control, nullptr);
}

bool UiSystem::clickPath(std::string_view path) {
    const size_t slash = path.find('/');
    const std::string_view rootName = path.substr(0, slash);
    for (GameObject* root : engine_.roots()) {
        if (root->name() != rootName) continue;
        GameObject* target = slash == std::string_view::npos ? root : root->findChild(path.substr(slash + 1));
        if (target) return click(*target);
    }
    Log::warning("UI: no object at '{}' to click", path);
    return false;
}

bool UiSystem::clickAt(Vec2 p) {
    Graphic* hit = hitTest(p);
    InputField* focused = focused_.get();
    if (!hit) {
        if (focused) focused->deactivate();
        return false;
    }
    // The nearest object with an active, enabled control ends the climb even when that control is
    // not interactable. deliver() then returns false, and a control further up does not get the
    // click in its place.
    for (GameObject* o = &hit->gameObject(); o; o = o->parent()) {
        const auto controls = o->getComponents<Selectable>();
        const bool handles = std::any_of(controls.begin(), controls.end(),
                                         [](const Selectable* s) { return s->isActiveAndEnabled(); });
        if (!handles) continue;
        if (focused && &focused->gameObject() != o) focused->deactivate();
        return deliver(*o, &p);
    }
    if (focused) focused->deactivate();
    return false;
}

namespace {

// The controls of the object that take a press now.
std::vector<Ref<Selectable>> pressable(GameObject& object) {
    std::vector<Ref<Selectable>> out;
    for (Selectable* s : object.getComponents<Selectable>())
        if (s->isInteractable()) out.emplace_back(s);
    return out;
}

}  // namespace

bool UiSystem::pointerDown(Vec2 p) {
    // A second down without an up ends the earlier press first, without a click, so its control is
    // not left held.
    if (pointerIsDown_) pointerUp(p, false);
    pointerIsDown_ = true;
    Graphic* hit = hitTest(p);
    // Kept even when no control takes the press, because pointerUp() compares it with the graphic
    // under the release.
    pressedGraphic_ = hit;
    pressed_ = nullptr;
    if (!hit) return false;
    for (GameObject* o = &hit->gameObject(); o; o = o->parent()) {
        const auto controls = o->getComponents<Selectable>();
        if (std::none_of(controls.begin(), controls.end(),
                         [](const Selectable* s) { return s->isActiveAndEnabled(); }))
            continue;
        const auto take = pressable(*o);
        if (take.empty()) return false;  // swallowed, as a click would be
        pressed_ = o;
        for (const Ref<Selectable>& ref : take)
            if (Selectable* s = ref.get(); s && s->isActiveAndEnabled()) s->onPointerDown(p);
        return true;
    }
    return false;
}

// Interactability is not asked again here: a control that lost it during the press still follows
// the pointer, while an inactive or disabled one is skipped.
void UiSystem::pointerDrag(Vec2 p) {
    GameObject* o = pressed_.get();
    if (!o || o->isDestroyed()) return;
    std::vector<Ref<Selectable>> controls;
    for (Selectable* s : o->getComponents<Selectable>()) controls.emplace_back(s);
    for (const Ref<Selectable>& ref : controls)
        if (Selectable* s = ref.get(); s && s->isActiveAndEnabled()) s->onPointerDrag(p);
}

void UiSystem::pointerUp(Vec2 p, bool click) {
    if (!pointerIsDown_) return;
    // Cleared before the handlers run, so one that calls pointerUp() again returns at once instead
    // of releasing twice.
    pointerIsDown_ = false;
    // Released even when the control has since become not interactable, so that nothing
    // stays held down; a destroyed one is gone.
    if (GameObject* o = pressed_.get(); o && !o->isDestroyed()) {
        std::vector<Ref<Selectable>> controls;
        for (Selectable* s : o->getComponents<Selectable>()) controls.emplace_back(s);
        for (const Ref<Selectable>& ref : controls)
            if (Selectable* s = ref.get()) s->onPointerUp(p);
    }
    pressed_ = nullptr;
    // Taken out and cleared ahead of the click, so a click handler that starts a press of its own
    // does not have it wiped afterwards.
    const Graphic* pressedOn = pressedGraphic_;
    pressedGraphic_ = nullptr;
    if (!click) return;
    // Released over what it was pressed on (or nothing caught the press): a click.
    if (pressedOn && pressedOn != hitTest(p)) return;
    // The hit tests run after the onPointerUp handlers, so a control that one of them hid no
    // longer gets the click.
    clickAt(p);
}

void UiSystem::openKeyboard(KeyboardType type, std::string text, InputField* field) {
    KeyboardRequest request{type, std::move(text), Ref<InputField>(field), engine_.time().frameCount()};
    // The history gets a copy before the request moves into keyboard_, so closing the keyboard
    // leaves the record in place.
    keyboardHistory_.push_back(request);
    keyboard_ = std::move(request);
}

void UiSystem::closeKeyboard() { keyboard_.reset(); }

void UiSystem::setFocusedField(InputField* field) { focused_ = field; }

}  // namespace hw
