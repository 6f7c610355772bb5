// The coin label in its three refresh modes, on a small scene.

#include <ostream>

#include "menus/MenuFixture.h"

namespace hw::test {
namespace {

// Takes the coin label through one sequence per refresh mode: an empty store at load, 1500 coins
// stored while the label is shown, then its panel hidden and shown again. The two flags of a row
// say whether the label must read 1500 or still 0 after the second and after the third step.
// load() puts the mode into the scene text and has to run before the label is read.
struct ModeCase {
    const char* mode;
    bool showsPurchaseNextFrame;
    bool showsAfterReshow;
};

std::ostream& operator<<(std::ostream& out, const ModeCase& c) { return out << c.mode; }

class CoinDisplay : public MenuFixture, public ::testing::WithParamInterface<ModeCase> {
protected:
    void load(const std::string& mode) {
        loadText(R"({"name": "Coins", "objects": [{"name": "Canvas", "components": [{"type": "Canvas"}],
            "children": [{"name": "Panel", "components": [{"type": "RectTransform"}], "children": [
              {"name": "Count", "components": [{"type": "RectTransform"}, {"type": "Text", "fields": {"text": "-"}},
                {"type": "CoinsDiamondsDisplayCount", "fields": {"CoinsCountDisplay": "/Canvas/Panel/Count",
                                                                 "updateType": ")" +
                 mode + R"("}}]}]}]}]})");
    }
};

TEST_P(CoinDisplay, RefreshesWhenItsModeSays) {
    load(GetParam().mode);
    const std::string first = text("Canvas/Panel/Count");
    EXPECT_EQ(first, "0") << "an empty store shows no coins";
    state().setInt("TotalCoins", 1500);
    engine->step();
    EXPECT_EQ(text("Canvas/Panel/Count"), GetParam().showsPurchaseNextFrame ? "1500" : "0");
    find("Canvas/Panel")->setActive(false);
    engine->step();
    // Goes through the active Canvas and findChild(), because the panel itself is switched off at
    // this point.
    engine->find("Canvas")->findChild("Panel")->setActive(true);
    engine->step();
    EXPECT_EQ(text("Canvas/Panel/Count"), GetParam().showsAfterReshow ? "1500" : "0");
}

// OnEnable is the row that tells the two flags apart: it still shows 0 after the store changes and
// 1500 once the panel returns.
INSTANTIATE_TEST_SUITE_P(Modes, CoinDisplay,
                         ::testing::Values(ModeCase{"OnStart", false, false},
                                           ModeCase{"EveryFrame", true, true},
                                           ModeCase{"OnEnable", false, true}),
                         [](const ::testing::TestParamInfo<ModeCase>& p) {
                             // The mode becomes part of the test's name, so it may hold only
                             // letters, digits and underscores and must be unique.
                             return std::string(p.param.mode);
                         });

TEST_F(CoinDisplay, WithoutALabelItDoesNothingAndSaysNothing) {
    loadText(R"({"name": "Coins", "objects": [{"name": "Counter", "components": [
        {"type": "CoinsDiamondsDisplayCount"}]}]})");
    const size_t before = lines.size();
    state().setInt("TotalCoins", 5);
    frames(3);
    EXPECT_EQ(lines.size(), before);
}

}  // namespace
}  // namespace hw::test
