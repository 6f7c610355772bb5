// What each quality level changes in the frame both renderers draw: shadows on or off, and
// meshes beyond the level's draw distance left out.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/RenderView.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

// A camera looking down +z at boxes 30, 180 and 400 m away; a sun that casts shadows.
constexpr const char* kScene = R"({ "name": "Road", "objects": [
  { "name": "Cam", "components": [ { "type": "Camera", "fields": { "farClip": 1000 } } ] },
  { "name": "Sun", "rotation": [50, 0, 0], "components": [ { "type": "Light", "fields": { "type": "Directional", "shadows": "Soft" } } ] },
  { "name": "Near", "position": [0, 0, 30], "components": [
      { "type": "MeshFilter", "fields": { "primitive": "Box", "size": [2, 2, 2] } }, { "type": "MeshRenderer" } ] },
  { "name": "Mid", "position": [0, 0, 180], "components": [
      { "type": "MeshFilter", "fields": { "primitive": "Box", "size": [2, 2, 2] } }, { "type": "MeshRenderer" } ] },
  { "name": "Far", "position": [0, 0, 400], "components": [
      { "type": "MeshFilter", "fields": { "primitive": "Box", "size": [2, 2, 2] } }, { "type": "MeshRenderer" } ] }
]})";

// drawn holds object names in alphabetical order, to match the sorted list in the test.
struct LevelCase {
    int level;
    bool shadows;
    std::vector<std::string> drawn;
};

// Shows a failing case by its level number.
void PrintTo(const LevelCase& c, std::ostream* os) { *os << "level " << c.level; }

class QualityView : public testing::TestWithParam<LevelCase> {};

TEST_P(QualityView, ShadowsAndDrawDistanceFollowTheLevel) {
    registerRenderTypes();
    Engine engine(test::headlessConfig());
    std::string error;
    ASSERT_TRUE(loadSceneText(engine, kScene, error)) << error;
    engine.step();
    // Set after the step and read without another one: readScene has to take the level as it is at
    // the time of the call.
    engine.system<QualitySettings>().setQualityLevel(GetParam().level);
    const Camera* cam = engine.find("Cam")->getComponent<Camera>();
    const SceneView v = readScene(engine, *cam, 16.f / 9.f);
    std::vector<std::string> drawn;
    bool casters = false;
    for (const MeshDraw& d : v.opaque) {
        drawn.push_back(d.renderer->gameObject().name());
        // Gathers whether any drawn mesh casts a shadow. With shadows off this must be false for
        // all of them, not just for the light.
        casters = casters || d.castShadows;
    }
    // Sorted so that the test does not depend on the order in which the view lists its meshes.
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, GetParam().drawn);
    // The sun has to stay in the view at every level; only its shadow flag may change. The check
    // also guards the index below.
    ASSERT_FALSE(v.lighting.directional.empty());
    EXPECT_EQ(v.lighting.directional[0].shadows, GetParam().shadows);
    EXPECT_EQ(casters, GetParam().shadows);
}

// With boxes at 30, 180 and 400, the lowest level must cut between the first two, the middle one
// between the last two, and the highest beyond 400. The camera's far clip of 1000 lies behind them
// all, so a missing box is the level's doing.
INSTANTIATE_TEST_SUITE_P(Levels, QualityView,
                         testing::Values(LevelCase{0, false, {"Near"}}, LevelCase{1, true, {"Mid", "Near"}},
                                         LevelCase{2, true, {"Far", "Mid", "Near"}}));

}  // namespace
}  // namespace hw
