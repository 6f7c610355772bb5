#include "platform/ui/UiTypes.h"

#include "platform/core/Reflection.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Dropdown.h"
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
    static bool done = false;
    if (done) return;
    done = true;
    auto& r = TypeRegistry::instance();

    r.enumeration<CanvasRenderMode>("CanvasRenderMode", {{"ScreenSpaceOverlay", CanvasRenderMode::ScreenSpaceOverlay},
                                                         {"ScreenSpaceCamera", CanvasRenderMode::ScreenSpaceCamera},
                                                         {"WorldSpace", CanvasRenderMode::WorldSpace}});
    r.enumeration<CanvasScaleMode>("CanvasScaleMode", {{"ConstantPixelSize", CanvasScaleMode::ConstantPixelSize},
                                                       {"ScaleWithScreenSize", CanvasScaleMode::ScaleWithScreenSize}});
    r.enumeration<CanvasMatchMode>("CanvasMatchMode", {{"MatchWidthOrHeight", CanvasMatchMode::MatchWidthOrHeight},
                                                       {"Expand", CanvasMatchMode::Expand},
                                                       {"Shrink", CanvasMatchMode::Shrink}});
    r.enumeration<TextAnchor>("TextAnchor", {{"UpperLeft", TextAnchor::UpperLeft},
                                             {"UpperCenter", TextAnchor::UpperCenter},
                                             {"UpperRight", TextAnchor::UpperRight},
                                             {"MiddleLeft", TextAnchor::MiddleLeft},
                                             {"MiddleCenter", TextAnchor::MiddleCenter},
                                             {"MiddleRight", TextAnchor::MiddleRight},
                                             {"LowerLeft", TextAnchor::LowerLeft},
                                             {"LowerCenter", TextAnchor::LowerCenter},
                                             {"LowerRight", TextAnchor::LowerRight}});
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

    r.component<Canvas>("Canvas")
        .field("renderMode", &Canvas::renderMode)
        .field("scaleMode", &Canvas::scaleMode)
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("screenMatchMode", &Canvas::screenMatchMode)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::scaleFactor)
        .field("sortingOrder", &Canvas::sortingOrder);
    r.component<RectTransform>("RectTransform")
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot);
    r.component<CanvasGroup>("CanvasGroup")
        .field("alpha", &CanvasGroup::alpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
    r.component<Text>("Text")
        .field("text", &Text::text)
        .field("color", &Text::color)
        .field("fontSize", &Text::fontSize)
        .field("font", &Text::font)
        .field("fontStyle", &Text::fontStyle)
        .field("alignment", &Text::alignment)
        .field("richText", &Text::richText)
        .field("raycastTarget", &Text::raycastTarget)
        .op("SetText", &Text::setText);
    r.component<Image>("Image")
        .field("sprite", &Image::sprite)
        .field("color", &Image::color)
        .field("type", &Image::type)
        .field("fillMethod", &Image::fillMethod)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillAmount", &Image::fillAmount)
        .field("preserveAspect", &Image::preserveAspect)
        .field("alphaHitTestMinimumThreshold", &Image::alphaHitTestMinimumThreshold)
        .field("raycastTarget", &Image::raycastTarget)
        .op("SetFillAmount", &Image::setFillAmount);
    r.record<UiRect>("UiRect").field("min", &UiRect::min).field("max", &UiRect::max);
    r.component<RawImage>("RawImage")
        .field("texture", &RawImage::texture)
        .field("color", &RawImage::color)
        .field("uvRect", &RawImage::uvRect)
        .field("raycastTarget", &RawImage::raycastTarget);
    r.component<Selectable>("Selectable").field("interactable", &Selectable::interactable);
    r.component<Button>("Button")
        .field("interactable", &Button::interactable)
        .field("onClick", &Button::onClick);
    r.component<Toggle>("Toggle")
        .field("interactable", &Toggle::interactable)
        .field("isOn", &Toggle::isOn)
        .field("group", &Toggle::group)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("SetIsOn", &Toggle::SetIsOn);
    r.component<ToggleGroup>("ToggleGroup")
        .field("allowSwitchOff", &ToggleGroup::allowSwitchOff)
        .op("SetAllTogglesOff", &ToggleGroup::SetAllTogglesOff);
    r.component<Slider>("Slider")
        .field("interactable", &Slider::interactable)
        .field("value", &Slider::value)
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("direction", &Slider::direction)
        .field("fillRect", &Slider::fillRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .op("SetValue", &Slider::SetValue);
    r.component<Dropdown>("Dropdown")
        .field("interactable", &Dropdown::interactable)
        .field("options", &Dropdown::options)
        .field("value", &Dropdown::value)
        .field("captionText", &Dropdown::captionText)
        .field("onValueChanged", &Dropdown::onValueChanged)
        .op("SetValue", &Dropdown::SetValue);
    r.component<InputField>("InputField")
        .field("interactable", &InputField::interactable)
        .field("text", &InputField::text)
        .field("contentType", &InputField::contentType)
        .field("characterLimit", &InputField::characterLimit)
        .field("textComponent", &InputField::textComponent)
        .field("placeholder", &InputField::placeholder)
        .field("onValueChanged", &InputField::onValueChanged)
        .field("onEndEdit", &InputField::onEndEdit)
        .op("SetText", &InputField::SetText);
}

}  // namespace hw
