/*
 * Button clicks and outside callers change the current clip index and the play state here, and
 * each change is carried to the audio source, the icon and the title. Next and previous only move
 * the index and then go through PlayClip, while the toggle handles pausing and resuming itself.
 * Both ways of starting first pass canPlayCurrent, which lets the code after it use the source and
 * the index unchecked.
 */
#include "cameras/MusicController.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace hw {

void MusicController::onFirstRun() {
    // A Ref keeps a destroyed player from being called by a button that outlives it.
    const Ref<MusicController> self(this);
    // A button that is not set is logged by name and skipped, so the others still get their
    // listeners.
    const auto wire = [&](const Ref<Button>& button, const char* name, void (MusicController::*op)()) {
        if (Button* b = button.get())
            b->onClick.addListener([self, op] {
                if (MusicController* m = self.get()) (m->*op)();
            });
        else
            Log::warning("MusicController on '{}': {} is not set", gameObject().path(), name);
    };
    wire(playPauseButton, "playPauseButton", &MusicController::TogglePlayPause);
    wire(nextButton, "nextButton", &MusicController::PlayNext);
    wire(previousButton, "previousButton", &MusicController::PlayPrevious);
    // The gameplay controller may have started the music earlier in this frame: show what
    // the music does, not a fresh player's idle state.
    if (isPlaying) {
        showIcon(pauseIcon);
        showTitle(currentTitle());
    } else {
        showIcon(playIcon);
        showTitle(kIdleTitle);
    }
}

// The player's own isPlaying flag chooses between pausing and playing. The source's isPlaying()
// only decides whether it has to be started, so a source that already sounds is not restarted and
// just the display catches up.
void MusicController::TogglePlayPause() {
    if (isPlaying) {
        if (AudioSource* s = audioSource.get()) s->Pause();
        showIcon(playIcon);
        isPlaying = false;
        showTitle(kIdleTitle);
        return;
    }
    if (!canPlayCurrent("TogglePlayPause")) return;
    // A paused source resumes its clip where it was.
    if (!audioSource->isPlaying()) {
        audioSource->setClip(audioClips[size_t(currentClipIndex)]);
        audioSource->Play();
    }
    showIcon(pauseIcon);
    isPlaying = true;
    showTitle(currentTitle());
}

void MusicController::PlayNext() {
    if (audioClips.empty()) return;
    const int count = int(audioClips.size());
    // With 3 clips, index 2 gives 3 % 3 = 0, the first clip. Adding count again handles a negative
    // index: -5 gives -4 % 3 = -1, then 2.
    currentClipIndex = ((currentClipIndex + 1) % count + count) % count;
    PlayClip();
}

void MusicController::PlayPrevious() {
    if (audioClips.empty()) return;
    const int count = int(audioClips.size());
    // Adding count before the subtraction takes index 0 of 3 clips to 2, the last one.
    currentClipIndex = ((count + currentClipIndex - 1) % count + count) % count;
    PlayClip();
}

// Stopping before the clip is set drops any paused position, which Play would otherwise resume
// from.
void MusicController::PlayClip() {
    if (!canPlayCurrent("PlayClip")) return;
    audioSource->Stop();
    audioSource->setClip(audioClips[size_t(currentClipIndex)]);
    audioSource->Play();
    isPlaying = true;
    showIcon(pauseIcon);
    showTitle(currentTitle());
}

bool MusicController::canPlayCurrent(const char* what) const {
    if (!audioSource) {
        Log::warning("MusicController on '{}': {} without an audioSource", gameObject().path(), what);
        return false;
    }
    // The index is a public field and the list may be empty, so the range is checked before each
    // start.
    if (currentClipIndex < 0 || currentClipIndex >= int(audioClips.size())) {
        Log::warning("MusicController on '{}': {}: no clip at currentClipIndex {} ({} clips)",
                     gameObject().path(), what, currentClipIndex, audioClips.size());
        return false;
    }
    return true;
}

// Titles are checked against their own list, so a clip without one still plays, with an empty
// title.
std::string MusicController::currentTitle() const {
    if (currentClipIndex >= 0 && currentClipIndex < int(Clips_text.size()))
        return Clips_text[size_t(currentClipIndex)];
    Log::warning("MusicController on '{}': Clips_text has no title for clip {}", gameObject().path(),
                 currentClipIndex);
    return {};
}

void MusicController::showIcon(const std::string& sprite) {
    if (Image* i = PlayPuaseIcon.get()) i->sprite = sprite;
}

void MusicController::showTitle(const std::string& title) {
    if (Text* t = Music_Text.get()) t->setText(title);
}

}  // namespace hw
