#pragma once
// Announces an advert every 30 seconds of play in the gameplay scene: the objective panel
// says "Loading Advertisement ... !!!" and 3 seconds later ShowAdNow runs (it only logs).
// The count is game time, so a pause holds it. An announcement is skipped while adverts are
// removed, a result screen is up, a cutscene plays or the level's own objective is on the
// panel.

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace hw {

class ShowAdInGP : public Component {
public:
    static constexpr double kPeriod = 30;
    static constexpr float kAdDelay = 3;
    static constexpr const char* kAnnouncement = "Loading Advertisement ... !!!";

    // Once set, no further announcement is made.
    bool gameOver = false;

    void onEnabled() override;
    void onDisabled() override;

    void ShowAdNow();
    // Ends the announcements until the component is next enabled, a pending ShowAdNow with them.
    void StopAds();

    // Why an announcement would be skipped now, or null when it may be made.
    const char* skipReason() const;

private:
    Routine Announce();

    RoutineHandle routine_;
};

}  // namespace hw
