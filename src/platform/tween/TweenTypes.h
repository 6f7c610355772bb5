#pragma once

namespace hw {

// Registers the Ease, LoopType and TweenSpace enumerations with the TypeRegistry, and the
// colour channels of the UI graphics (Image, Text, RawImage: their colour) and of CanvasGroup
// (its opacity). Idempotent.
void registerTweenTypes();

}  // namespace hw
