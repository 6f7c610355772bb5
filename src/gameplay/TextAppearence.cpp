#include "gameplay/TextAppearence.h"

#include <cmath>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Log.h"
#include "platform/ui/Text.h"

namespace hw {

namespace {

// Byte lengths of the prefixes of a UTF-8 text after 1, 2, ... 16-bit text units, so the
// typing goes at the pace of the original's UTF-16 strings: a character outside the basic
// plane takes two units (two waits) and appears whole on the second. A byte that is not
// valid UTF-8 counts as one unit of its own.
std::vector<size_t> prefixLengthsPerUnit(const std::string& s) {
    std::vector<size_t> out;
    size_t i = 0;
    while (i < s.size()) {
        const auto lead = static_cast<unsigned char>(s[i]);
        size_t len = 1;
        int units = 1;
        if (lead >= 0xF0 && lead <= 0xF4) {
            len = 4;
            units = 2;
        } else if (lead >= 0xE0) {
            len = lead <= 0xEF ? 3 : 1;
        } else if (lead >= 0xC2) {
            len = 2;
        }
        if (len > 1) {
            bool ok = i + len <= s.size();
            for (size_t k = 1; ok && k < len; ++k) ok = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
            if (!ok) {
                len = 1;
                units = 1;
            }
        }
        // The first unit of a pair shows nothing new yet.
        if (units == 2) out.push_back(i);
        i += len;
        out.push_back(i);
    }
    return out;
}

}  // namespace

void TextAppearence::onFirstRun() {
    if (GameObject* ok = Ok_Btn.get()) ok->setActive(false);
}

void TextAppearence::ShowObjective_TA(std::string text) {
    if (isRoutineRunning(typingRoutine)) stopRoutine(typingRoutine);
    typingRoutine = {};
    fullText = std::move(text);
    currentText.clear();
    showOnLabel();
    if (GameObject* ok = Ok_Btn.get()) ok->setActive(false);
    typingRoutine = startRoutine(TypeText());
}

void TextAppearence::showOnLabel() {
    if (Text* label = getComponent<Text>()) label->text = currentText;
}

Routine TextAppearence::TypeText() {
    if (!getComponent<Text>())
        Log::warning("TextAppearence on '{}': no text label on this object; the text is typed unseen",
                     gameObject().path());
    if (!(delay >= 0.f) || !std::isfinite(delay)) {
        Log::warning(
            "TextAppearence on '{}': delay {} is not a number of seconds; typing one character a frame",
            gameObject().path(), delay);
        delay = 0.f;
    }
    if (AudioSource* sound = typingSound.get()) sound->Play();
    // The text is copied: a new objective replaces fullText while this routine is stopped.
    const std::string text = fullText;
    for (size_t length : prefixLengthsPerUnit(text)) {
        currentText = text.substr(0, length);
        showOnLabel();
        co_await wait::seconds(delay);
    }
    if (AudioSource* sound = typingSound.get()) sound->Stop();
    if (GameObject* ok = Ok_Btn.get()) ok->setActive(true);
}

}  // namespace hw
