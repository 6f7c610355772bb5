#pragma once
// The tween runner: interpolates values and scene-object properties over time.
//
//     auto& tweens = engine.system<TweenRunner>();
//     tweens.moveTo(truck, {0, 0, 10}, 1.5f)
//         .ease(Ease::OutQuad).delay(0.2f).loops(3, LoopType::PingPong)
//         .onComplete([] { ... });
//
// Timing. Tweens advance in frame step 7 by the frame's deltaTime, or by unscaledDeltaTime
// with realTime(). A tween created during frame N (in any step, callbacks of other tweens
// included) first advances in frame N+1, so at frame N+k it has run exactly the k frame
// times since its creation. A tween waits out its delay, then starts: it reads its start
// values (To tweens read the object as it is at that moment), works out its duration from
// its speed if it has one, and calls its start callback. A tween without a delay starts on
// its first advance even while game time stands still (it then shows its start value).
// Completion sets the exact end value, then calls the completion callback; the tween is over
// after that. The default ease is OutQuad; punches and shakes default to Linear, their own
// shape doing the easing.
//
// Loops. loops(n, type) plays n cycles in all (-1: for ever; LoopType::None: once, whatever
// n). Restart replays each cycle from
// the start value; PingPong alternates direction each cycle (a backward cycle is the forward
// one played in reverse, ease included), so an even count ends where it began. The loop
// delay is a pause between cycles, spent on the next cycle's start value; with
// loopDelayAtEnd() it is spent after every cycle instead, the last one included, holding the
// cycle's end value (completion then comes one loop delay after the last cycle). A looping
// tween completes once, after its last cycle; onLoop() reports each finished cycle. An
// endless tween never completes on its own; kill(h, true) ends it on its forward end value.
//
// Objects. Object tweens, and value tweens given a target(), end silently when their object
// is destroyed (no callbacks) and are stopped by stopAll(object). They keep running while the
// object is switched off. From tweens put the object into their from state at the call and
// run back to the state it had at the call. Punch and shake tweens add an offset on top of
// whatever else moves the object and take exactly that offset away again by their end, so
// several can run on one object together.
//
// Safety. Callbacks may create, kill and stop tweens, their own included: removal is deferred
// to the end of the advance and a handle turns stale the moment its tween ends. A callback that
// throws is logged; the tween carries on. Tweens advance in creation order, so of two tweens
// writing one property the newer one has the last word each frame.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Types.h"
#include "platform/tween/Ease.h"
#include "platform/tween/NumberFormat.h"

namespace hw {

class GameObject;
class Text;
class TweenRunner;
struct Tween;

// Scene files store these by number too: None 0, Restart 1 ("Loop"), PingPong 2.
enum class LoopType { None, Restart, PingPong };

// Whether positions and rotations are the object's world values or its parent-space ones.
enum class TweenSpace { World, Local };

struct TweenHandle {
    uint32_t index = 0;  // 0 never names a tween
    uint32_t generation = 0;

    bool isNull() const { return index == 0; }
    friend bool operator==(TweenHandle, TweenHandle) = default;
};

// Fluent settings of a tween just created. Settings take effect when the tween next advances,
// so set them right after creating it (within the same frame).
class TweenBuilder {
public:
    TweenBuilder(TweenRunner& runner, TweenHandle handle) : runner_(&runner), handle_(handle) {}

    TweenBuilder& ease(Ease e);
    TweenBuilder& delay(float seconds);
    TweenBuilder& duration(float seconds);
    // Speed-based timing instead of the duration: units (or degrees, or colour steps) per
    // second; the duration is distance / speed, measured when the tween starts.
    TweenBuilder& speed(float perSecond);
    TweenBuilder& loops(int count, LoopType type = LoopType::Restart);
    TweenBuilder& loopDelay(float seconds);
    TweenBuilder& loopDelayAtEnd(bool atEnd = true);
    // Runs on real time, also while the time scale is 0.
    TweenBuilder& realTime(bool on = true);
    // Ties a value tween to an object: it ends with the object and stops with stopAll(object).
    TweenBuilder& target(GameObject& object);

    TweenBuilder& onStart(std::function<void()> fn);
    TweenBuilder& onUpdate(std::function<void()> fn);
    TweenBuilder& onLoop(std::function<void()> fn);
    TweenBuilder& onComplete(std::function<void()> fn);
    // By name: the first component of `object` that has the operation runs it (hw::callOperation).
    TweenBuilder& onStart(GameObject& object, std::string operation, OpArg argument = {});
    TweenBuilder& onComplete(GameObject& object, std::string operation, OpArg argument = {});

    TweenHandle handle() const { return handle_; }
    operator TweenHandle() const { return handle_; }

private:
    Tween& tween() const;
    TweenRunner* runner_;
    TweenHandle handle_;
};

class TweenRunner final : public EngineSystem {
public:
    explicit TweenRunner(Engine& engine);
    ~TweenRunner() override;
    TweenRunner(const TweenRunner&) = delete;
    TweenRunner& operator=(const TweenRunner&) = delete;

    // ---- value tweens: the setter gets each interpolated value ----
    TweenBuilder value(float from, float to, float seconds, std::function<void(float)> setter);
    TweenBuilder value(Vec2 from, Vec2 to, float seconds, std::function<void(Vec2)> setter);
    TweenBuilder value(Vec3 from, Vec3 to, float seconds, std::function<void(Vec3)> setter);
    TweenBuilder value(Color from, Color to, float seconds, std::function<void(Color)> setter);
    // Whole numbers (a coin counter): the interpolated value rounded to the nearest integer.
    TweenBuilder value(int from, int to, float seconds, std::function<void(int)> setter);
    // A counter for a label: each new whole number, written with thousands separators
    // ("1,500"), goes to `write`; the last text is exactly formatThousands(to).
    TweenBuilder counter(int from, int to, float seconds, std::function<void(const std::string&)> write);
    // The same on a label's text; ends with the label's object.
    TweenBuilder counter(Text& label, int from, int to, float seconds);

    // ---- transform tweens ----
    TweenBuilder moveTo(GameObject& object, Vec3 to, float seconds, TweenSpace space = TweenSpace::World);
    TweenBuilder moveFrom(GameObject& object, Vec3 from, float seconds, TweenSpace space = TweenSpace::World);
    // Euler angles in degrees; each angle turns the short way round.
    TweenBuilder rotateTo(GameObject& object, Vec3 euler, float seconds,
                          TweenSpace space = TweenSpace::World);
    TweenBuilder rotateFrom(GameObject& object, Vec3 euler, float seconds,
                            TweenSpace space = TweenSpace::World);
    // Adds the angles to the current ones; whole turns count (360 spins once).
    TweenBuilder rotateBy(GameObject& object, Vec3 euler, float seconds,
                          TweenSpace space = TweenSpace::World);
    // Local scale.
    TweenBuilder scaleTo(GameObject& object, Vec3 to, float seconds);
    TweenBuilder scaleFrom(GameObject& object, Vec3 from, float seconds);
    // Turns the object's forward (+Z) to a world point.
    TweenBuilder lookAt(GameObject& object, Vec3 worldPoint, float seconds);
    TweenBuilder lookFrom(GameObject& object, Vec3 worldPoint, float seconds);

    // ---- colour tweens on the object's colour channels (FadeTargets.h) ----
    // Each channel goes from its own colour. A fade takes an object's opacity-only channels (a
    // CanvasGroup) when it has one, else its colour channels' alpha; colouring skips opacity.
    TweenBuilder fadeTo(GameObject& object, float alpha, float seconds, bool includeChildren = false);
    TweenBuilder fadeFrom(GameObject& object, float alpha, float seconds, bool includeChildren = false);
    TweenBuilder colorTo(GameObject& object, Color to, float seconds, bool includeChildren = false);
    TweenBuilder colorFrom(GameObject& object, Color from, float seconds, bool includeChildren = false);

    // ---- punch and shake: offsets that die away and end at zero ----
    // Punch: a blow in the amount's direction that swings back and forth `vibrato` half-times
    // while it decays; elasticity (0 to 1) scales the swings back past the start.
    TweenBuilder punchPosition(GameObject& object, Vec3 amount, float seconds, int vibrato = 10,
                               float elasticity = 1.f, TweenSpace space = TweenSpace::World);
    TweenBuilder punchRotation(GameObject& object, Vec3 degrees, float seconds, int vibrato = 10,
                               float elasticity = 1.f);
    TweenBuilder punchScale(GameObject& object, Vec3 amount, float seconds, int vibrato = 10,
                            float elasticity = 1.f);
    // Shake: `vibrato` random jolts per second of up to `strength` (per axis); each jolt heads
    // back the way the last one came, turned by up to `randomness` degrees (180 or more: any
    // way). With fadeOut the jolts shrink to nothing by the end.
    TweenBuilder shakePosition(GameObject& object, float seconds, Vec3 strength, int vibrato = 10,
                               float randomness = 90.f, bool fadeOut = true,
                               TweenSpace space = TweenSpace::World);
    TweenBuilder shakePosition(GameObject& object, float seconds, float strength = 1.f, int vibrato = 10,
                               float randomness = 90.f, bool fadeOut = true,
                               TweenSpace space = TweenSpace::World);
    TweenBuilder shakeRotation(GameObject& object, float seconds, Vec3 degrees, int vibrato = 10,
                               float randomness = 90.f, bool fadeOut = true);
    TweenBuilder shakeScale(GameObject& object, float seconds, Vec3 strength, int vibrato = 10,
                            float randomness = 90.f, bool fadeOut = true);

    // ---- control ----
    // Ends a tween; with `complete` it first jumps to its end value and calls its completion
    // callback (a tween still in its delay starts first). Stale handles are ignored.
    void kill(TweenHandle handle, bool complete = false);
    // Every tween on the object (object tweens and value tweens tied to it). Returns how many.
    int stopAll(GameObject& object, bool complete = false);
    int stopAll(bool complete = false);
    // True from creation until the tween ends.
    bool isAlive(TweenHandle handle) const;
    size_t aliveCount() const { return alive_; }

    void advanceTweens() override;

private:
    friend class TweenBuilder;
    Tween* find(TweenHandle handle) const;
    Tween& slot(uint32_t index) const;
    TweenBuilder create(int kind, GameObject* object, float seconds);
    void advance(Tween& t, float dt);
    bool start(Tween& t);
    void apply(Tween& t, float eased);
    void finish(Tween& t);
    void end(Tween& t);
    bool targetGone(const Tween& t) const;

    Engine& engine_;
    static constexpr uint32_t kChunk = 256;
    std::vector<std::unique_ptr<Tween[]>> chunks_;  // stable addresses while callbacks run
    uint32_t slotCount_ = 1;                        // slot 0 is never used
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;  // creation order, which is also the order they advance in
    size_t alive_ = 0;
    size_t endedSinceSweep_ = 0;
};

}  // namespace hw
