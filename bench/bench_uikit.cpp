// A menu's show animation through the UI toolkit against the same tweens made by hand: 100
// panels, each shown (scale from a fifth and fade from nothing) and advanced one frame, over
// and over. The difference is the toolkit's part: stopping the panel's tweens, putting back
// its captured state, reading the entry and tying the callbacks to the component.

#include <string>
#include <vector>

#include "BenchSupport.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneFile.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/CanvasGroup.h"
#include "uikit/UIViewAnimationEvents.h"
#include "uikit/register.h"

namespace {

constexpr int kPanels = 100;

// Both benchmarks build their panels through this, so they work on identical objects and differ
// only in how the show is started. The panel pointers refer to objects of the engine, so they are
// good only while the Menu lives.
struct Menu {
    hw::Engine engine;
    std::vector<hw::GameObject*> panels;

    Menu() : engine(config()) {
        // Comes before loading, since the scene text below names a UI kit component type.
        hw::registerUiKitTypes();
        std::string objects;
        for (int i = 0; i < kPanels; ++i) {
            // JSON allows no trailing comma, so one goes before each panel except the first.
            if (i) objects += ",";
            objects += R"({"name": "P)" + std::to_string(i) +
                       R"(", "components": [{"type": "RectTransform"},
                {"type": "Image"}, {"type": "CanvasGroup"},
                {"type": "UIViewAnimationEvents", "fields": {"StartBehavior": "DoNothing",
                  "OnShow": {"Time": 0.6, "Scale": {"enabled": true, "Method": "From", "Scale": [0.2, 0.2, 1]},
                             "Fade": {"enabled": true, "Method": "From", "Alpha": 0}}}}]})";
        }
        std::string error;
        if (!hw::loadSceneText(
                engine,
                R"({"objects": [{"name": "Canvas", "components": [{"type": "Canvas"}], "children": [)" +
                    objects + "]}]}",
                error))
            throw std::runtime_error(error);
        // Looked up by path in creation order, so index i is panel "P" + i here and in the lists
        // the benchmarks derive from it.
        for (int i = 0; i < kPanels; ++i) panels.push_back(engine.find("Canvas/P" + std::to_string(i)));
        engine.step();
    }
    static hw::EngineConfig config() {
        hw::EngineConfig c;
        c.persistState = false;
        return c;
    }
};

void BM_ViewShow(benchmark::State& state) {
    Menu menu;
    auto& tweens = menu.engine.system<hw::TweenRunner>();
    std::vector<hw::UIViewAnimationEvents*> views;
    for (hw::GameObject* p : menu.panels) views.push_back(p->getComponent<hw::UIViewAnimationEvents>());
    for (auto _ : state) {
        for (hw::UIViewAnimationEvents* v : views) {
            // Cleared by hand so that Show() meets the flag as false in each round, whatever the
            // previous one left in it.
            v->Shown = false;
            v->Show();
        }
        tweens.advanceTweens();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPanels);
}
BENCHMARK(BM_ViewShow);

void BM_HandMadeShow(benchmark::State& state) {
    Menu menu;
    auto& tweens = menu.engine.system<hw::TweenRunner>();
    std::vector<hw::CanvasGroup*> groups;
    for (hw::GameObject* p : menu.panels) groups.push_back(p->getComponent<hw::CanvasGroup>());
    for (auto _ : state) {
        for (int i = 0; i < kPanels; ++i) {
            hw::GameObject& p = *menu.panels[size_t(i)];
            hw::CanvasGroup* g = groups[size_t(i)];
            // Last round's tweens run for 0.6 s and were advanced only once, so they are still
            // going. Without this they would pile up, two more per panel each round.
            tweens.stopAll(p);
            // scaleFrom is given only a starting scale, so full size is put back first; otherwise
            // the previous round's half-finished scale would still be in place.
            p.transform().setLocalScale(hw::Vec3(1.f));
            g->alpha = 1.f;
            // Start scale, time and the fade from 0 repeat the OnShow entry in Menu's scene text.
            // Change both together, or the two benchmarks no longer animate the same thing.
            tweens.scaleFrom(p, hw::Vec3(0.2f, 0.2f, 1.f), 0.6f).ease(hw::Ease::OutExpo);
            g->alpha = 0.f;
            // The target ties this tween to the panel, so that stopAll(p) covers it in the next
            // round. The raw pointer stays good because `menu` outlives the loop.
            tweens.value(0.f, 1.f, 0.6f, [g](float a) { g->alpha = a; }).target(p).ease(hw::Ease::OutExpo);
        }
        tweens.advanceTweens();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kPanels);
}
BENCHMARK(BM_HandMadeShow);

}  // namespace

int main(int argc, char** argv) {
    // Registered before the run, so that the ratio is known when the results are reported.
    hw::bench::addRatio("view_show_vs_hand_made", "BM_ViewShow", "BM_HandMadeShow");
    return hw::bench::runAndReport(argc, argv);
}
