#pragma once
// Loads a scene in the background behind its own loading screen: the panel comes up, a label
// counts "0%" to "100%" and a fill picture grows with the load, and the new scene takes over
// once it is read (and the screen has been up for minimumSeconds of real time).
//
//     loader->loadScene("GamePlay");   // or a scene event calling "LoadScene"

#include <memory>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"

namespace hw {

class AsyncSceneLoad;
class Image;
class Text;

class AsyncSceneLoader : public Component {
public:
    Ref<GameObject> loadingPanel;
    Ref<Text> progressText;
    Ref<Image> progressFill;
    // Real seconds the screen stays up at least, so that a quick load is still seen.
    float minimumSeconds = 0.f;

    // Shows the loading screen, sets the time scale to 1 and starts loading. A scene the
    // engine does not know is logged by the engine; the screen then stays down.
    void loadScene(const std::string& sceneName);
    void LoadScene(std::string sceneName) { loadScene(sceneName); }

    bool isLoading() const { return load_ != nullptr; }
    // 0..1 as shown on the screen.
    float shownProgress() const { return shown_; }

    void onUpdate() override;

private:
    void show(float progress);
    std::shared_ptr<AsyncSceneLoad> load_;
    double startedAt_ = 0;
    float shown_ = 0.f;
};

}  // namespace hw
