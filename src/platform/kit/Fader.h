#pragma once
// Fades its object's opacity in or out, switched by two flags. The opacity is that of the
// object's CanvasGroup, or else of its image or label.
//
// What "in" means depends on the style. Overlay (a full-screen black picture in front of
// the game): fading in reveals the game, opacity 1 to 0; fading out covers it, 0 to 1.
// Content (a panel or a hint that itself appears): fading in shows it, 0 to 1; fading out
// hides it, 1 to 0.
//
// The opacity moves at a steady 1/duration per second from wherever it is, so a switch in
// the middle of a fade turns it round without a jump. Enabling the object with a switch on
// starts that fade from its beginning (a black-out shown again starts black). With both
// switches on, the one switched on last wins (fade-out when they came on together).

#include "platform/core/Event.h"
#include "platform/core/GameObject.h"

namespace hw {

enum class FadeStyle { Overlay, Content };

class Fader : public Component {
public:
    bool fadeIn = false;
    bool fadeOut = false;
    float duration = 1.f;
    // Real time: the fade runs on while the game is paused.
    bool unscaledTime = true;
    FadeStyle style = FadeStyle::Overlay;
    bool restartOnEnable = true;
    // Raised once when a fade reaches its end.
    Event onFadedIn;
    Event onFadedOut;

    // Set one switch and clear the other.
    void FadeIn();
    void FadeOut();

    float alpha() const;
    void setAlpha(float a);
    // Opacity at the start and at the end of a fade in (out is the reverse).
    float fadeInStart() const { return style == FadeStyle::Overlay ? 1.f : 0.f; }
    float fadeInEnd() const { return 1.f - fadeInStart(); }
    bool isFading() const;

    void onEnabled() override;
    void onUpdate() override;

private:
    enum class Direction { None, In, Out };
    void follow();
    Direction direction_ = Direction::None;
    bool seenIn_ = false;
    bool seenOut_ = false;
    bool reported_ = false;
};

}  // namespace hw
