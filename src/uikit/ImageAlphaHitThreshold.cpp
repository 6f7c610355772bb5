/*
 * Looks the image up once, on the first run, so an Image added to the object later keeps its own
 * threshold.
 */
#include "uikit/ImageAlphaHitThreshold.h"

#include "platform/core/Log.h"

namespace hw {

void ImageAlphaHitThreshold::onFirstRun() {
    theButton = getComponent<Image>();
    if (Image* image = theButton.get())
        image->alphaHitTestMinimumThreshold = kThreshold;
    else
        Log::error("ImageAlphaHitThreshold on '{}': the object has no Image", gameObject().path());
}

}  // namespace hw
