#pragma once
// A plain clip player: a list of named clips, one playing at a time. Play(name) starts a clip
// from its beginning (also the one already playing); a clip that does not loop stops at its
// end, holding its last pose. Events and curves work as in the animator. With
// `playAutomatically` the default clip (or the first) plays whenever the player is enabled.

#include <string>
#include <vector>

#include "platform/animation/AnimationClip.h"
#include "platform/animation/Animator.h"

namespace hw {

class LegacyAnimation : public Component {
public:
    std::vector<AnimationClip> clips;
    std::string defaultClip;
    bool playAutomatically = true;
    float speed = 1.f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;

    // False (and a log line) when there is no clip of that name.
    bool Play(const std::string& name);
    void PlayDefault();
    void Stop();
    bool isPlaying() const { return playing_ >= 0; }
    bool isPlaying(std::string_view name) const;
    // The clip playing, or empty.
    std::string currentClip() const;
    // Seconds into the playing clip, unwrapped.
    double time() const { return time_; }
    const AnimationClip* findClip(std::string_view name) const;

    void advance(double dt);

    void onEnabled() override;
    void onDisabled() override;
    void onDestroyed() override;

private:
    int playing_ = -1;
    double time_ = 0;
    bool fresh_ = false;
    uint64_t serial_ = 0;
    std::vector<std::vector<Ref<GameObject>>> curveTargets_;
    std::vector<std::string> warned_;
};

}  // namespace hw
