/*
 * Holds the text of an entry field and tracks when its editing starts and ends. setText() and
 * type() filter their input by content type and hand it to apply(), which cuts it to the limit,
 * stores it, updates the label and raises onValueChanged if asked. A click takes the focus and
 * opens the keyboard; deactivate() gives up both and raises onEndEdit, as does disabling a focused
 * field.
 */
#include "platform/ui/InputField.h"

#include <cctype>

#include "platform/core/Engine.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace hw {

KeyboardType keyboardFor(InputContentType type) {
    switch (type) {
        case InputContentType::IntegerNumber:
        case InputContentType::Pin: return KeyboardType::NumberPad;
        case InputContentType::DecimalNumber: return KeyboardType::DecimalPad;
        case InputContentType::EmailAddress: return KeyboardType::EmailAddress;
        default: return KeyboardType::Default;
    }
}

// `current` is kept unfiltered, yet the position rules count it: a minus passes only as the first
// character, a decimal point only if there is none so far. As a DecimalNumber with `current`
// empty, "1-2.5.3" becomes "12.53".
std::string filterForContent(InputContentType type, std::string_view current, std::string_view text) {
    std::string out(current);
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        bool keep = false;
        switch (type) {
            case InputContentType::IntegerNumber: keep = std::isdigit(c) || (c == '-' && out.empty()); break;
            case InputContentType::DecimalNumber:
                keep = std::isdigit(c) || (c == '-' && out.empty()) ||
                       (c == '.' && out.find('.') == std::string::npos);
                break;
            case InputContentType::Pin: keep = std::isdigit(c); break;
            case InputContentType::Alphanumeric: keep = std::isalnum(c); break;
            case InputContentType::Name:
                // Bytes above 127 are parts of non-ASCII letters.
                keep = std::isalpha(c) || c >= 128 || c == ' ' || c == '\'' || c == '-';
                break;
            case InputContentType::EmailAddress: keep = c > ' ' && c != 127; break;
            default:
                // One line: no control characters, no line breaks.
                keep = c >= ' ' && c != 127;
                break;
        }
        if (keep) out.push_back(ch);
    }
    return out;
}

bool InputField::apply(std::string value, bool notify) {
    if (characterLimit > 0 && value.size() > size_t(characterLimit)) value.resize(size_t(characterLimit));
    // Compared after the filter and the cut, so a keystroke that either one discards raises no
    // event.
    if (value == text) return false;
    text = std::move(value);
    refreshShownText();
    if (notify) engine().runNamedHook(*this, "value changed", [this] { onValueChanged.invoke(OpArg(text)); });
    return true;
}

void InputField::setText(std::string_view value) { apply(filterForContent(contentType, {}, value), true); }

void InputField::setTextWithoutNotify(std::string_view value) {
    apply(filterForContent(contentType, {}, value), false);
}

void InputField::type(std::string_view characters) {
    apply(filterForContent(contentType, text, characters), true);
}

void InputField::backspace() {
    if (text.empty()) return;
    std::string shorter = text;
    // Drop a whole UTF-8 character: its continuation bytes (10xxxxxx), then its lead byte.
    while (!shorter.empty() && (static_cast<unsigned char>(shorter.back()) & 0xC0u) == 0x80u)
        shorter.pop_back();
    // The loop stopped at a byte that is no continuation. For "é" (0xC3 0xA9) it removed 0xA9 and
    // this removes 0xC3; an ASCII character goes here alone.
    if (!shorter.empty()) shorter.pop_back();
    apply(std::move(shorter), true);
}

void InputField::refreshShownText() {
    if (Text* label = textComponent.get())
        label->text = contentType == InputContentType::Password || contentType == InputContentType::Pin
                          ? std::string(text.size(), '*')
                          : text;
    // The placeholder is active only while the text is empty; setActive is called just when that
    // state has to change.
    if (GameObject* p = placeholder.get(); p && p->activeSelf() != text.empty()) p->setActive(text.empty());
}

void InputField::activate() { openKeyboard(keyboardFor(contentType)); }

void InputField::openKeyboard(KeyboardType keyboard) {
    auto& ui = engine().system<UiSystem>();
    ui.setFocusedField(this);
    ui.openKeyboard(keyboard, text, this);
}

bool InputField::isFocused() const {
    const UiSystem* ui = engine().findSystem<UiSystem>();
    return ui && ui->focusedField() == this;
}

void InputField::deactivate() {
    if (!isFocused()) return;
    auto& ui = engine().system<UiSystem>();
    // The focus goes before the handlers run, so one that calls deactivate() again returns at the
    // check above and the edit ends once.
    ui.setFocusedField(nullptr);
    // A keyboard opened for another field stays open.
    if (ui.keyboard() && ui.keyboard()->field.get() == this) ui.closeKeyboard();
    engine().runNamedHook(*this, "end edit", [this] { onEndEdit.invoke(OpArg(text)); });
}

void InputField::onDisabled() { deactivate(); }

void InputField::onClicked(const Vec2*) { activate(); }

}  // namespace hw
