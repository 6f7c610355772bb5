#pragma once
// A plate behind a label that is there only while the label shows something: the image on
// this object is drawn while `label` is active and holds visible text, and hidden while it is
// blank (a caption between two lines of a cutscene).

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class Text;

class TextBackdrop : public Component {
public:
    Ref<Text> label;

    void onEnabled() override;
    void onLateUpdate() override;

private:
    void follow();
};

}  // namespace hw
