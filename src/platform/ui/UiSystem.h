#pragma once
// The UI's one way in. Clicks from the window, the autoplay bot and the tests all come here:
//
//     auto& ui = engine.system<UiSystem>();
//     ui.click(*okButton);                     // the control itself
//     ui.clickPath("Canvas/Panel/OkButton");   // an object by path
//     ui.clickAt({640, 360});                  // a screen pixel, origin bottom left
//
// A click reaches a control only when it is active, enabled and interactable (own flag,
// canvas groups above it); otherwise nothing happens and the call returns false. Ignored
// clicks are not logged: bots click at whatever they see.
//
// The system also lists what screen UI there is to draw, back to front (drawList()), and
// records requests for the on-screen keyboard for the front-end to show.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTypes.h"

namespace hw {

class Canvas;
class Graphic;
class Selectable;

// One graphic to draw: where (pixels), how opaque its groups make it, and its canvas.
struct UiDrawItem {
    Graphic* graphic = nullptr;
    Canvas* canvas = nullptr;
    UiRect screenRect;           // upright; `turn` takes it to where it is drawn
    float groupAlpha = 1.f;      // product of the canvas groups above it
    bool blocksRaycasts = true;  // false when a canvas group above lets clicks through
    UiAffine turn;               // see UiFrame
    bool turned = false;

    // The point of the upright layout drawn at a screen pixel; none when the graphic is
    // turned edge-on.
    std::optional<Vec2> uprightAt(Vec2 screenPixel) const;
    // Whether the graphic, as drawn, covers the screen pixel.
    bool covers(Vec2 screenPixel) const;
};

struct KeyboardRequest {
    KeyboardType type = KeyboardType::Default;
    std::string text;       // the text the keyboard starts with
    Ref<InputField> field;  // the field being edited, if any
    uint64_t frame = 0;     // frame of the request
};

class UiSystem final : public EngineSystem {
public:
    explicit UiSystem(Engine& engine);

    // ---- clicks ----
    // Every control on the object (a level button carries a button and a toggle) gets the
    // click; true when at least one reacted.
    bool click(GameObject& control);
    // An object by path from a root ("Canvas/Panel/OkButton"). A path that names no object at
    // all is logged; one that names an inactive object just returns false.
    bool clickPath(std::string_view path);
    // The topmost graphic under the pixel that catches clicks; the click goes to the nearest
    // control at or above it. False when nothing is hit, the hit has no control, or the
    // control is not interactable (the click is swallowed then, as on screen).
    bool clickAt(Vec2 screenPixel);
    // The topmost graphic that catches clicks at the pixel, or null.
    Graphic* hitTest(Vec2 screenPixel) const;
    // Whether a click there would land on UI (so the game should ignore it, say for drags).
    bool isPointerOverUi(Vec2 screenPixel) const { return hitTest(screenPixel) != nullptr; }

    // ---- press, hold and release (the window's mouse, scripted presses) ----
    // A press at a screen pixel: the control that a click there would reach gets
    // onPointerDown, the moves while it is held go to that same control as drags, and the
    // release goes to it as onPointerUp. The release is also a click (clickAt) when it is over
    // the graphic the press hit, or the press hit nothing; `click` false leaves that out (an
    // advert took the release). One press at a time: a second down releases the first.
    bool pointerDown(Vec2 screenPixel);
    void pointerDrag(Vec2 screenPixel);
    void pointerUp(Vec2 screenPixel, bool click = true);
    // The object whose controls hold the press now, or null.
    GameObject* pressedControl() const { return pressed_.get(); }

    // ---- drawing ----
    // Graphics of active screen-space canvases, back to front: canvases by sorting order
    // (overlay canvases above camera ones), inside a canvas in tree order.
    std::vector<UiDrawItem> drawList() const;

    // ---- on-screen keyboard and focus ----
    void openKeyboard(KeyboardType type, std::string text = {}, InputField* field = nullptr);
    void closeKeyboard();
    // The keyboard now shown, if any.
    const std::optional<KeyboardRequest>& keyboard() const { return keyboard_; }
    // Every request since the start, oldest first.
    const std::vector<KeyboardRequest>& keyboardRequests() const { return keyboardHistory_; }
    InputField* focusedField() const { return focused_.get(); }
    void setFocusedField(InputField* field);

private:
    Engine& engine_;
    std::optional<KeyboardRequest> keyboard_;
    std::vector<KeyboardRequest> keyboardHistory_;
    Ref<InputField> focused_;
    bool pointerIsDown_ = false;
    Ref<GameObject> pressed_;
    const Graphic* pressedGraphic_ = nullptr;  // compared only, never used
};

}  // namespace hw
