#pragma once

namespace hw {

// Registers the UI component types (Canvas, RectTransform, Text, Image, Button, ...) and their
// enumerations. (Fades reach UI through the colour channels registerTweenTypes() adds.)
// Idempotent.
void registerUiTypes();

}  // namespace hw
