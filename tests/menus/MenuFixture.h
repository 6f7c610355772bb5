#pragma once
// A headless engine with the real build list, for the menu scenes and small fixture scenes:
// load a scene, step, read labels and switches, press buttons and keys, count log lines.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/Setup.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneFile.h"
#include "platform/input/Input.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"
#include "support/TestSupport.h"

namespace hw::test {

class MenuFixture : public ::testing::Test {
protected:
    void SetUp() override {
        app::registerAllTypes();
        start();
        sink_ = Log::addSink([this](LogLevel, std::string_view text) { lines.emplace_back(text); });
    }
    void TearDown() override {
        Log::removeSink(sink_);
        engine.reset();
    }

    // A new engine; the saved state starts empty unless `keep` carries the old one's entries.
    void start(bool keepState = false) {
        std::vector<SavedState::Entry> kept;
        if (keepState && engine) kept = engine->savedState().entries();
        engine = std::make_unique<Engine>(headlessConfig());
        app::loadBuildList(*engine);
        for (const auto& e : kept) {
            if (e.type == SavedState::Type::Int)
                engine->savedState().setInt(e.key, e.intValue);
            else if (e.type == SavedState::Type::Float)
                engine->savedState().setFloat(e.key, e.floatValue);
            else
                engine->savedState().setString(e.key, e.textValue);
        }
    }

    SavedState& state() { return engine->savedState(); }

    // Loads a scene of the build list and runs until it is up and has run its first frame.
    void loadScene(const std::string& name) {
        ASSERT_TRUE(engine->scenes().load(name)) << name;
        engine->step();
        engine->step();
        ASSERT_EQ(engine->scenes().active().name(), name);
    }

    void loadText(const std::string& json) {
        std::string error;
        ASSERT_TRUE(loadSceneText(*engine, json, error)) << error;
        engine->step();
    }

    void frames(int n) {
        for (int i = 0; i < n; ++i) engine->step();
    }
    void seconds(double s) { frames(static_cast<int>(s * 60.0 + 0.5)); }

    GameObject* find(const std::string& path) const { return engine->find(path); }
    bool shown(const std::string& path) const { return engine->find(path) != nullptr; }

    std::string text(const std::string& path) const {
        GameObject* o = engine->find(path);
        if (!o) return "<" + path + " not shown>";
        const Text* t = o->getComponent<Text>();
        return t ? t->text : "<" + path + " has no label>";
    }

    // Presses a button as a player does; false when it is not on screen or takes no clicks.
    bool click(const std::string& path) {
        GameObject* o = engine->find(path);
        const bool reacted = o && engine->system<UiSystem>().click(*o);
        engine->step();
        return reacted;
    }

    void pressBack() {
        engine->system<Input>().scripted().setHeld(Key::Escape, true);
        engine->step();
        engine->system<Input>().scripted().setHeld(Key::Escape, false);
        engine->step();
        engine->step();
    }

    int count(std::string_view needle) const {
        int n = 0;
        for (const auto& l : lines)
            if (l.find(needle) != std::string::npos) ++n;
        return n;
    }

    template <typename T> T& component(const std::string& path) {
        GameObject* o = engine->find(path);
        if (!o) throw std::logic_error("no active object " + path);
        T* c = o->getComponent<T>();
        if (!c) throw std::logic_error(path + " lacks the component");
        return *c;
    }

    std::unique_ptr<Engine> engine;
    std::vector<std::string> lines;

private:
    Log::SinkId sink_ = 0;
};

}  // namespace hw::test
