// Level buttons locked and unlocked as the level list sets them up.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/kit/KitTypes.h"
#include "platform/kit/LevelButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Locks and unlocks level buttons and checks that button, toggle, lock picture and label follow
// together. The fixture lays out five rows, steps the engine once and then sets each row's state;
// clicks sent through the UiSystem come back as indices in `picked`. Rows hold plain pointers to
// objects made through the engine, so they are good only while those objects live.
struct LevelRow {
    LevelButton* level = nullptr;
    Button* button = nullptr;
    Toggle* toggle = nullptr;
    GameObject* lock = nullptr;
    Text* label = nullptr;
};

class LevelButtonTest : public testing::Test {
protected:
    // Five level buttons side by side, each a button and a toggle with a lock picture and a
    // label; the first two unlocked as a stored count of 2 would leave them.
    void SetUp() override {
        registerKitTypes();
        auto& canvas = test::pixelCanvas(engine);
        for (int i = 0; i < 5; ++i) {
            LevelRow row;
            // Row i covers x from 200i to 200i + 150, so row 3 spans 600 to 750 and its centre is
            // at 675.
            row.button = &test::imageButton(engine, "Level" + std::to_string(i), canvas.gameObject(),
                                            float(i) * 200.f, 0, 150, 150);
            GameObject& o = row.button->gameObject();
            row.toggle = &o.addComponent<Toggle>();
            row.toggle->isOn = false;
            row.lock = &engine.createObject("Lock", &o);
            row.label = &engine.createObject("Label", &o).addComponent<Text>();
            row.level = &o.addComponent<LevelButton>();
            // Only the lock picture is handed over; the label is left for the LevelButton to find.
            row.level->lockIcon = row.lock;
            row.button->onClick.addListener([this, i] { picked.push_back(i); });
            rows.push_back(row);
        }
        // The first step applies the component's own `locked` field, as the last test shows, so
        // Lock and Unlock come after it to have the final word.
        engine.step();
        for (int i = 0; i < 5; ++i) {
            if (i < 2)
                rows[size_t(i)].level->Unlock();
            else
                rows[size_t(i)].level->Lock();
        }
    }
    Engine engine{test::headlessConfig()};
    std::vector<LevelRow> rows;
    std::vector<int> picked;
};

TEST_F(LevelButtonTest, LockedButtonsShowTheLockAndTakeNoClicks) {
    auto& ui = engine.system<UiSystem>();
    for (int i = 0; i < 5; ++i) {
        const LevelRow& row = rows[size_t(i)];
        const bool locked = i >= 2;
        SCOPED_TRACE(i);
        EXPECT_EQ(row.level->isLocked(), locked);
        EXPECT_EQ(row.button->interactable, !locked);
        EXPECT_EQ(row.toggle->interactable, !locked);
        EXPECT_EQ(row.lock->activeSelf(), locked);
        EXPECT_EQ(row.label->text, locked ? "LOCKED" : "UNLOCKED");
        // One click at the row's centre serves three checks: its return value, the toggle going
        // from off to on, and the index in `picked`.
        EXPECT_EQ(ui.clickAt({float(i) * 200.f + 75.f, 75.f}), !locked);
        EXPECT_EQ(row.toggle->isOn, !locked);
    }
    EXPECT_EQ(picked, (std::vector<int>{0, 1}));

    // Unlocking the third level (the watch-advert button) makes it playable at once.
    rows[2].level->Unlock();
    EXPECT_TRUE(ui.click(rows[2].button->gameObject()));
    EXPECT_FALSE(rows[2].lock->activeSelf());
    EXPECT_EQ(picked, (std::vector<int>{0, 1, 2}));
}

TEST(LevelButtonScene, StartsInTheStateTheSceneGivesIt) {
    registerKitTypes();
    Engine engine{test::headlessConfig()};
    auto& o = engine.createObject("Level");
    auto& button = o.addComponent<Button>();
    auto& lock = engine.createObject("Lock", &o);
    lock.setActive(false);
    // This object has no Toggle and no Text, so locking has to work without them.
    auto& level = o.addComponent<LevelButton>();
    level.lockIcon = &lock;
    // Set as a field, with no call to Lock: the hidden picture can only come on through the step
    // below.
    level.locked = true;
    level.lockedText = "SOON";
    engine.step();
    EXPECT_FALSE(button.interactable);
    EXPECT_TRUE(lock.activeSelf());
}

}  // namespace
}  // namespace hw
