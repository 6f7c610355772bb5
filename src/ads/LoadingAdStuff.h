#pragma once
// Settings and scene objects of the loading overlay that the ad facade shows before a
// full-screen advert.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class Text;
class Slider;

// The ad networks the facade can route to, in the order its priority list gives.
enum class AdNetwork { AdMob = 0 };

struct _loadingAdStuff {
    // Bar instead of the seconds counter.
    bool ShowLoadingBar = false;
    // The countdown ends as soon as an advert for the requested slot is held.
    bool ShowWhenLoaded = false;
    bool ShowBackground = true;
    // Game time stands still while the countdown runs.
    bool PauseTimeScale = true;
    int _CountdownTime = 3;

    Ref<GameObject> _Timer_Panel;
    Ref<GameObject> _FullScreenBackGround;
    Ref<Text> _CountdownDisplay;
    Ref<GameObject> LoadingType_Integer;
    Ref<GameObject> LoadingType_Bar;
    Ref<Slider> Loading_Bar;
    // Black image where the banners were, while a full-screen advert is up.
    Ref<GameObject> BlackBackgroundImageForBanners;
};

}  // namespace hw
