// The sound device for real: SDL's "disk" driver stands in for a sound card and writes the
// mixed output to a file, so the test hears what a player would. A looping tone to the
// listener's right sounds on the right, one to the left on the left, and the listener's
// pause silences it; with no driver at all the game says so once and goes on silent.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "frontend/AudioDevice.h"
#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioListener.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "support/TestSupport.h"

namespace hw {
namespace {

std::shared_ptr<AudioClip> tone() {
    auto c = std::make_shared<AudioClip>();
    c->name = "tone";
    c->sampleRate = 48000;
    c->channels = 1;
    for (int i = 0; i < 48000; ++i)
        c->samples.push_back(0.5f * std::sin(float(i) * 2.f * 3.14159265f * 440.f / 48000.f));
    c->length = 1.f;
    return c;
}

struct Loudness {
    double left = 0, right = 0;  // root mean square
    size_t frames = 0;
};

// The device's output as written: interleaved stereo 32-bit floats.
Loudness measure(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<float> s;
    float v;
    while (in.read(reinterpret_cast<char*>(&v), sizeof v)) s.push_back(v);
    Loudness l;
    l.frames = s.size() / 2;
    for (size_t i = 0; i + 1 < s.size(); i += 2) {
        l.left += double(s[i]) * s[i];
        l.right += double(s[i + 1]) * s[i + 1];
    }
    if (l.frames) {
        l.left = std::sqrt(l.left / double(l.frames));
        l.right = std::sqrt(l.right / double(l.frames));
    }
    return l;
}

class ScopedEnv {
public:
    ScopedEnv(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv() {
        if (old_.empty())
            unsetenv(name_);
        else
            setenv(name_, old_.c_str(), 1);
    }

private:
    const char* name_;
    std::string old_;
};

TEST(AudioDevice, TheDiskDriverHearsTheMixPannedByTheListenerAndSilentWhenPaused) {
    registerAudioTypes();
    test::TempDir dir;
    const auto clip = tone();
    struct Case {
        const char* what;
        Vec3 position;
        bool paused;
        const char* heard;  // "right", "left" or "silent"
    } cases[] = {
        {"a tone to the right", {8, 0, 0}, false, "right"},
        {"a tone to the left", {-8, 0, 0}, false, "left"},
        {"the listener paused", {8, 0, 0}, true, "silent"},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string file = (dir.path() / ("out" + std::to_string(n++) + ".raw")).string();
        ScopedEnv driver("SDL_AUDIODRIVER", "disk"), output("SDL_DISKAUDIOFILE", file);
        Engine engine{test::headlessConfig()};
        engine.createObject("Ear").addComponent<AudioListener>();
        auto& source = engine.createObject("Speaker").addComponent<AudioSource>();
        source.transform().setPosition(c.position);
        source.playOnAwake = false;
        source.clip = clip;
        source.loop = true;
        source.spatialBlend = 1.f;
        source.minDistance = 10.f;
        source.Play();
        AudioListener::setPaused(engine, c.paused);
        engine.step();
        auto device = frontend::AudioDevice::open(engine);
        ASSERT_NE(device, nullptr) << "SDL's disk driver opens";
        // A third of a second of the device's own time.
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(350);
        while (std::chrono::steady_clock::now() < end) {
            engine.step();
            device->update();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        device.reset();  // closes the device, which finishes the file
        const Loudness l = measure(file);
        ASSERT_GT(l.frames, 4800u) << c.what << ": the device played for a while";
        if (std::string(c.heard) == "silent") {
            EXPECT_EQ(l.left, 0.0) << c.what;
            EXPECT_EQ(l.right, 0.0) << c.what;
        } else {
            const bool right = std::string(c.heard) == "right";
            const double near = right ? l.right : l.left, far = right ? l.left : l.right;
            EXPECT_GT(near, 0.1) << c.what << ": the tone sounds";
            EXPECT_GT(near, far * 3) << c.what << ": on its own side";
        }
    }
}

TEST(AudioDevice, WithoutASoundSystemOneLineSaysSoAndTheGameRunsSilent) {
    ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
    std::vector<std::string> lines;
    const Log::SinkId sink = Log::addSink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
    Engine engine{test::headlessConfig()};
    auto device = frontend::AudioDevice::open(engine);
    Log::removeSink(sink);
    EXPECT_EQ(device, nullptr);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("the game runs silent"), std::string::npos) << lines[0];
    engine.runFrames(10);  // and the game goes on
}

}  // namespace
}  // namespace hw
