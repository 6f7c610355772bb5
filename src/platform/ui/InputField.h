#pragma once
// A one-line text entry. A click focuses it and asks for the on-screen keyboard that fits its
// content type; typed text is filtered by that type. onValueChanged carries the text after
// each change, onEndEdit the text when editing ends.

#include <string>
#include <string_view>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace hw {

class Text;

enum class InputContentType {
    Standard,
    Autocorrected,
    IntegerNumber,
    DecimalNumber,
    Alphanumeric,
    Name,
    EmailAddress,
    Password,
    Pin
};
enum class KeyboardType { Default, NumberPad, DecimalPad, EmailAddress };

// The keyboard a content type asks for.
KeyboardType keyboardFor(InputContentType type);
// Keeps the characters of `text` that the content type accepts, appended after `current`.
std::string filterForContent(InputContentType type, std::string_view current, std::string_view text);

class InputField : public Selectable {
public:
    std::string text;
    InputContentType contentType = InputContentType::Standard;
    // 0: no limit. Counted in bytes.
    int characterLimit = 0;
    // Shows the text (stars for passwords).
    Ref<Text> textComponent;
    // Shown while the text is empty.
    Ref<GameObject> placeholder;
    Event onValueChanged;
    Event onEndEdit;

    // Filtered by the content type and limit; raises onValueChanged on a change.
    void setText(std::string_view value);
    void setTextWithoutNotify(std::string_view value);
    void SetText(std::string value) { setText(value); }
    // Typing while focused (front-end keyboard, bots).
    void type(std::string_view characters);
    void backspace();
    // Focus and the keyboard; the UI system records the request.
    void activate();
    void openKeyboard(KeyboardType keyboard);
    // Ends editing: onEndEdit with the text, focus and keyboard released.
    void deactivate();
    bool isFocused() const;

    void onEnabled() override { refreshShownText(); }
    void onFirstRun() override { refreshShownText(); }
    void onDisabled() override;
    void onClicked(const Vec2* screenPoint) override;

private:
    bool apply(std::string value, bool notify);
    void refreshShownText();
};

}  // namespace hw
