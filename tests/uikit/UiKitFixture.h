#pragma once
// A headless engine with the toolkit registered, a canvas to put UI under, and a recorder of
// notifications in the order they come.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Event.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "support/TestSupport.h"
#include "uikit/UIAnimationEvent.h"
#include "uikit/register.h"

namespace hw::test {

class UiKitTest : public ::testing::Test {
public:
    UiKitTest() { registerUiKitTypes(); }

    // `objects` is a JSON array of scene objects.
    void load(const std::string& objects) {
        std::string error;
        ASSERT_TRUE(loadSceneText(engine, R"({"objects": )" + objects + "}", error)) << error;
    }
    // A canvas of 1280 x 720 units (the headless screen) with `children` under it.
    void loadCanvas(const std::string& children) {
        load(
            R"([{"name": "Canvas", "components": [{"type": "Canvas", "fields": {"scaleMode": "ConstantPixelSize"}}],
                  "children": )" +
            children + "}]");
    }
    template <typename T> T& on(const char* path) {
        GameObject* o = find(path);
        if (!o) throw std::runtime_error(std::string("no object ") + path);
        T* c = o->getComponent<T>();
        if (!c) throw std::runtime_error(std::string("no such component on ") + path);
        return *c;
    }
    // Inactive objects too.
    GameObject* find(const char* path) {
        std::string_view p(path);
        const size_t slash = p.find('/');
        for (GameObject* r : engine.roots()) {
            if (slash == std::string_view::npos && r->name() == p) return r;
            if (slash != std::string_view::npos && r->name() == p.substr(0, slash))
                return r->findChild(p.substr(slash + 1));
        }
        return nullptr;
    }
    void runSeconds(double s) { engine.runFrames(uint64_t(std::lround(s * 60.0))); }

    // Records `name` each time the notification is raised (and switches it on).
    void record(UIEvent& e, std::string name) {
        e.enabled = true;
        e.Event.addListener([this, name] { heard.push_back(name); });
    }
    void recordEntry(UIAnimationEvent& entry, const std::string& name) {
        record(entry.OnStartEvent, name + " start");
        record(entry.OnCompleteEvent, name + " complete");
    }

    Engine engine{headlessConfig()};
    std::vector<std::string> heard;
    LogCapture log;
};

using Strings = std::vector<std::string>;

}  // namespace hw::test
