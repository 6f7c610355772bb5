#pragma once
// A particle emitter: points born in a box around the object at a steady rate, flying off in
// a cone round `direction`, pulled by a constant acceleration, growing or shrinking and
// changing colour over their life. Rain, snow and storm debris are made of these. The
// simulation runs in game time (a paused game holds the rain in the air) on random numbers
// of the emitter's own, seeded from the engine's, so a run with the same seed looks the same
// and a second emitter does not change the first one's drops. Drawn by both renderers
// through RenderView (see ParticleView.h).

#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Types.h"

namespace hw {

enum class ParticleSpace {
    World,  // a born particle stays where it is in the world when the emitter moves on
    Local,  // particles move along with the emitter (they live in its axes)
};

struct Particle {
    Vec3 position{0.f};  // in the simulation space
    Vec3 velocity{0.f};
    float age = 0.f;
    float lifetime = 1.f;
};

class ParticleEmitter : public Component {
public:
    // Starts emitting when the object becomes active.
    bool playOnAwake = true;
    // A start that looks as if it had been running for one lifetime already (rain that is
    // there the moment the weather turns, not a first curtain of drops falling in); a
    // following emitter warms up again where a camera cut takes it.
    bool prewarm = false;
    // Particles per second of game time.
    float emissionRate = 50.f;
    // Most live particles; the quality level's particle budget may lower it further.
    int maxParticles = 1000;
    float lifetime = 2.f;
    // Share by which each particle's lifetime and speed may fall short (0 to 1).
    float lifetimeVariation = 0.f;
    float speed = 5.f;
    float speedVariation = 0.f;
    // Where particles fly, in the object's axes, and the cone round it (half angle, degrees).
    Vec3 direction{0.f, -1.f, 0.f};
    float spread = 0.f;
    // Constant pull (gravity, wind), metres per second squared in the simulation space.
    Vec3 acceleration{0.f};
    // Size of the box, centred on the object, in which particles are born; zero: a point.
    Vec3 boxSize{0.f};
    // Width in metres at birth and at death.
    float startSize = 0.1f;
    float endSize = 0.1f;
    // A streak this many seconds of the particle's flight long (rain); 0 draws a square.
    float stretch = 0.f;
    // Colour keys spread evenly over the life, blended between; alpha fades. Empty: white.
    std::vector<Color> colorOverLife{Color::white(), Color::white()};
    ParticleSpace simulationSpace = ParticleSpace::World;
    // Each frame the emitter goes where the shown camera is, turned with the camera's
    // heading, `cameraOffset` (in that heading's axes: x right, y up, z ahead) away from it.
    bool followCamera = false;
    Vec3 cameraOffset{0.f};
    // 0: drawn from the engine's random numbers when the emitter is created.
    int randomSeed = 0;

    void onCreated() override;
    void onEnabled() override;
    void onDisabled() override;
    void onUpdate() override;
    void onLateUpdate() override;

    // Starts emitting (live particles are kept). Prewarms when asked and none are alive.
    void Play();
    // Stops emitting; the live particles fly on to the end of their lives.
    void Stop();
    // Removes every live particle.
    void Clear();
    bool isPlaying() const { return playing_; }

    // Advances the simulation by `seconds` of game time (the every-frame hook calls it with
    // the frame time).
    void simulate(float seconds);

    const std::vector<Particle>& particles() const { return particles_; }
    int liveCount() const { return static_cast<int>(particles_.size()); }
    // The live particles this emitter may keep now: its own cap within the quality budget.
    int liveCap() const;
    // Where a particle is and how it flies, in the world.
    Vec3 worldPosition(const Particle& p) const;
    Vec3 worldVelocity(const Particle& p) const;
    // Colour and size at a share of the life (0 birth, 1 death).
    Color colorAt(float lifeShare) const;
    float sizeAt(float lifeShare) const;
    // Particles born so far (for tests and the statistics overlay).
    uint64_t emittedCount() const { return emitted_; }

private:
    void emit(float ageAtBirth);
    void warmUp();
    void followShownCamera();

    Random random_;
    std::vector<Particle> particles_;
    double owed_ = 0;  // fraction of a particle carried to the next frame
    uint64_t emitted_ = 0;
    bool playing_ = false;
};

void registerParticleTypes();

}  // namespace hw
