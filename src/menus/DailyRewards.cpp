/*
 * Runs the daily reward panel: which day can be claimed, the countdown between claims, and the
 * saved record of both. A stored claim time marks a wait: beginWait writes it, StopTimer deletes
 * it, and claimableDay refuses a day while it exists. Opening the panel starts panelStart, which
 * either resumes the wait or opens the next day, and onUpdate then counts down until StopTimer.
 * Claiming takes two steps: ClaimReward notes the pick, and ClaimButtonPressed checks again,
 * credits the coins and starts the next wait.
 */
#include "menus/DailyRewards.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "gameplay/SavedKeys.h"
#include "menus/MainMenuScript.h"
#include "menus/MenuSupport.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace hw {

using std::chrono::milliseconds;

std::chrono::milliseconds DailyRewardsSystem::period() const {
    // A negative setting counts as no wait. Rounding keeps fractional hours exact to the
    // millisecond: 0.5 hours gives 1,800,000 ms.
    return milliseconds(static_cast<int64_t>(std::llround(std::max(0.0, hours) * 3600.0 * 1000.0)));
}

std::string DailyRewardsSystem::countdownText(milliseconds remaining) {
    // Part seconds are dropped, so 3,661,999 ms becomes 3661 s and shows 01:01:01, and the last
    // 999 ms already show 00:00:00. An overdue, negative wait is shown as zero.
    const int64_t total = std::max<int64_t>(0, remaining.count()) / 1000;
    char buf[48];
    std::snprintf(buf, sizeof buf, "  %02lld:%02lld:%02lld", static_cast<long long>(total / 3600),
                  static_cast<long long>(total / 60 % 60), static_cast<long long>(total % 60));
    return buf;
}

int DailyRewardsSystem::nextReward() const {
    // Past the last day means finished; a negative or foreign value is not a day either.
    return menus::storedIndex(engine().savedState(), nextRewardKey, 0, dayCount() + 1, 0,
                              "next daily reward");
}

int DailyRewardsSystem::claimableDay() const {
    // The stored key is tested as well as the flag because, during the pause in panelStart, the
    // flag can still be false while a saved wait exists.
    if (timerRunning || engine().savedState().hasKey(LastRewardTimeKey)) return -1;
    const int n = nextReward();
    // Claiming the last day stores dayCount() itself: with 7 days, claiming index 6 stores 7, and
    // this returns -1 from then on.
    return n < dayCount() ? n : -1;
}

// The index is the position among the button's children, so reordering them in the scene changes
// what is switched. An unset button or a null child is skipped.
void DailyRewardsSystem::child(int day, size_t index, bool on) {
    Button* b = dailyRewardsButtons[size_t(day)].get();
    if (!b) return;
    if (GameObject* c = b->gameObject().child(index)) c->setActive(on);
}

void DailyRewardsSystem::onEnabled() {
    // Every time the panel opens the wait is read again from the stored time, so a panel
    // reopened later shows what is left now.
    startRoutine(panelStart());
}

Routine DailyRewardsSystem::panelStart() {
    // Claiming stays off until the stored wait has been looked at. If no wait is stored, it stays
    // off until ClaimReward picks a day.
    if (ClaimButton) ClaimButton->interactable = false;
    co_await wait::seconds(0.25);
    SavedState& state = engine().savedState();
    if (state.hasKey(LastRewardTimeKey)) {
        // Must come before remainingNow, which returns zero without a claim time; that would look
        // like a finished wait and end it at once.
        restoreClaimTime();
        remainingTime = remainingNow();
        if (remainingTime.count() <= 0) {
            StopTimer();
            // Asked after StopTimer, because claimableDay gives -1 until the stored time has been
            // deleted.
            if (ClaimButton) ClaimButton->interactable = claimableDay() >= 0;
        } else {
            timerRunning = true;
            UpdateTimerDisplay();
        }
    } else {
        timerRunning = false;
        lastClaim_.reset();
        remainingTime = milliseconds(0);
    }
    // Runs after timerRunning is settled, since GetRewardForClaim opens the next day's button only
    // when no wait is running.
    GetRewardForClaim(nextReward());
}

void DailyRewardsSystem::restoreClaimTime() {
    SavedState& state = engine().savedState();
    const std::string stored = state.getString(LastRewardTimeKey);
    const LocalTime now = WallClock::now();
    std::optional<LocalTime> parsed = LocalTime::parse(stored);
    if (!parsed) {
        Log::warning("Daily rewards: the stored claim time '{}' cannot be read; the next day waits one "
                     "period from now",
                     stored);
    } else if (parsed->utcMs > now.utcMs) {
        Log::warning("Daily rewards: the stored claim time {} lies after now ({}); the next day waits one "
                     "period from now",
                     stored, now.text());
        parsed.reset();
    }
    if (!parsed) {
        parsed = now;
        // The replacement is saved, so the next opening measures from this same moment instead of
        // granting another fresh period.
        state.setString(LastRewardTimeKey, now.text());
        state.save();
    }
    lastClaim_ = parsed;
}

milliseconds DailyRewardsSystem::remainingNow() {
    if (!lastClaim_) return milliseconds(0);
    LocalTime now = WallClock::now();
    if (now.utcMs < lastClaim_->utcMs) {
        // The clock went back since the claim: the wait starts again from now rather than
        // growing beyond one period.
        Log::warning(
            "Daily rewards: the clock went back before the last claim ({}); the wait starts again at {}",
            lastClaim_->text(), now.text());
        // Moving the start to now makes the time passed zero, and storing it keeps a reopened
        // panel in step with the running countdown.
        lastClaim_ = now;
        engine().savedState().setString(LastRewardTimeKey, now.text());
        engine().savedState().save();
    }
    const milliseconds passed(now.utcMs - lastClaim_->utcMs);
    // Goes negative once the wait is over: a period of 86,400,000 ms with 90,000,000 ms passed
    // gives -3,600,000. Callers therefore test for zero or less, not for equality.
    return std::min(period(), period() - passed);
}

void DailyRewardsSystem::onUpdate() {
    if (!timerRunning) return;
    // From the clock each frame, not summed frame times: those drift and stop with the game.
    remainingTime = remainingNow();
    // Drawn before StopTimer, so the label ends on 00:00:00 rather than on the last second shown.
    UpdateTimerDisplay();
    if (remainingTime.count() <= 0) StopTimer();
}

void DailyRewardsSystem::UpdateTimerDisplay() {
    if (timerText) timerText->text = countdownText(remainingTime);
}

void DailyRewardsSystem::GetRewardForClaim(int rewardIndex) {
    SavedState& state = engine().savedState();
    // Locks the whole calendar first, so at most one day is open afterwards. An index outside the
    // calendar, as after the last day, leaves all buttons disabled.
    for (int i = 0; i < dayCount(); ++i) {
        if (Button* b = dailyRewardsButtons[size_t(i)].get()) b->interactable = false;
        if (size_t(i) < LockIcons.size() && LockIcons[size_t(i)]) LockIcons[size_t(i)]->setActive(true);
        if (state.hasKey(std::string(claimKey) + std::to_string(i))) {
            child(i, 4, true);
            child(i, 1, true);
        } else {
            child(i, 4, false);
        }
    }
    if (rewardIndex >= 0 && rewardIndex < dayCount() && !timerRunning) {
        if (Button* b = dailyRewardsButtons[size_t(rewardIndex)].get()) b->interactable = true;
        if (size_t(rewardIndex) < LockIcons.size() && LockIcons[size_t(rewardIndex)])
            LockIcons[size_t(rewardIndex)]->setActive(false);
        child(rewardIndex, 0, true);
    }
}

// Only notes the pick; nothing is saved or credited here. The day comes from claimableDay, not
// from the button pressed, so the argument affects the amount alone.
void DailyRewardsSystem::ClaimReward(int coins) {
    const int n = claimableDay();
    if (n < 0) {
        Log::info("Daily rewards: no day to pick now");
        return;
    }
    // Child 4 marks the picked day here and claimed days in GetRewardForClaim, so it is cleared on
    // all days before one gets it.
    for (int i = 0; i < dayCount(); ++i) child(i, 4, false);
    child(n, 4, true);
    pickedCoins_ = coins;
    pickedDay_ = n;
    if (ClaimButton) ClaimButton->interactable = true;
}

void DailyRewardsSystem::ClaimButtonPressed() {
    // During a wait or after the last day there is nothing to claim: a stray press must not
    // take a day early or read past the calendar.
    const int n = claimableDay();
    if (n < 0) {
        Log::info("Daily rewards: nothing to claim now");
        if (ClaimButton) ClaimButton->interactable = false;
        return;
    }
    SavedState& state = engine().savedState();
    state.setInt(std::string(claimKey) + std::to_string(n), 1);
    child(n, 4, true);
    child(n, 0, false);
    if (Button* b = dailyRewardsButtons[size_t(n)].get()) b->interactable = false;
    state.setInt(nextRewardKey, n + 1);
    // The day index was read before this point on purpose: the new next-day value and the stored
    // claim time both change what claimableDay returns.
    beginWait();
    // Runs before the day's amount is added, so Coins takes in the old balance. With TotalCoins
    // 1000, Coins 200 and a reward of 300, Coins becomes 1200 and TotalCoins 1300.
    state.setInt(keys::Coins, state.getInt(keys::TotalCoins) + state.getInt(keys::Coins));
    // The day's table entry wins. Without one, the amount noted by ClaimReward counts only if it
    // was picked for this same day; otherwise the claim credits 0.
    const int amount =
        size_t(n) < DayCoins.size() ? DayCoins[size_t(n)] : (pickedDay_ == n ? pickedCoins_ : 0);
    state.setInt(keys::TotalCoins, state.getInt(keys::TotalCoins) + amount);
    Log::info("Daily rewards: day {} claimed, {} coins", n + 1, amount);
    UpdateScore();
    if (CashBurst) {
        auto* burst = CashBurst->getComponent<RectTransform>();
        auto* at = dailyRewardsButtons[size_t(n)]
                       ? dailyRewardsButtons[size_t(n)]->getComponent<RectTransform>()
                       : nullptr;
        if (burst && at) burst->anchoredPosition = at->anchoredPosition;
    }
    if (ClaimButton) ClaimButton->interactable = false;
    invoke("wait", 1.f);
    state.setInt(keys::FirstTime, 1);
    // The day, the wait and the coins reach the disk together or not at all.
    state.save();
    pickedDay_ = -1;
}

// Leaves the saving to the caller, so that ClaimButtonPressed can write the wait together with the
// coins.
void DailyRewardsSystem::beginWait() {
    remainingTime = period();
    timerRunning = true;
    lastClaim_ = WallClock::now();
    engine().savedState().setString(LastRewardTimeKey, lastClaim_->text());
    UpdateTimerDisplay();
}

void DailyRewardsSystem::StartTimer() {
    beginWait();
    engine().savedState().save();
}

void DailyRewardsSystem::StopTimer() {
    // Cleared before GetRewardForClaim, which would otherwise keep the next day locked.
    timerRunning = false;
    lastClaim_.reset();
    remainingTime = milliseconds(0);
    GetRewardForClaim(nextReward());
    engine().savedState().deleteKey(LastRewardTimeKey);
    engine().savedState().save();
}

void DailyRewardsSystem::CollectPanel_Yes() {
    if (CashBurst) CashBurst->setActive(true);
    if (CoinSound) CoinSound->Play();
    invoke("ShowAdAfterCoins", 0.8f);
}

void DailyRewardsSystem::ShowAdAfterCoins() {
    if (MainMenuScript::instance) MainMenuScript::instance->BackFromDailyRewards();
}

void DailyRewardsSystem::BackButon() { invoke("ClosingRewardPanel", 0.f); }

void DailyRewardsSystem::ClosingRewardPanel() {
    Log::info("before closing daily reward");
    if (MainMenuScript::instance) MainMenuScript::instance->BackFromDailyRewards();
    gameObject().setActive(false);
    Log::info("just closing daily reward");
}

// Called by name one second after a claim, so renaming it means changing that string too. The
// burst is hidden first, so it is not still showing when the panel opens again.
void DailyRewardsSystem::wait() {
    if (CashBurst) CashBurst->setActive(false);
    BackButon();
}

void DailyRewardsSystem::UpdateScore() { (void)engine().savedState().getInt(keys::Coins); }

}  // namespace hw
