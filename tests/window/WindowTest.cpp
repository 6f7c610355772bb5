// The window under a virtual X display: it opens and closes cleanly, a click through the
// window's mouse path fires a button, a game controller steers, the GL and CPU back ends draw
// the same fixture scenes, and haulway play exits 2 without a display, writes window
// screenshots, saves on SIGTERM and holds and drags controls with --press.

#include <gtest/gtest.h>

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>

#include "frontend/AdOverlay.h"
#include "frontend/FrontEnd.h"
#include "frontend/GlRenderer.h"
#include "frontend/WindowInput.h"
#include "platform/capture/Capture.h"
#include "platform/capture/Png.h"
#include "platform/capture/SoftwareRenderer.h"
#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MaterialLibrary.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderTypes.h"
#include "platform/render/Screen.h"
#include "platform/render/Texture.h"
#include "platform/ui/UiTypes.h"
#include "platform/vehicle/DrivingControls.h"
#include "platform/vehicle/TruckDef.h"
#include "platform/vehicle/VehicleController.h"
#include "platform/vehicle/VehicleRegistration.h"
#include "services/AdTestHelpers.h"
#include "services/ads/SimulatedAdNetwork.h"
#include "support/TestSupport.h"
#include "window/XvfbServer.h"

namespace hw {
namespace {

class Receiver : public Component {
public:
    int hits = 0;
    int quits = 0;
    void Hit() { ++hits; }
    void onApplicationQuit() override { ++quits; }
};

void registerTestTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    registerRenderTypes();
    registerUiTypes();
    registerPhysicsTypes();
    registerVehicleTypes();
    TypeRegistry::instance().component<Receiver>("Receiver").op("Hit", &Receiver::Hit);
}

// A button in the lower-left quarter of a 1920 x 1080 layout, so a click at the centre of the
// screen misses it.
const char* kButtonScene = R"({"objects": [
  {"name": "Receiver", "components": [{"type": "Receiver"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}}],
   "children": [
     {"name": "Ok", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.25, 0.25], "anchorMax": [0.25, 0.25], "sizeDelta": [300, 120]}},
        {"type": "Image"},
        {"type": "Button", "fields": {"onClick": [{"object": "Receiver", "component": "Receiver", "op": "Hit"}]}}]}]}
]})";

// The on-screen driving controls of a 1920 x 1080 layout: a gas pedal in the lower right
// quarter, a steering wheel in the lower left, wired as the driving screen wires them; a
// ground to drive on.
const char* kDrivingScene = R"({"objects": [
  {"name": "Ground", "static": true, "position": [0, -0.5, 0], "components": [{"type": "BoxCollider", "fields": {"size": [400, 1, 400]}}]},
  {"name": "DriveControls", "components": [{"type": "DrivingControlsPanel"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [1920, 1080]}}],
   "children": [
     {"name": "Gas", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.75, 0.25], "anchorMax": [0.75, 0.25], "sizeDelta": [240, 240]}},
        {"type": "Image"},
        {"type": "HoldButton", "fields": {
           "onPress": [{"object": "DriveControls", "component": "DrivingControlsPanel", "op": "PressGas", "arg": true}],
           "onRelease": [{"object": "DriveControls", "component": "DrivingControlsPanel", "op": "PressGas", "arg": false}]}}]},
     {"name": "Wheel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.25, 0.3], "anchorMax": [0.25, 0.3], "sizeDelta": [400, 400]}},
        {"type": "Image"},
        {"type": "SteeringWheelControl"}]}]}
]})";

class WindowTest : public testing::Test {
protected:
    void SetUp() override { registerTestTypes(); }

    // Opens a small window on a fresh virtual display.
    void open(int width = 320, int height = 180) {
        HW_START_XVFB(xvfb);
        frontend::WindowOptions o;
        o.width = width;
        o.height = height;
        o.vsync = false;
        std::string error;
        bool noDisplay = false;
        ASSERT_TRUE(fe().start(o, error, noDisplay)) << error;
        fe().setPacing(false);
        opened = true;
    }
    void load(const std::string& text) {
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, text, error)) << error;
        engine.step();
    }
    frontend::FrontEnd& fe() { return engine.system<frontend::FrontEnd>(); }
    // The two plain looks the fixture scenes use.
    MaterialLibrary& addRedAndGreen() {
        auto& lib = engine.system<MaterialLibrary>();
        lib.create("CmpRed")->setColor(Color{0.9f, 0.2f, 0.1f, 1});
        lib.create("CmpGreen")->setColor(Color{0.2f, 0.7f, 0.3f, 1});
        return lib;
    }
    // One quality level, with shadows out to 100 m.
    void shadowsOn() {
        engine.system<QualitySettings>().setLevels(
            {{.name = "Shadows", .shadows = true, .shadowDistance = 100.f}});
    }
    void frame() {
        fe().pumpEvents();
        engine.step();
    }
    SDL_Event mouse(Uint32 type, Vec2 screen) {
        SDL_Event e{};
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<int>(screen.x);
        e.button.y = fe().window()->drawableHeight() - static_cast<int>(screen.y);
        return e;
    }

    test::XvfbServer xvfb;
    Engine engine{test::headlessConfig()};
    bool opened = false;
};

TEST_F(WindowTest, OpensDrawsAndClosesWithTheQuitHooks) {
    open();
    if (!opened) return;
    load(kButtonScene);
    EXPECT_EQ(engine.system<Screen>().width(), 320) << "the screen is the window's drawable";
    for (int i = 0; i < 3; ++i) frame();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    frame();
    EXPECT_TRUE(engine.quitRequested()) << "closing the window asks the engine to quit";
    engine.step();
    EXPECT_EQ(engine.findObjectOfType<Receiver>()->quits, 1) << "the quit hooks ran once";
}

TEST_F(WindowTest, TheF3OverlaySplitsTheFrameByTheEnginesStepsAndTimesThemOnlyWhileShown) {
    open();
    if (!opened) return;
    load(kButtonScene);
    frame();
    EXPECT_FALSE(engine.stepTiming()) << "no timing while the overlay is hidden";
    SDL_Event f3{};
    f3.type = SDL_KEYDOWN;
    f3.key.keysym.scancode = SDL_SCANCODE_F3;
    SDL_PushEvent(&f3);
    frame();
    frame();
    EXPECT_TRUE(fe().overlayShown());
    EXPECT_TRUE(engine.stepTiming());
    std::string text;
    for (const std::string& line : fe().overlayLines()) text += line + "\n";
    for (FrameStep step : {FrameStep::Input, FrameStep::Physics, FrameStep::Update, FrameStep::DelayedCalls,
                           FrameStep::LateUpdate, FrameStep::Destroys})
        EXPECT_NE(text.find(std::string(frameStepName(step)) + " "), std::string::npos) << text;
    EXPECT_NE(text.find("draw "), std::string::npos) << text;
    EXPECT_NE(text.find("scene 100% (auto)"), std::string::npos) << "the 3D scene's scale: " << text;
    fe().setOverlayShown(false);
    EXPECT_FALSE(engine.stepTiming());
}

TEST_F(WindowTest, AClickThroughTheWindowsMouseFiresTheButtonItLandsOn) {
    open();
    if (!opened) return;
    load(kButtonScene);
    auto* receiver = engine.findObjectOfType<Receiver>();
    // The button's centre: a quarter of the way in from the left and from the bottom.
    const Vec2 on{320 * 0.25f, 180 * 0.25f}, off{160, 120};
    struct Case {
        const char* what;
        Vec2 press, release;
        int hits;
    } cases[] = {
        {"press and release on the button", on, on, 1},
        {"press and release beside it", off, off, 0},
        {"pressed on it, dragged off before release", on, off, 0},
    };
    for (const Case& c : cases) {
        receiver->hits = 0;
        SDL_Event down = mouse(SDL_MOUSEBUTTONDOWN, c.press), up = mouse(SDL_MOUSEBUTTONUP, c.release);
        SDL_PushEvent(&down);
        SDL_PushEvent(&up);
        frame();
        EXPECT_EQ(receiver->hits, c.hits) << c.what;
    }
}

TEST_F(WindowTest, HoldingThePedalWithTheMouseDrivesAndDraggingTheWheelSteers) {
    open(320, 180);
    if (!opened) return;
    load(kDrivingScene);
    TruckDef def;
    def.position = {0, 0.2f, 0};
    auto& truck = test::require<VehicleController>(buildTruck(engine, def));
    for (int i = 0; i < 30; ++i) frame();  // settles on its wheels
    auto& controls = DrivingControls::of(engine);
    auto motion = [&](Vec2 screen) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = static_cast<int>(screen.x);
        e.motion.y = fe().window()->drawableHeight() - static_cast<int>(screen.y);
        return e;
    };
    // The pedal's centre on the 320 x 180 window.
    const Vec2 gas{320 * 0.75f, 180 * 0.25f};
    SDL_Event down = mouse(SDL_MOUSEBUTTONDOWN, gas);
    SDL_PushEvent(&down);
    for (int i = 0; i < 90; ++i) {
        frame();
        ASSERT_EQ(controls.throttle(), 1.f) << "held down, frame " << i;
    }
    EXPECT_GT(truck.speed(), 3.f) << "holding the pedal drove the truck";
    SDL_Event up = mouse(SDL_MOUSEBUTTONUP, gas);
    SDL_PushEvent(&up);
    frame();
    EXPECT_EQ(controls.throttle(), 0.f) << "released";

    // Held on the pedal and dragged off it: still held until the button comes up.
    down = mouse(SDL_MOUSEBUTTONDOWN, gas);
    SDL_Event away = motion({20, 170});
    SDL_PushEvent(&down);
    SDL_PushEvent(&away);
    frame();
    EXPECT_EQ(controls.throttle(), 1.f) << "a drag off the pedal keeps it down";
    up = mouse(SDL_MOUSEBUTTONUP, {20, 170});
    SDL_PushEvent(&up);
    frame();
    EXPECT_EQ(controls.throttle(), 0.f);

    // The wheel: pressed at the top of its rim and dragged round to the right, clockwise.
    controls.setControlScheme(1);
    const Vec2 centre{320 * 0.25f, 180 * 0.3f};
    const float rim = 400.f / 1080.f * 180.f * 0.45f;
    down = mouse(SDL_MOUSEBUTTONDOWN, centre + Vec2(0, rim));
    SDL_PushEvent(&down);
    frame();
    for (float a = 80.f; a >= 0.f; a -= 10.f) {
        SDL_Event move = motion(centre + rim * Vec2(std::cos(glm::radians(a)), std::sin(glm::radians(a))));
        SDL_PushEvent(&move);
        frame();
    }
    const float turned = controls.steer();
    EXPECT_NEAR(turned, 90.f / 200.f, 0.05f) << "a quarter turn clockwise of a 200-degree wheel";
    up = mouse(SDL_MOUSEBUTTONUP, centre + Vec2(rim, 0));
    SDL_PushEvent(&up);
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(controls.steer(), 0.f) << "let go, the wheel turned back to the centre";
}

TEST_F(WindowTest, AGameControllersStickAndTriggersDriveTheInputAxes) {
    open();
    if (!opened) return;
    load(kButtonScene);
    // A virtual controller: SDL maps it like any plugged-in pad and sends its events.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    frame();
    frame();
    ASSERT_EQ(fe().input()->controllerCount(), 1) << "the hot-plugged controller was opened";
    SDL_Joystick* stick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(index));
    ASSERT_NE(stick, nullptr);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickUpdate();
    frame();
    frame();
    const Input& input = engine.system<Input>();
    EXPECT_NEAR(input.steerAxis(), -1.f, 0.01f) << "the left stick steers";
    EXPECT_NEAR(input.throttleAxis(), 1.f, 0.01f) << "the right trigger is the throttle";
    SDL_JoystickSetVirtualAxis(stick, SDL_CONTROLLER_AXIS_LEFTX, 2000);
    SDL_JoystickUpdate();
    frame();
    frame();
    EXPECT_EQ(input.steerAxis(), 0.f) << "inside the dead zone the stick is centred";
    SDL_JoystickDetachVirtual(index);
    frame();
    frame();
    EXPECT_EQ(fe().input()->controllerCount(), 0) << "unplugging closes it";
}

TEST_F(WindowTest, AFullScreenAdvertShowsInTheWindowAndItsCloseButtonSkipsIt) {
    open();
    if (!opened) return;
    load(kButtonScene);
    adsdk::AdNetworkSettings settings;
    settings.latencyMinSeconds = settings.latencyMaxSeconds = 0.1;
    settings.fullScreenSeconds = 30;
    settings.autoClose = false;
    auto& network = adsdk::installSimulatedAdNetwork(engine, settings);
    auto r = adsdk::test::requestAd(engine, network, adsdk::AdFormat::Rewarded,
                                    std::string(adsdk::sampleAdUnitId(adsdk::AdFormat::Rewarded)));
    ASSERT_TRUE(test::stepUntil(
        engine, [&] { return r->calls > 0 && r->ad; }, 600));
    int rewards = 0;
    std::vector<std::string> events;
    adsdk::test::traceEvents(*r->ad, events);
    adsdk::test::showAd(*r->ad, [&](const adsdk::Reward&) { ++rewards; });
    for (int i = 0; i < 10; ++i) frame();
    ASSERT_TRUE(network.currentFullScreen());

    test::TempDir dir;
    fe().captureNextFrame(dir.path() / "advert.png");
    frame();
    const auto shot = readImageFile(dir.path() / "advert.png");
    ASSERT_TRUE(shot);
    const Color middle = shot->getPixel(shot->width() / 2, shot->height() / 2 + 10);
    EXPECT_GT(middle.b, 0.6f) << "the test advert's panel covers the game";
    EXPECT_LT(middle.r, 0.4f);

    // A click on the game under the advert does not reach it.
    auto* receiver = engine.findObjectOfType<Receiver>();
    SDL_Event down = mouse(SDL_MOUSEBUTTONDOWN, {80, 45}), up = mouse(SDL_MOUSEBUTTONUP, {80, 45});
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    frame();
    EXPECT_EQ(receiver->hits, 0);
    EXPECT_TRUE(network.currentFullScreen());

    Vec2 min, max;
    ASSERT_TRUE(frontend::AdOverlay(engine).closeButton(min, max));
    down = mouse(SDL_MOUSEBUTTONDOWN, (min + max) * 0.5f);
    up = mouse(SDL_MOUSEBUTTONUP, (min + max) * 0.5f);
    SDL_PushEvent(&down);
    SDL_PushEvent(&up);
    frame();
    frame();
    EXPECT_FALSE(network.currentFullScreen()) << "the close button closed it through the network";
    EXPECT_EQ(std::count(events.begin(), events.end(), "closed"), 1);
    EXPECT_EQ(rewards, 0) << "closed before its end: skipped";
}

// A panorama from a dark blue zenith to a pale horizon, turned a quarter round.
void addSkyMaterial(MaterialLibrary& lib) {
    auto ramp = Texture::verticalGradient("CmpSkyRamp", Color{0.1f, 0.2f, 0.8f, 1},
                                          Color{0.9f, 0.85f, 0.7f, 1}, 4, 64);
    auto sky = lib.create("CmpSky");
    sky->setShader("Skybox/Panoramic");
    sky->setMainTexture(ramp);
    sky->setFloat("_Rotation", 90.f);
    sky->setFloat("_Exposure", 1.f);
}

// Per-cell mean colours of two pictures of the same size.
float worstCellDifference(const PixelImage& a, const PixelImage& b, int cells) {
    float worst = 0;
    const int cw = a.width() / cells, ch = a.height() / cells;
    for (int cy = 0; cy < cells; ++cy)
        for (int cx = 0; cx < cells; ++cx) {
            float sa[3] = {}, sb[3] = {};
            for (int y = cy * ch; y < (cy + 1) * ch; ++y)
                for (int x = cx * cw; x < (cx + 1) * cw; ++x) {
                    const Color pa = a.getPixel(x, y), pb = b.getPixel(x, y);
                    sa[0] += pa.r, sa[1] += pa.g, sa[2] += pa.b;
                    sb[0] += pb.r, sb[1] += pb.g, sb[2] += pb.b;
                }
            for (int k = 0; k < 3; ++k) worst = std::max(worst, std::abs(sa[k] - sb[k]) / float(cw * ch));
        }
    return worst;
}

struct Fixture {
    const char* name;
    const char* objects;
};

void PrintTo(const Fixture& c, std::ostream* os) { *os << c.name; }

// Lit boxes in front of each other, a ground plane clipped by the near plane, a translucent
// panel, a label, and a textured box, each seen by a camera at the origin looking along +Z.
const Fixture kFixtures[] = {
    {"BoxesInDepth", R"(
      {"name": "Sun", "rotation": [50, 30, 0], "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.0}}]},
      {"name": "Far", "position": [2, 0, 30], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [12, 12, 12]}},
                                              {"type": "MeshRenderer", "fields": {"materials": ["CmpGreen"]}}]},
      {"name": "Near", "position": [-1, 0, 8], "rotation": [20, 30, 0], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [2, 2, 2]}},
                                               {"type": "MeshRenderer", "fields": {"materials": ["CmpRed"]}}]},
      {"name": "Ball", "position": [3, -1, 10], "components": [{"type": "MeshFilter", "fields": {"primitive": "Sphere", "size": [3, 3, 3]}},
                                               {"type": "MeshRenderer", "fields": {"materials": ["CmpRed"]}}]})"},
    {"GroundAndSky", R"(
      {"name": "Ground", "position": [0, -2, 0], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [400, 0.1, 400]}},
                                                 {"type": "MeshRenderer", "fields": {"materials": ["CmpGreen"]}}]})"},
    {"ShadowOnGround", R"(
      {"name": "Sun", "rotation": [60, 20, 0], "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.0, "shadows": "Hard"}}]},
      {"name": "Ground", "position": [0, -3, 0], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [60, 0.2, 80]}},
                                                 {"type": "MeshRenderer", "fields": {"materials": ["CmpGreen"]}}]},
      {"name": "Crate", "position": [0, 0, 12], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [3, 3, 3]}},
                                               {"type": "MeshRenderer", "fields": {"materials": ["CmpRed"]}}]})"},
    {"PanoramicSky", R"(
      {"name": "Settings", "components": [{"type": "SceneRenderSettings", "fields": {"skybox": "CmpSky"}}]},
      {"name": "Ground", "position": [0, -2, 0], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [400, 0.1, 400]}},
                                                 {"type": "MeshRenderer", "fields": {"materials": ["CmpGreen"]}}]})"},
    {"UiOverScene", R"(
      {"name": "Near", "position": [0, 0, 8], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [3, 3, 3]}},
                                              {"type": "MeshRenderer", "fields": {"materials": ["CmpRed"]}}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [320, 180]}}], "children": [
        {"name": "Tint", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]}},
                                        {"type": "Image", "fields": {"color": [0, 0, 1, 0.5]}}]},
        {"name": "Label", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0.6], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                                         {"type": "Text", "fields": {"text": "Haulway 123", "fontSize": 40, "color": [1, 1, 1, 1], "alignment": "MiddleCenter"}}]}]})"},
    // A bar turned 30 degrees, a label turned a quarter round and a translucent square
    // carried round by its turned parent, over a box.
    {"RotatedUi", R"(
      {"name": "Near", "position": [0, 0, 8], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [3, 3, 3]}},
                                              {"type": "MeshRenderer", "fields": {"materials": ["CmpRed"]}}]},
      {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [320, 180]}}], "children": [
        {"name": "Bar", "rotation": [0, 0, 30], "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [-60, 20], "sizeDelta": [160, 24]}},
                                                               {"type": "Image", "fields": {"color": [1, 0.9, 0.1, 1]}}]},
        {"name": "Label", "rotation": [0, 0, 90], "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [110, 0], "sizeDelta": [160, 50]}},
                                                                 {"type": "Text", "fields": {"text": "Haulway", "fontSize": 36, "color": [1, 1, 1, 1], "alignment": "MiddleCenter"}}]},
        {"name": "Arm", "rotation": [0, 0, -135], "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [40, -30], "sizeDelta": [10, 10]}}],
         "children": [{"name": "Tip", "components": [{"type": "RectTransform", "fields": {"anchoredPosition": [50, 0], "sizeDelta": [36, 36]}},
                                                     {"type": "Image", "fields": {"color": [0.2, 0.9, 0.3, 0.8]}}]}]}]})"},
    // Opaque bars across the whole picture at its top and bottom (a banner's), a label on the
    // lower one, over a box and the ground: the scene is left out under them.
    {"OpaqueBarsOverScene", R"(
      {"name": "Near", "position": [0, 0, 8], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [3, 3, 3]}},
                                              {"type": "MeshRenderer", "fields": {"materials": ["CmpRed"]}}]},
      {"name": "Ground", "position": [0, -2, 0], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [400, 0.1, 400]}},
                                                 {"type": "MeshRenderer", "fields": {"materials": ["CmpGreen"]}}]},
      {"name": "Bars", "components": [{"type": "Canvas", "fields": {"referenceResolution": [320, 180]}}], "children": [
        {"name": "Low", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0.3], "sizeDelta": [0, 0]}},
                                       {"type": "Image", "fields": {"color": [0.95, 0.95, 0.85, 1]}}]},
        {"name": "High", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0.85], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
                                        {"type": "Image", "fields": {"color": [0.1, 0.1, 0.2, 1]}}]},
        {"name": "Label", "components": [{"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 0.3], "sizeDelta": [0, 0]}},
                                         {"type": "Text", "fields": {"text": "Banner", "fontSize": 30, "color": [0.2, 0.2, 0.3, 1], "alignment": "MiddleCenter"}}]}]})"},
    // Streaks of rain, the right half of them behind a wall.
    {"RainBehindAWall", R"(
      {"name": "Rain", "position": [0, 3, 10], "components": [{"type": "ParticleEmitter", "fields": {
          "emissionRate": 900, "lifetime": 1, "speed": 8, "boxSize": [14, 1, 2], "startSize": 0.08, "endSize": 0.08,
          "stretch": 0.08, "prewarm": true, "randomSeed": 5, "colorOverLife": [[0.9, 0.95, 1, 0.9], [0.9, 0.95, 1, 0.9]]}}]},
      {"name": "Wall", "position": [4, 0, 6], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [6, 10, 0.5]}},
                                              {"type": "MeshRenderer", "fields": {"materials": ["CmpRed"]}}]})"},
};

class BackEndComparison : public WindowTest, public testing::WithParamInterface<Fixture> {};

TEST_P(BackEndComparison, GlAndCpuDrawTheSameCellColours) {
    open(320, 180);
    if (!opened) return;
    auto& lib = addRedAndGreen();
    addSkyMaterial(lib);
    const bool sky = std::string(GetParam().name) == "PanoramicSky";
    load(std::string(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera",
           "fields": {"clearToColor": )") +
         (sky ? "false" : "true") + R"(, "backgroundColor": [0.1, 0.15, 0.3, 1]}}]},)" + GetParam().objects +
         "]}");
    frame();
    PixelImage gl(320, 180), cpu(320, 180);
    ASSERT_TRUE(fe().renderer()->renderScreen(gl));
    SoftwareRenderer software(engine);
    ASSERT_TRUE(software.renderScreen(cpu));
    EXPECT_LT(worstCellDifference(gl, cpu, 8), 0.06f) << "the back ends drifted apart on " << GetParam().name;
    // A picture that shows nothing would agree too: the scene must show.
    EXPECT_GT(worstCellDifference(gl, PixelImage(320, 180, Color{0.1f, 0.15f, 0.3f, 1}), 8), 0.1f);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, BackEndComparison, testing::ValuesIn(kFixtures),
                         [](const auto& p) { return std::string(p.param.name); });

// The window's scene drawn at half of each side (its shadow map as much smaller) and
// stretched over the picture, the UI on top at full size (opaque bars across it among it):
// the same cell colours as the CPU renderer's full-size picture.
TEST_F(WindowTest, ASceneDrawnSmallerAndStretchedKeepsThePicture) {
    open(320, 180);
    if (!opened) return;
    addRedAndGreen();
    load(std::string(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera",
           "fields": {"clearToColor": true, "backgroundColor": [0.1, 0.15, 0.3, 1]}}]},)") +
         kFixtures[2].objects + "," + kFixtures[4].objects + "," + kFixtures[6].objects + "]}");
    shadowsOn();
    frame();
    // A target of the window's size, standing in for its back buffer.
    GLuint fbo = 0, color = 0, depth = 0;
    glGenFramebuffers(1, &fbo);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depth);
    glBindRenderbuffer(GL_RENDERBUFFER, color);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 320, 180);
    glBindRenderbuffer(GL_RENDERBUFFER, depth);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, 320, 180);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), GLenum(GL_FRAMEBUFFER_COMPLETE));
    PixelImage half(320, 180), full(320, 180), cpu(320, 180);
    fe().renderer()->drawScreen(320, 180, {}, 0.5f);
    frontend::GlRenderer::readPixels(half);
    fe().renderer()->drawScreen(320, 180, {}, 1.f);
    frontend::GlRenderer::readPixels(full);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fbo);
    glDeleteRenderbuffers(1, &color);
    glDeleteRenderbuffers(1, &depth);
    ASSERT_TRUE(SoftwareRenderer(engine).renderScreen(cpu));
    EXPECT_LT(worstCellDifference(half, cpu, 8), 0.06f) << "the smaller scene drifted from the CPU picture";
    EXPECT_LT(worstCellDifference(half, full, 8), 0.04f) << "the smaller scene drifted from the full one";
    EXPECT_GT(worstCellDifference(half, PixelImage(320, 180, Color{0.1f, 0.15f, 0.3f, 1}), 8), 0.1f);
}

// Scenery (static objects) that keeps still is drawn from merged batches: fewer draw calls,
// the same picture as the CPU renderer's (glowing pieces and panes of glass among them), and
// a moved piece of scenery is drawn where it went, not where the merged batch had it.
TEST_F(WindowTest, StillSceneryIsMergedAndAMovedPieceIsDrawnWhereItWent) {
    open(320, 180);
    if (!opened) return;
    auto& lib = addRedAndGreen();
    auto glow = lib.create("CmpGlow");
    glow->setColor(Color{0.1f, 0.1f, 0.2f, 1});
    glow->enableKeyword("_EMISSION");
    glow->setColor("_EmissionColor", Color{0.2f, 0.6f, 0.9f, 1});
    lib.create("CmpGlass")->setColor(Color{0.3f, 0.5f, 1.f, 0.5f});
    std::string objects;
    for (int i = 0; i < 2; ++i)
        objects +=
            ",{\"name\": \"Pane" + std::to_string(i) + "\", \"static\": true, \"position\": [" +
            std::to_string(-6 + 9 * i) + ", 0, 16], \"components\": [{\"type\": \"MeshFilter\", " +
            "\"fields\": {\"primitive\": \"Box\", \"size\": [5, 3, 0.2]}}, {\"type\": \"MeshRenderer\", " +
            "\"fields\": {\"materials\": [\"CmpGlass\"]}}]}";
    for (int i = 0; i < 12; ++i)
        objects +=
            ",{\"name\": \"Post" + std::to_string(i) + "\", \"static\": true, \"position\": [" +
            std::to_string(-11 + 2 * i) + ", -1, 20], \"components\": [{\"type\": \"MeshFilter\", " +
            "\"fields\": {\"primitive\": \"Box\", \"size\": [1, 4, 1]}}, {\"type\": \"MeshRenderer\", " +
            "\"fields\": {\"materials\": [\"" +
            (i % 3 == 2 ? "CmpGlow"
             : i % 2    ? "CmpRed"
                        : "CmpGreen") +
            "\"]}}]}";
    load(std::string(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera",
           "fields": {"clearToColor": true, "backgroundColor": [0.1, 0.15, 0.3, 1]}}]},)") +
         kFixtures[2].objects + objects + "]}");
    for (int i = 0; i < 40; ++i) frame();
    const auto& stats = fe().renderer()->stats();
    EXPECT_GT(stats.staticBatches, 0) << "the posts were merged";
    // The posts straddle the edge of two squares of the merging grid (x = 0).
    EXPECT_LE(stats.staticBatches, 8) << "one batch per look in each square";
    SoftwareRenderer software(engine);
    auto agree = [&](const char* what) {
        PixelImage gl(320, 180), cpu(320, 180);
        ASSERT_TRUE(fe().renderer()->renderScreen(gl));
        ASSERT_TRUE(software.renderScreen(cpu));
        EXPECT_LT(worstCellDifference(gl, cpu, 8), 0.06f) << what;
    };
    agree("merged posts");
    engine.find("Post3")->transform().setPosition({-5, 4, 20});
    frame();
    agree("a post moved after it was merged");
}

// The mean colour of the 5 x 5 pixels around a world point as `camera` sees it.
Color seenAt(const PixelImage& image, const Camera& camera, const Vec3& world) {
    const float aspect = float(image.width()) / float(image.height());
    const glm::vec4 clip = camera.projectionMatrix(aspect) * camera.viewMatrix() * glm::vec4(world, 1.f);
    const int cx = int((clip.x / clip.w * 0.5f + 0.5f) * float(image.width()));
    const int cy = int((0.5f - clip.y / clip.w * 0.5f) * float(image.height()));
    Color sum{0, 0, 0, 0};
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            const Color c =
                image.getPixel(std::clamp(x, 0, image.width() - 1), std::clamp(y, 0, image.height() - 1));
            sum = {sum.r + c.r / 25, sum.g + c.g / 25, sum.b + c.b / 25, 1};
        }
    return sum;
}

TEST_F(WindowTest, ABoxsShadowDarkensTheGroundOnlyWhileTheQualityLevelHasShadows) {
    open(320, 180);
    if (!opened) return;
    addRedAndGreen();
    const Fixture& fixture = kFixtures[2];
    ASSERT_STREQ(fixture.name, "ShadowOnGround");
    load(std::string(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera",
           "fields": {"clearToColor": true, "backgroundColor": [0.1, 0.15, 0.3, 1]}}]},)") +
         fixture.objects + "]}");
    QualityLevel on{.name = "Shadows", .shadows = true, .shadowDistance = 100.f};
    QualityLevel off = on;
    off.name = "NoShadows";
    off.shadows = false;
    auto& quality = engine.system<QualitySettings>();
    quality.setLevels({off, on});
    const Camera& camera = *engine.findObjectOfType<Camera>();
    // Where the light's ray through the crate's centre meets the ground's top, and a point
    // of open ground beside it at the same distance.
    const Vec3 light = engine.findObjectOfType<Light>()->direction();
    const Vec3 centre{0, 0, 12};
    const Vec3 shadowed = centre + light * ((-2.9f - centre.y) / light.y);
    const Vec3 open = shadowed + Vec3(6, 0, 0);
    SoftwareRenderer software(engine);
    struct Case {
        const char* what;
        bool gl;
        int level;
        bool dark;
    } cases[] = {
        {"GL, shadows on", true, 1, true},
        {"GL, shadows off", true, 0, false},
        {"CPU, shadows on", false, 1, true},
        {"CPU, shadows off", false, 0, false},
    };
    for (const Case& c : cases) {
        quality.setQualityLevel(c.level);
        frame();
        PixelImage image(320, 180);
        ASSERT_TRUE(c.gl ? fe().renderer()->renderScreen(image) : software.renderScreen(image)) << c.what;
        const Color inShadow = seenAt(image, camera, shadowed), inSun = seenAt(image, camera, open);
        ASSERT_GT(inSun.g, 0.4f) << c.what << ": the open ground is lit green";
        const float ratio = inShadow.g / inSun.g;
        if (c.dark)
            EXPECT_LT(ratio, 0.5f) << c.what << ": the crate's shadow darkens the ground";
        else
            EXPECT_GT(ratio, 0.95f) << c.what << ": no shadow without the quality level's shadows";
    }
}

// What the camera does not see is left out of its passes, but not out of the light's: a wall
// behind the camera still throws its shadow onto the ground in view. Both back ends.
TEST_F(WindowTest, AWallBehindTheCameraStillShadowsTheGroundInView) {
    open(320, 180);
    if (!opened) return;
    addRedAndGreen();
    shadowsOn();
    load(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera",
           "fields": {"clearToColor": true, "backgroundColor": [0.1, 0.15, 0.3, 1]}}]},
      {"name": "Sun", "rotation": [40, 0, 0], "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.0, "shadows": "Soft"}}]},
      {"name": "Ground", "position": [0, -3, 0], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [200, 0.2, 200]}},
                                                 {"type": "MeshRenderer", "fields": {"materials": ["CmpGreen"]}}]},
      {"name": "Wall", "static": true, "position": [0, 7, -4], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [6, 20, 1]}},
                                                 {"type": "MeshRenderer", "fields": {"materials": ["CmpRed"]}}]}]})");
    const Camera& camera = *engine.findObjectOfType<Camera>();
    SoftwareRenderer software(engine);
    // Drawn on its own first; after 40 frames, still, it is merged into the scenery's batches.
    for (int frames : {1, 40}) {
        for (int i = 0; i < frames; ++i) frame();
        for (bool gl : {true, false}) {
            const std::string what = std::string(gl ? "GL" : "CPU") + " after " + std::to_string(frames);
            PixelImage image(320, 180);
            ASSERT_TRUE(gl ? fe().renderer()->renderScreen(image) : software.renderScreen(image)) << what;
            const Color inShadow = seenAt(image, camera, {0, -2.9f, 10}),
                        inSun = seenAt(image, camera, {6, -2.9f, 10});
            ASSERT_GT(inSun.g, 0.4f) << what << ": the open ground is lit green";
            EXPECT_LT(inShadow.g / inSun.g, 0.5f) << what << ": the wall's shadow reaches the view";
        }
    }
    EXPECT_GT(fe().renderer()->stats().staticBatches, 0) << "the wall was merged";
}

// The still scenery's shadow is drawn into a map wider than the light's box and copied from
// it while the view moves: at each step of a camera going sideways the same shadows as the
// CPU renderer's (the wall's, kept; the crate's, moving with it, drawn over the copy), and
// the scenery's drawn again only once the view has gone past the wider map.
TEST_F(WindowTest, TheStillScenerysShadowIsKeptWhileTheViewMovesAndAMovingCrateStillShadows) {
    open(320, 180);
    if (!opened) return;
    fe().setSceneScale(1.f);
    addRedAndGreen();
    shadowsOn();
    load(R"({"objects": [{"name": "Cam", "components": [{"type": "Camera",
           "fields": {"clearToColor": true, "backgroundColor": [0.1, 0.15, 0.3, 1]}}]},
      {"name": "Sun", "rotation": [60, 20, 0], "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.0, "shadows": "Hard"}}]},
      {"name": "Ground", "static": true, "position": [0, -3, 0], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [400, 0.2, 400]}},
                                                 {"type": "MeshRenderer", "fields": {"materials": ["CmpGreen"]}}]},
      {"name": "Wall", "static": true, "position": [-3, 1, 22], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [5, 8, 1]}},
                                                 {"type": "MeshRenderer", "fields": {"materials": ["CmpRed"]}}]},
      {"name": "Crate", "position": [3, 0, 12], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [2, 2, 2]}},
                                                 {"type": "MeshRenderer", "fields": {"materials": ["CmpRed"]}}]}]})");
    for (int i = 0; i < 40; ++i) frame();
    ASSERT_GT(fe().renderer()->stats().staticBatches, 0) << "the ground and the wall were merged";
    const Vec3 light = engine.findObjectOfType<Light>()->direction();
    // Sideways to the light: the box moves across the map, its depth range stays.
    const Vec3 side = glm::normalize(glm::cross(light, Vec3(0, 1, 0)));
    Transform& cam = engine.find("Cam")->transform();
    Transform& crate = engine.find("Crate")->transform();
    const Camera& camera = *engine.findObjectOfType<Camera>();
    auto onGround = [&](const Vec3& p) { return p + light * ((-2.9f - p.y) / light.y); };
    SoftwareRenderer software(engine);
    for (float step : {0.f, 2.5f, 5.f, 2.5f, -2.5f, -5.f}) {
        const std::string what = "camera " + std::to_string(step) + " m aside";
        cam.setPosition(side * step);
        crate.setPosition(Vec3(3, 0, 12) + side * step);
        frame();
        EXPECT_EQ(fe().renderer()->stats().shadowSceneryDraws, 0)
            << what << ": the scenery's shadow was copied";
        PixelImage gl(320, 180), cpu(320, 180);
        ASSERT_TRUE(fe().renderer()->renderScreen(gl)) << what;
        ASSERT_TRUE(software.renderScreen(cpu)) << what;
        EXPECT_LT(worstCellDifference(gl, cpu, 8), 0.06f) << what;
        const Color sun = seenAt(gl, camera, onGround(crate.position()) + Vec3(0, 0, -6));
        ASSERT_GT(sun.g, 0.4f) << what << ": the open ground is lit green";
        EXPECT_LT(seenAt(gl, camera, onGround(crate.position())).g / sun.g, 0.5f)
            << what << ": the crate's shadow";
        EXPECT_LT(seenAt(gl, camera, onGround(Vec3(-3, 1, 22))).g / sun.g, 0.5f)
            << what << ": the wall's shadow";
    }
    // The crate goes while the view holds still: the ground where its shadow lay is lit again,
    // the wall's shadow stays.
    const Vec3 was = onGround(crate.position());
    crate.setPosition(crate.position() + Vec3(0, 0, 9));
    for (int i = 0; i < 2; ++i) frame();
    PixelImage after(320, 180);
    ASSERT_TRUE(fe().renderer()->renderScreen(after));
    const Color open = seenAt(after, camera, was + Vec3(0, 0, -6));
    EXPECT_GT(seenAt(after, camera, was).g / open.g, 0.9f) << "the crate's old shadow is gone";
    EXPECT_LT(seenAt(after, camera, onGround(Vec3(-3, 1, 22))).g / open.g, 0.5f) << "the wall's shadow";
    cam.setPosition(side * 150.f);
    frame();
    EXPECT_EQ(fe().renderer()->stats().shadowSceneryDraws, 1) << "past the wider map: drawn again";
}

// A sun low over the ground meets it at a slant, where the ground's depth in the map changes
// most from one texel to the next: with the biases as they are the ground must not shadow
// itself there in stripes (shadow acne). Both back ends, both shadow kinds.
TEST_F(WindowTest, AGroundTheSunGrazesDoesNotShadowItself) {
    open(320, 180);
    if (!opened) return;
    auto& lib = engine.system<MaterialLibrary>();
    lib.create("CmpGreen")->setColor(Color{0.2f, 0.7f, 0.3f, 1});
    SoftwareRenderer software(engine);
    auto& quality = engine.system<QualitySettings>();
    QualityLevel on{.name = "Shadows", .shadows = true, .shadowDistance = 100.f};
    QualityLevel off = on;
    off.name = "NoShadows";
    off.shadows = false;
    quality.setLevels({off, on});
    load(R"({"objects": [{"name": "Cam", "rotation": [20, 0, 0], "components": [{"type": "Camera",
           "fields": {"clearToColor": true, "backgroundColor": [0.1, 0.15, 0.3, 1]}}]},
      {"name": "Sun", "rotation": [8, 40, 0], "components": [{"type": "Light", "fields": {"type": "Directional", "intensity": 1.0, "shadows": "Hard"}}]},
      {"name": "Ground", "position": [0, -3, 0], "components": [{"type": "MeshFilter", "fields": {"primitive": "Box", "size": [200, 0.2, 200]}},
                                                 {"type": "MeshRenderer", "fields": {"materials": ["CmpGreen"]}}]}]})");
    Light& sun = *engine.findObjectOfType<Light>();
    for (LightShadows kind : {LightShadows::Hard, LightShadows::Soft}) {
        sun.shadows = kind;
        const char* name = kind == LightShadows::Hard ? "hard" : "soft";
        for (bool gl : {true, false}) {
            PixelImage lit(320, 180), shadowed(320, 180);
            quality.setQualityLevel(0);
            frame();
            ASSERT_TRUE(gl ? fe().renderer()->renderScreen(lit) : software.renderScreen(lit));
            quality.setQualityLevel(1);
            frame();
            ASSERT_TRUE(gl ? fe().renderer()->renderScreen(shadowed) : software.renderScreen(shadowed));
            // The lower half shows the ground from near to some 20 m away.
            float worst = 1.f;
            for (int y = 100; y < 180; y += 4)
                for (int x = 0; x < 320; x += 4) {
                    const float a = lit.getPixel(x, y).g, b = shadowed.getPixel(x, y).g;
                    if (a > 0.05f) worst = std::min(worst, b / a);
                }
            EXPECT_GT(worst, 0.97f) << name << (gl ? ", GL" : ", CPU") << ": the ground darkened itself";
        }
    }
}

// ---- the play command ----

TEST(PlayCommand, WithoutADisplayExitsTwoAndNamesAutoplay) {
    test::TempDir dir;
    // runHaulway inherits the environment; the display is removed for this run only.
    const std::string cmd = std::string("env -u DISPLAY -u WAYLAND_DISPLAY ") + HAULWAY_EXE +
                            " play Sample --seconds 1 --data-dir '" + dir.str() + "' 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    const int status = pclose(p);
    EXPECT_EQ(WEXITSTATUS(status), 2) << out;
    EXPECT_NE(out.find("haulway autoplay"), std::string::npos) << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << "one line: " << out;
}

TEST(PlayCommand, WritesTheWindowsPixelsAndSavesOnSigterm) {
    test::XvfbServer xvfb;
    HW_START_XVFB(xvfb);
    test::TempDir dir;
    const std::string shot = (dir.path() / "start.png").string();
    const auto r = test::runHaulway("play TruckSample --resolution 320x180 --seconds 2 --data-dir '" +
                                    dir.str() + "' --screenshot '" + shot + "@0.5'");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string error;
    const auto image = readImageFile(shot, &error);
    ASSERT_TRUE(image) << error << "\n" << r.output;
    EXPECT_EQ(image->width(), 320);
    EXPECT_EQ(image->height(), 180);

    // Stopped by a signal long before its end: the quit hooks run and the state is written.
    const auto stopped = test::runHaulway("play TruckSample --resolution 320x180 --seconds 60 --data-dir '" +
                                          dir.str() + "' 2>&1 & pid=$!; sleep 2; kill -TERM $pid; wait $pid");
    EXPECT_EQ(stopped.exitCode, 0) << stopped.output;
    EXPECT_NE(stopped.output.find("play: stop signal received"), std::string::npos) << stopped.output;
    EXPECT_EQ(stopped.output.find("failed requests"), std::string::npos) << stopped.output;
}

// A hold button that writes its presses to the log, and a steering wheel (a grey rim with a
// yellow spoke across it) in the middle of a 320 x 180 layout; the wheel's edges fall between
// pixels, where a mouse press at its top edge must still land on it.
const char* kPressScene = R"({"objects": [
  {"name": "Log", "components": [{"type": "NotificationLog"}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "fields": {"referenceResolution": [320, 180]}}],
   "children": [
     {"name": "Hold", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0.9, 0.2], "anchorMax": [0.9, 0.2], "sizeDelta": [40, 40]}},
        {"type": "Image"},
        {"type": "HoldButton", "fields": {
           "onPress": [{"object": "Log", "component": "NotificationLog", "op": "Write", "arg": "held"}],
           "onRelease": [{"object": "Log", "component": "NotificationLog", "op": "Write", "arg": "let go"}]}}]},
     {"name": "Wheel", "components": [
        {"type": "RectTransform", "fields": {"sizeDelta": [121, 121]}},
        {"type": "Image", "fields": {"color": [0.3, 0.3, 0.3, 1]}},
        {"type": "SteeringWheelControl"}],
      "children": [
        {"name": "Spoke", "components": [
           {"type": "RectTransform", "fields": {"sizeDelta": [110, 16]}},
           {"type": "Image", "fields": {"color": [1, 1, 0, 1], "raycastTarget": false}}]}]}]}
]})";

TEST(PlayCommand, APressHoldsAControlWithTheWindowsMouseAndADragTurnsTheWheel) {
    test::XvfbServer xvfb;
    HW_START_XVFB(xvfb);
    test::TempDir dir;
    const auto scene = dir.path() / "press.json";
    std::ofstream(scene) << kPressScene;
    // The hold button from 0.3 s for 1 s; then the wheel, pressed at its top and dragged to
    // its right edge from 1.6 s to 2.6 s (a quarter turn clockwise), shot just before the end.
    const std::string shot = (dir.path() / "turned.png").string();
    const auto r =
        test::runHaulway("play '" + scene.string() + "' --resolution 320x180 --seconds 3.2 --data-dir '" +
                         dir.str() + "/data' --press Canvas/Hold@0.3:1 --press " +
                         "'Canvas/Wheel@1.6:1:0.5,1>1,0.5' --screenshot '" + shot + "@2.5' 2>&1");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    const auto held = r.output.find("UI: held at"), letGo = r.output.find("UI: let go at");
    ASSERT_NE(held, std::string::npos) << r.output;
    ASSERT_NE(letGo, std::string::npos) << r.output;
    EXPECT_LT(held, letGo);
    EXPECT_EQ(r.output.find("UI: held at", held + 1), std::string::npos) << "one press: " << r.output;
    EXPECT_NE(r.output.find("play: mouse press on Canvas/Wheel"), std::string::npos) << r.output;
    std::string error;
    const auto image = readImageFile(shot, &error);
    ASSERT_TRUE(image) << error << "\n" << r.output;
    // Turned a quarter round, the spoke stands up: on it 40 pixels above the centre, on the
    // rim 40 pixels to its right.
    const Color above = image->getPixel(160, 50), right = image->getPixel(200, 90);
    EXPECT_GT(above.r, 0.9f);
    EXPECT_LT(above.b, 0.1f) << "the spoke turned up";
    EXPECT_NEAR(right.r, 0.3f, 0.03f) << "the rim, not the spoke, right of the centre";
    EXPECT_NEAR(right.b, 0.3f, 0.03f);
}

TEST(PlayCommand, EachFailedRequestFailsTheRunAndIsNamedInTheLastLine) {
    test::XvfbServer xvfb;
    HW_START_XVFB(xvfb);
    test::TempDir dir;
    const auto r = test::runHaulway("play TruckSample --resolution 320x180 --seconds 1 --data-dir '" +
                                    dir.str() + "' --click NoSuchButton@0.2 --press NoSuchPedal@0.2:0.3 " +
                                    "--screenshot '" + (dir.path() / "late.png").string() + "@5' 2>&1");
    EXPECT_EQ(r.exitCode, 1) << r.output;
    const std::string last = r.output.substr(r.output.rfind("play:"));
    EXPECT_NE(last.find("failed requests"), std::string::npos) << r.output;
    EXPECT_NE(last.find("click 'NoSuchButton' (never active)"), std::string::npos) << r.output;
    EXPECT_NE(last.find("late.png (the run ended first)"), std::string::npos) << r.output;
    EXPECT_NE(last.find("press 'NoSuchPedal' (never active)"), std::string::npos) << r.output;
}

}  // namespace
}  // namespace hw
