/*
 * Describes the UI's enumerations, one value type and its components to the shared TypeRegistry,
 * under string names. One function does it all: enumerations first, each pairing strings with
 * enumerators, then the types, each with a chain of fields and, for some, operations. The
 * enumeration strings are written out apart from the C++ identifiers, so renaming an enumerator
 * leaves its registered name unchanged. A new enumerator or member gets no entry until it is added
 * to its list here.
 */
#include "platform/ui/UiTypes.h"

#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/HoldButton.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"

namespace hw {

void registerUiTypes() {
    // The flag is set before the first registration, so a second call returns at once, even one
    // made while the first is still running, and nothing here is registered twice.
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = TypeRegistry::instance();

    // The two screen-space modes are the ones UiSystem::drawList() covers, with overlay canvases
    // above camera ones; a WorldSpace canvas is not part of that list.
    r.enumeration<CanvasRenderMode>("CanvasRenderMode",
                                    {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                     {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera},
                                     {"WorldSpace", CanvasRenderMode::WorldSpace}});
    r.enumeration<CanvasScaleMode>("CanvasScaleMode",
                                   {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                    {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    // The value MatchWidthOrHeight and the Canvas field matchWidthOrHeight registered below are
    // separate names that differ only in the case of the first letter.
    r.enumeration<CanvasMatchMode>("CanvasMatchMode",
                                   {{"MatchWidthOrHeight", CanvasMatchMode::MatchWidthOrHeight},
                                    {"Expand", CanvasMatchMode::Expand},
                                    {"Shrink", CanvasMatchMode::Shrink}});
    // Each name gives the row first and the column second, and the nine entries cover every
    // pairing of three rows with three columns.
    r.enumeration<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                             {"UpperCenter", TextAnchor::UpperCenter},
                                             {"UpperRight", TextAnchor::UpperRight},
                                             {"MiddleLeft", TextAnchor::MiddleLeft},
                                             {"MiddleCenter", TextAnchor::MiddleCenter},
                                             {"MiddleRight", TextAnchor::MiddleRight},
                                             {"LowerLeft", TextAnchor::LowerLeft},
                                             {"LowerCenter", TextAnchor::LowerCenter},
                                             {"LowerRight", TextAnchor::LowerRight}});
    // The combined style has an entry of its own, so a single name is enough for each of the four
    // styles.
    r.enumeration<FontStyle>("FontStyle", {{"Normal", FontStyle::Normal},
                                           {"Bold", FontStyle::Bold},
                                           {"Italic", FontStyle::Italic},
                                           {"BoldAndItalic", FontStyle::BoldAndItalic}});
    r.enumeration<ImageType>("ImageType", {{"Simple", ImageType::Simple},
                                           {"Sliced", ImageType::Sliced},
                                           {"Tiled", ImageType::Tiled},
                                           {"Filled", ImageType::Filled}});
    r.enumeration<FillMethod>("FillMethod", {{"Horizontal", FillMethod::Horizontal},
                                             {"Vertical", FillMethod::Vertical},
                                             {"Radial90", FillMethod::Radial90},
                                             {"Radial180", FillMethod::Radial180},
                                             {"Radial360", FillMethod::Radial360}});
    r.enumeration<SliderDirection>("SliderDirection", {{"LeftToRight", SliderDirection::LeftToRight},
                                                       {"RightToLeft", SliderDirection::RightToLeft},
                                                       {"BottomToTop", SliderDirection::BottomToTop},
                                                       {"TopToBottom", SliderDirection::TopToBottom}});
    r.enumeration<InputContentType>("InputContentType", {{"Standard", InputContentType::Standard},
                                                         {"Autocorrected", InputContentType::Autocorrected},
                                                         {"IntegerNumber", InputContentType::IntegerNumber},
                                                         {"DecimalNumber", InputContentType::DecimalNumber},
                                                         {"Alphanumeric", InputContentType::Alphanumeric},
                                                         {"Name", InputContentType::Name},
                                                         {"EmailAddress", InputContentType::EmailAddress},
                                                         {"Password", InputContentType::Password},
                                                         {"Pin", InputContentType::Pin}});

    // sortingOrder ranks canvases against each other in the draw list; inside one canvas the order
    // comes from the object tree, so this field cannot move a single graphic in front of its
    // neighbour.
    r.component<Canvas>("Canvas")
        .field(HW_MEMBER(Canvas::renderMode))
        .field(HW_MEMBER(Canvas::scaleMode))
        .field(HW_MEMBER(Canvas::referenceResolution))
        .field(HW_MEMBER(Canvas::screenMatchMode))
        .field(HW_MEMBER(Canvas::matchWidthOrHeight))
        .field(HW_MEMBER(Canvas::scaleFactor))
        .field(HW_MEMBER(Canvas::sortingOrder));
    // The pivot is a fraction of the rectangle, not a pixel offset. SteeringWheelControl takes min
    // + size * pivot, so a rectangle at (10, 20) of size 200 by 100 with pivot (0.5, 0.5) turns
    // about (110, 70).
    r.component<RectTransform>("RectTransform")
        .field(HW_MEMBER(RectTransform::anchoredPosition))
        .field(HW_MEMBER(RectTransform::sizeDelta))
        .field(HW_MEMBER(RectTransform::anchorMin))
        .field(HW_MEMBER(RectTransform::anchorMax))
        .field(HW_MEMBER(RectTransform::pivot));
    // Group settings act on everything below the group. Alphas multiply down the tree, so a
    // graphic under two groups of 0.5 is drawn at 0.25. blocksRaycasts set to false lets clicks
    // through, while interactable set to false stops the controls from reacting.
    r.component<CanvasGroup>("CanvasGroup")
        .field(HW_MEMBER(CanvasGroup::alpha))
        .field(HW_MEMBER(CanvasGroup::interactable))
        .field(HW_MEMBER(CanvasGroup::blocksRaycasts))
        .field(HW_MEMBER(CanvasGroup::ignoreParentGroups));
    // Text, Image and RawImage each list color and raycastTarget in their own chain, so a further
    // graphic type should do the same. The operation's name is spelled out because it differs in
    // case from the method, SetText against setText.
    r.component<Text>("Text")
        .field(HW_MEMBER(Text::text))
        .field(HW_MEMBER(Text::color))
        .field(HW_MEMBER(Text::fontSize))
        .field(HW_MEMBER(Text::font))
        .field(HW_MEMBER(Text::fontStyle))
        .field(HW_MEMBER(Text::alignment))
        .field(HW_MEMBER(Text::richText))
        .field(HW_MEMBER(Text::raycastTarget))
        .op("SetText", &Text::setText);
    // The fill amount is offered twice, as a field and as an operation that runs setFillAmount.
    // fillMethod has its value names registered above; fillOrigin has no enumeration here.
    r.component<Image>("Image")
        .field(HW_MEMBER(Image::sprite))
        .field(HW_MEMBER(Image::color))
        .field(HW_MEMBER(Image::type))
        .field(HW_MEMBER(Image::fillMethod))
        .field(HW_MEMBER(Image::fillOrigin))
        .field(HW_MEMBER(Image::fillAmount))
        .field(HW_MEMBER(Image::preserveAspect))
        .field(HW_MEMBER(Image::alphaHitTestMinimumThreshold))
        .field(HW_MEMBER(Image::raycastTarget))
        .op("SetFillAmount", &Image::setFillAmount);
    // UiRect is a plain value made of two corners and is not attached to an object, so it is
    // registered as a record and not as a component.
    r.record<UiRect>("UiRect").field(HW_MEMBER(UiRect::min)).field(HW_MEMBER(UiRect::max));
    r.component<RawImage>("RawImage")
        .field(HW_MEMBER(RawImage::texture))
        .field(HW_MEMBER(RawImage::color))
        .field(HW_MEMBER(RawImage::uvRect))
        .field(HW_MEMBER(RawImage::raycastTarget));
    // Button, HoldButton, Toggle, Slider, Dropdown and InputField repeat interactable in their own
    // chains and do not lean on this entry. A new control needs the same line.
    r.component<Selectable>("Selectable").field(HW_MEMBER(Selectable::interactable));
    r.component<Button>("Button").field(HW_MEMBER(Button::interactable)).field(HW_MEMBER(Button::onClick));
    // A hold has two events, one for each end of the press, where Button has the single onClick.
    r.component<HoldButton>("HoldButton")
        .field(HW_MEMBER(HoldButton::interactable))
        .field(HW_MEMBER(HoldButton::onPress))
        .field(HW_MEMBER(HoldButton::onRelease));
    // Membership of a group is registered on the toggle's side, through its group field; the
    // ToggleGroup entry lists no toggles. SetIsOn is the operation that goes with the isOn field.
    r.component<Toggle>("Toggle")
        .field(HW_MEMBER(Toggle::interactable))
        .field(HW_MEMBER(Toggle::isOn))
        .field(HW_MEMBER(Toggle::group))
        .field(HW_MEMBER(Toggle::graphic))
        .field(HW_MEMBER(Toggle::onValueChanged))
        .op(HW_MEMBER(Toggle::SetIsOn));
    r.component<ToggleGroup>("ToggleGroup")
        .field(HW_MEMBER(ToggleGroup::allowSwitchOff))
        .op(HW_MEMBER(ToggleGroup::SetAllTogglesOff));
    r.component<Slider>("Slider")
        .field(HW_MEMBER(Slider::interactable))
        .field(HW_MEMBER(Slider::value))
        .field(HW_MEMBER(Slider::minValue))
        .field(HW_MEMBER(Slider::maxValue))
        .field(HW_MEMBER(Slider::wholeNumbers))
        .field(HW_MEMBER(Slider::direction))
        .field(HW_MEMBER(Slider::fillRect))
        .field(HW_MEMBER(Slider::onValueChanged))
        .op(HW_MEMBER(Slider::SetValue));
    r.component<Dropdown>("Dropdown")
        .field(HW_MEMBER(Dropdown::interactable))
        .field(HW_MEMBER(Dropdown::options))
        .field(HW_MEMBER(Dropdown::value))
        .field(HW_MEMBER(Dropdown::captionText))
        .field(HW_MEMBER(Dropdown::onValueChanged))
        .op(HW_MEMBER(Dropdown::SetValue));
    // SetText here and on Text are separate operations, each tied to its own component.
    // contentType takes the InputContentType names above; KeyboardType, which keyboard requests
    // carry, is a different enumeration and is not registered here.
    r.component<InputField>("InputField")
        .field(HW_MEMBER(InputField::interactable))
        .field(HW_MEMBER(InputField::text))
        .field(HW_MEMBER(InputField::contentType))
        .field(HW_MEMBER(InputField::characterLimit))
        .field(HW_MEMBER(InputField::textComponent))
        .field(HW_MEMBER(InputField::placeholder))
        .field(HW_MEMBER(InputField::onValueChanged))
        .field(HW_MEMBER(InputField::onEndEdit))
        .op(HW_MEMBER(InputField::SetText));
}

}  // namespace hw
