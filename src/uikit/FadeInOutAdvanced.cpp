/*
 * Runs as a chain of timed calls: FadeInOut shows the object and schedules FadeOutIn, which hides
 * it, counts the round and either schedules FadeInOut again or ends the chain.
 */
#include "uikit/FadeInOutAdvanced.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

void FadeInOutAdvanced::onFirstRun() {
    invoke("FadeInOut", StartDelay);
    Canvas_Group = getComponent<CanvasGroup>();
    Fade = getComponent<Fader>();
    if (Fader* f = Fade.get()) {
        // This object itself appears and disappears, so fading in must make it visible.
        f->style = FadeStyle::Content;
    } else {
        Log::error("FadeInOutAdvanced on '{}': the object has no Fader; nothing fades", gameObject().path());
    }
}

void FadeInOutAdvanced::FadeInOut() {
    if (Fader* f = Fade.get()) {
        f->fadeIn = true;
        f->fadeOut = false;
    }
    invoke("FadeOutIn", VisibleDuration);
}

void FadeInOutAdvanced::FadeOutIn() {
    if (Fader* f = Fade.get()) {
        f->fadeIn = false;
        f->fadeOut = true;
    }
    ++currentCount;
    // The count has already gone up, so Count 0 and Count 1 both give one round, and Count 3 stops
    // after the third.
    if (currentCount < Count)
        invoke("FadeInOut", FadeDuration);
    else if (SelfDestructAfter)
        engine().destroyAfter(gameObject(), FadeDuration);
}

}  // namespace hw
