#pragma once
// The daily reward calendar of the main menu: day buttons claimed strictly in order, one
// claim per waiting period. The wait is measured on the wall clock from the stored time of
// the last claim, so it runs on while the game is closed; the calendar ends after its last
// day.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/WallClock.h"

namespace hw {

class AudioSource;
class Button;
class Text;

class DailyRewardsSystem : public Component {
public:
    std::vector<Ref<Button>> dailyRewardsButtons;
    std::vector<Ref<GameObject>> LockIcons;
    Ref<Text> timerText;
    // The waiting period after a claim, in hours.
    double hours = 24.0;
    // The coins each day credits to the balance, by day; a day without an entry credits the
    // amount its button handed to ClaimReward.
    std::vector<int> DayCoins;
    std::chrono::milliseconds remainingTime{0};
    bool timerRunning = false;
    Ref<GameObject> CashBurst;
    Ref<Button> ClaimButton;
    Ref<AudioSource> CoinSound;

    static constexpr const char* LastRewardTimeKey = "LastRewardTime";
    static constexpr const char* nextRewardKey = "NextReward";
    static constexpr const char* claimKey = "ClaimReward_";

    void onEnabled() override;
    void onUpdate() override;

    void GetRewardForClaim(int rewardIndex);
    void ClaimReward(int coins);
    void ClaimButtonPressed();
    void StartTimer();
    void StopTimer();
    void UpdateTimerDisplay();
    void CollectPanel_Yes();
    void ShowAdAfterCoins();
    void BackButon();
    void ClosingRewardPanel();
    void wait();
    void UpdateScore();

    int dayCount() const { return static_cast<int>(dailyRewardsButtons.size()); }
    // The day a claim would take now, or -1 while waiting or after the last day.
    int claimableDay() const;
    // "  HH:MM:SS" with the hours in total (a wait of 48 hours shows 48:00:00).
    static std::string countdownText(std::chrono::milliseconds remaining);
    std::chrono::milliseconds period() const;

private:
    Routine panelStart();
    // Reads the stored claim time into lastClaim_; an unreadable or future one is replaced by
    // now, so the wait is one full period from now.
    void restoreClaimTime();
    std::chrono::milliseconds remainingNow();
    void beginWait();
    int nextReward() const;
    void child(int day, size_t index, bool on);

    std::optional<LocalTime> lastClaim_;
    int pickedCoins_ = 0;
    int pickedDay_ = -1;
};

}  // namespace hw
