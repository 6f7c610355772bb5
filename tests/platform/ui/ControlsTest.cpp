// Toggles and their groups, sliders, drop-downs and text entry: values, the events they raise,
// and the keyboard a text field asks for.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/UiBuild.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTypes.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// Drives toggles, sliders, drop-downs and text fields in a headless engine, by simulated clicks
// and by direct calls, and checks both the stored values and the events raised. Each test builds
// its controls in code. Where events matter, listeners record them in a list or counter, so a
// missing, extra or misordered event fails just as a wrong value does. Fields written directly
// before the first engine step stand for values loaded from a scene; that step settles them, and
// later changes go through clicks and setters. The toggle, slider and text filter fixtures build
// on the shared one, which supplies the engine and its UI system.
class ControlsTest : public testing::Test {
protected:
    // GoogleTest calls this after the fixture's members are constructed, so the engine already
    // exists when the types are registered, and no control has been added yet.
    void SetUp() override { registerUiTypes(); }
    Engine engine{test::headlessConfig()};
    // Bound from the engine, so it must stay declared after it: members are initialised in
    // declaration order.
    UiSystem& ui = engine.system<UiSystem>();
};

// Weather choice: three toggles in one group, as a menu panel has them.
class ToggleGroupTest : public ControlsTest {
protected:
    // Call once at the start of a test. It makes one toggle per entry of initiallyOn, named T0, T1
    // and so on, and returns with the group settled and the event list empty.
    void build(bool allowSwitchOff, std::vector<bool> initiallyOn) {
        auto& canvas = test::pixelCanvas(engine);
        group = &canvas.gameObject().addComponent<ToggleGroup>();
        group->allowSwitchOff = allowSwitchOff;
        for (size_t i = 0; i < initiallyOn.size(); ++i) {
            auto& o =
                test::box(engine, "T" + std::to_string(i), canvas.gameObject(), float(i) * 100.f, 0, 90, 90);
            o.addComponent<Image>();
            auto& t = o.addComponent<Toggle>();
            // Written straight to the field, so the toggles can start in a combination the group
            // does not allow, such as none or two on, until the step below.
            t.isOn = initiallyOn[i];
            t.group = group;
            // The index is captured by value because the listener outlives the loop; the events go
            // to the fixture, which outlives the build call.
            t.onValueChanged.addListener([this, i](const OpArg& v) {
                events.push_back("T" + std::to_string(i) + (std::get<bool>(v) ? " on" : " off"));
            });
            toggles.push_back(&t);
        }
        engine.step();
        // Drops whatever was raised while the group settled, so a test sees only the events of its
        // own actions.
        events.clear();
    }
    // Reads the flags in build order, so entry i belongs to toggles[i], inactive toggles included.
    std::vector<bool> state() const {
        std::vector<bool> out;
        for (const Toggle* t : toggles) out.push_back(t->isOn);
        return out;
    }
    ToggleGroup* group = nullptr;
    std::vector<Toggle*> toggles;
    std::vector<std::string> events;
};

TEST_F(ToggleGroupTest, StartsWithExactlyOneOn) {
    build(false, {false, false, false});
    // Nobody was on and switching off is not allowed, so the group turns on its first toggle.
    EXPECT_EQ(state(), (std::vector<bool>{true, false, false}));
}

TEST_F(ToggleGroupTest, SceneWithSeveralOnKeepsOne) {
    build(false, {false, true, true});
    const auto on = state();
    // Only the count is checked; whether T1 or T2 survives is left open.
    EXPECT_EQ(std::count(on.begin(), on.end(), true), 1);
}

TEST_F(ToggleGroupTest, ClickSwitchesOverAndTheOthersReportFirst) {
    build(false, {true, false, false});
    ASSERT_TRUE(ui.click(toggles[2]->gameObject()));
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true}));
    // The list keeps the order of the calls: by the time T2 reports on, T0 has already reported
    // off.
    EXPECT_EQ(events, (std::vector<std::string>{"T0 off", "T2 on"}));

    // The one that is on cannot be clicked off, nor switched off from code.
    events.clear();
    ui.click(toggles[2]->gameObject());
    EXPECT_FALSE(toggles[2]->setIsOn(false));
    EXPECT_EQ(state(), (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(events.empty());

    // Switching on from code without notifying still switches the others off, silently.
    toggles[1]->setIsOnWithoutNotify(true);
    EXPECT_EQ(state(), (std::vector<bool>{false, true, false}));
    EXPECT_TRUE(events.empty());
}

TEST_F(ToggleGroupTest, AllowSwitchOffLetsTheLastOneGo) {
    build(true, {false, true, false});
    ui.click(toggles[1]->gameObject());
    EXPECT_EQ(state(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(events, (std::vector<std::string>{"T1 off"}));
}

TEST_F(ToggleGroupTest, InactiveTogglesAreNotMembers) {
    build(false, {true, false, false});
    toggles[0]->gameObject().setActive(false);
    // The toggle that is on has left; the one switched on now is alone, and stays on.
    ui.click(toggles[1]->gameObject());
    // The second click would switch T1 off, but it is the only active member that is on, so the
    // group refuses.
    ui.click(toggles[1]->gameObject());
    EXPECT_TRUE(toggles[1]->isOn);
    // Deactivating T0 did not clear its flag, so two toggles read as on here while the group
    // counts just one.
    EXPECT_TRUE(toggles[0]->isOn);
    // Coming back on, it takes over from the one on now.
    toggles[0]->gameObject().setActive(true);
    // No engine step comes between: the group settles as part of the activation itself.
    EXPECT_EQ(state(), (std::vector<bool>{true, false, false}));
}

// ---- slider ----

struct SliderCase {
    float min, max;
    bool whole;
    float set;
    float expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SliderCase.
void PrintTo(const SliderCase& c, std::ostream* os) {
    *os << "max " << testing::PrintToString(c.max);
    *os << ", whole " << testing::PrintToString(c.whole);
    *os << ", set " << testing::PrintToString(c.set);
}

class SliderValueTest : public ControlsTest, public testing::WithParamInterface<SliderCase> {};

TEST_P(SliderValueTest, ValueIsClampedAndRounded) {
    const SliderCase& c = GetParam();
    auto& slider = engine.createObject("Slider").addComponent<Slider>();
    slider.minValue = c.min;
    slider.maxValue = c.max;
    slider.wholeNumbers = c.whole;
    // Starts from the minimum, before the listener is attached, so an expected value equal to the
    // minimum means that nothing changed and no event is due.
    slider.setValueWithoutNotify(c.min);
    std::vector<float> seen;
    slider.onValueChanged.addListener([&](const OpArg& v) { seen.push_back(std::get<float>(v)); });
    slider.setValue(c.set);
    EXPECT_FLOAT_EQ(slider.value, c.expected);
    // One event carrying the stored value, none when nothing changed.
    if (c.expected == c.min)
        EXPECT_TRUE(seen.empty());
    else
        EXPECT_EQ(seen, std::vector<float>{c.expected});
    // Setting the same input again gives the value already stored, so the count may not grow past
    // one.
    slider.setValue(c.set);
    EXPECT_LE(seen.size(), 1u);
}

// In the case with range 0.5 to 2.5, 2.7 would round to 3, above the maximum, so the result is 2,
// the highest whole number inside. The two negative inputs clamp to the minimum they start from
// and cover the branch without an event.
INSTANTIATE_TEST_SUITE_P(
    Cases, SliderValueTest,
    testing::Values(SliderCase{0, 1, false, 0.25f, 0.25f}, SliderCase{0, 1, false, 1.5f, 1.f},
                    SliderCase{0, 1, false, -3.f, 0.f}, SliderCase{0, 10, true, 3.4f, 3.f},
                    SliderCase{0, 10, true, 3.6f, 4.f}, SliderCase{0, 10, true, 12.f, 10.f},
                    // Rounding may not leave the range either.
                    SliderCase{0.5f, 2.5f, true, 2.7f, 2.f}, SliderCase{-5, 5, false, -7.f, -5.f}));

TEST_F(ControlsTest, SliderScenesValuesAreClampedQuietlyAndClicksSetTheValue) {
    auto& canvas = test::pixelCanvas(engine);
    auto& bar = test::box(engine, "Volume", canvas.gameObject(), 100, 100, 400, 20);
    bar.addComponent<Image>();
    auto& fill = test::box(engine, "Fill", bar, 0, 0, 400, 20);
    fill.addComponent<Image>().type = ImageType::Filled;
    auto& slider = bar.addComponent<Slider>();
    slider.maxValue = 10.f;
    slider.wholeNumbers = true;
    // Beyond the maximum of 10 on purpose; the first step pulls it back without raising an event.
    slider.value = 42.f;
    slider.fillRect = &fill;
    int events = 0;
    slider.onValueChanged.addListener([&] { ++events; });
    engine.step();
    EXPECT_FLOAT_EQ(slider.value, 10.f);
    EXPECT_EQ(events, 0);

    // A quarter along the bar: 2.5, a whole number: 3 (rounded), and the fill shows it.
    ASSERT_TRUE(ui.clickAt({200.f, 110.f}));
    EXPECT_FLOAT_EQ(slider.value, 3.f);
    // The fill follows the stored value, 3 / 10 = 0.3, not the click position of 0.25.
    EXPECT_FLOAT_EQ(test::require<Image>(fill).fillAmount, 0.3f);
    EXPECT_EQ(events, 1);
    // The new maximum of 2 pushes the stored 3 down. Unlike the clamp at the first step, this one
    // is reported.
    slider.setRange(0.f, 2.f);
    EXPECT_FLOAT_EQ(slider.value, 2.f);
    EXPECT_EQ(events, 2);
}

TEST_F(ControlsTest, DropdownKeepsItsValueAmongTheOptions) {
    auto& caption = engine.createObject("Caption").addComponent<Text>();
    auto& dropdown = engine.createObject("Quality").addComponent<Dropdown>();
    dropdown.options = {"Low", "Medium", "High"};
    dropdown.captionText = &caption;
    std::vector<int> seen;
    dropdown.onValueChanged.addListener([&](const OpArg& v) { seen.push_back(std::get<int>(v)); });
    engine.step();
    EXPECT_EQ(caption.text, "Low");
    dropdown.setValue(7);
    dropdown.setValue(-1);
    // Index 7 ends at the last option, 2, and -1 at the first, 0; each moved the value, so each
    // raised one event.
    EXPECT_EQ(seen, (std::vector<int>{2, 0}));
    EXPECT_EQ(caption.text, "Low");

    ASSERT_TRUE(ui.click(dropdown.gameObject()));
    EXPECT_TRUE(dropdown.expanded());
    // Choosing an option sets the value, updates the caption and closes the list in one call.
    dropdown.choose(1);
    EXPECT_FALSE(dropdown.expanded());
    EXPECT_EQ(caption.text, "Medium");
}

// ---- text entry ----

struct FilterCase {
    InputContentType type;
    const char* typed;
    const char* expected;
};

void PrintTo(const FilterCase& c, std::ostream* os) {
    *os << "type " << int(c.type) << " '" << c.typed << "'";
}

class InputFilterTest : public ControlsTest, public testing::WithParamInterface<FilterCase> {};

TEST_P(InputFilterTest, TypedTextIsFilteredByContentType) {
    auto& field = engine.createObject("Field").addComponent<InputField>();
    field.contentType = GetParam().type;
    // Typed in two parts: a sign or point is judged against what is there already.
    const std::string typed = GetParam().typed;
    // "-12-3a4" arrives as "-12" and "-3a4": the second minus leads its own part but not the whole
    // text, so it is dropped and "-1234" remains. Likewise "-1.5.2x" splits into "-1." and "5.2x",
    // and the point in the second part is refused because the text has one already.
    field.type(typed.substr(0, typed.size() / 2));
    field.type(typed.substr(typed.size() / 2));
    EXPECT_EQ(field.text, GetParam().expected);
}

// A minus survives only at the front of a number, and a pin takes none even there. A name keeps
// spaces and hyphens, so dropping the 3 leaves a trailing space.
INSTANTIATE_TEST_SUITE_P(Cases, InputFilterTest,
                         testing::Values(FilterCase{InputContentType::Standard, "Hi there!\n", "Hi there!"},
                                         FilterCase{InputContentType::IntegerNumber, "-12-3a4", "-1234"},
                                         FilterCase{InputContentType::IntegerNumber, "12-34", "1234"},
                                         FilterCase{InputContentType::DecimalNumber, "-1.5.2x", "-1.52"},
                                         FilterCase{InputContentType::Pin, "-12.34", "1234"},
                                         FilterCase{InputContentType::Alphanumeric, "ab c-1_2", "abc12"},
                                         FilterCase{InputContentType::Name, "Jo Ann-Lee 3", "Jo Ann-Lee "},
                                         FilterCase{InputContentType::EmailAddress, "a b@c.d", "ab@c.d"}));

TEST_F(ControlsTest, AgeFieldAsksForTheNumberPadAndReportsTheEnd) {
    auto& canvas = test::pixelCanvas(engine);
    auto& box = test::box(engine, "Age", canvas.gameObject(), 0, 0, 200, 50);
    box.addComponent<Image>();
    auto& label = engine.createObject("Label", &box).addComponent<Text>();
    auto& field = box.addComponent<InputField>();
    field.contentType = InputContentType::IntegerNumber;
    field.characterLimit = 2;
    field.textComponent = &label;
    std::vector<std::string> changes, ends;
    field.onValueChanged.addListener([&](const OpArg& v) { changes.push_back(std::get<std::string>(v)); });
    field.onEndEdit.addListener([&](const OpArg& v) { ends.push_back(std::get<std::string>(v)); });
    engine.step();

    ASSERT_TRUE(ui.clickAt({100, 25}));
    // Asserted rather than expected, because the lines below dereference the optional.
    ASSERT_TRUE(ui.keyboard().has_value());
    EXPECT_EQ(ui.keyboard()->type, KeyboardType::NumberPad);
    EXPECT_EQ(ui.keyboard()->field.get(), &field);
    EXPECT_TRUE(field.isFocused());
    field.type("1");
    field.type("7");
    field.type("9");  // over the limit
    field.backspace();
    field.type("8");
    EXPECT_EQ(field.text, "18");
    EXPECT_EQ(label.text, "18");
    // The refused "9" raises nothing, while the backspace reports the shortened "1" like any other
    // change.
    EXPECT_EQ(changes, (std::vector<std::string>{"1", "17", "1", "18"}));

    // A click elsewhere ends the edit and puts the keyboard away.
    ui.clickAt({900, 600});
    EXPECT_EQ(ends, std::vector<std::string>{"18"});
    EXPECT_FALSE(ui.keyboard().has_value());
    EXPECT_FALSE(field.isFocused());

    // Code can ask for the keyboard too (the profile panel's age entry).
    ui.openKeyboard(KeyboardType::NumberPad, "25");
    // The list keeps the request made by the earlier click even though that keyboard has been put
    // away, so this one is the second.
    EXPECT_EQ(ui.keyboardRequests().size(), 2u);
    EXPECT_EQ(ui.keyboard()->text, "25");
    // A keyboard opened from code belongs to no field, so its field reference is empty and its
    // text comes from the call.
    EXPECT_EQ(ui.keyboard()->field.get(), nullptr);
}

}  // namespace
}  // namespace hw
