#pragma once
// On the trailer-attachment animation of a trailer level: when the clip has ended, hands the
// vehicle back with its trailer and opens the loading area.

#include "platform/core/GameObject.h"

namespace hw {

class TrailerAttached : public Component {
public:
    Ref<GameObject> AnimObj;
    Ref<GameObject> TrailerAttachmentObjects;
    Ref<GameObject> AssetsLoadingObjects;
    Ref<GameObject> ArrowsLoading;

    // Animation event at the end of the attachment clip.
    void CloseAnimAfterOneSecond();
    void CloseAnimAfterOneSecondNow();
};

}  // namespace hw
