#pragma once
// On the trailer-attachment animation of a crane level: when the clip has ended, opens the
// crane loading area. The vehicle stays hidden; the crane sequence follows.

#include "platform/core/GameObject.h"

namespace hw {

class ShowCrane : public Component {
public:
    Ref<GameObject> AnimObj;
    Ref<GameObject> TrailerAttachmentObjects;
    Ref<GameObject> LoadingObj;
    Ref<GameObject> CraneObj;
    Ref<GameObject> CraneCam;
    Ref<GameObject> DummyPlane;
    Ref<GameObject> DummyCrane;

    // Animation event at the end of the attachment clip.
    void CloseAnimAfterOneSecond();
    void CloseAnimAfterOneSecondNow();
};

}  // namespace hw
