#pragma once
// The in-vehicle music player: play/pause, next and previous buttons over a list of clips
// with their titles. The gameplay controller starts it (TogglePlayPause) in free roam and
// when a start cutscene hands over; cutscenes stop its audio source.

#include <string>
#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/GameObject.h"

namespace hw {

class AudioSource;
class Button;
class Image;
class Text;

class MusicController : public Component {
public:
    Ref<AudioSource> audioSource;
    std::vector<AudioClipRef> audioClips;
    // The title of each clip, shown while it plays; one entry per clip.
    std::vector<std::string> Clips_text;
    Ref<Button> playPauseButton;
    Ref<Button> nextButton;
    Ref<Button> previousButton;
    // Sprite names of the two button pictures.
    std::string playIcon;
    std::string pauseIcon;
    // The image that shows one of them.
    Ref<Image> PlayPuaseIcon;
    int currentClipIndex = 0;
    bool isPlaying = false;
    Ref<Text> Music_Text;

    static constexpr const char* kIdleTitle = "Play Multimedia";

    void onFirstRun() override;

    // Pauses when playing; otherwise resumes the paused clip or starts the current one.
    void TogglePlayPause();
    // Wrap round the list and start the clip from its beginning.
    void PlayNext();
    void PlayPrevious();
    // Starts the clip at currentClipIndex from its beginning.
    void PlayClip();

private:
    void showIcon(const std::string& sprite);
    void showTitle(const std::string& title);
    // The title of the current clip, or empty (logged) when Clips_text has no entry for it.
    std::string currentTitle() const;
    // False (logged) when there is no source or no clip at currentClipIndex.
    bool canPlayCurrent(const char* what) const;
};

}  // namespace hw
