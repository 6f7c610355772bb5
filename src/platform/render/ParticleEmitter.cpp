#include "platform/render/ParticleEmitter.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Reflection.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/RenderView.h"

namespace hw {

namespace {

// Prewarming steps through one lifetime at this rate: fine enough that a streak's spacing
// does not show the steps.
constexpr float kPrewarmStep = 1.f / 30.f;

// A unit vector at most `halfAngle` degrees from `axis`, evenly over the cone's cap.
Vec3 inCone(Random& random, Vec3 axis, float halfAngle) {
    const float len = glm::length(axis);
    axis = len > 1e-6f ? axis / len : Vec3(0.f, -1.f, 0.f);
    if (halfAngle <= 0.f) return axis;
    const float cosMax = std::cos(glm::radians(std::min(halfAngle, 180.f)));
    const float cosT = 1.f - random.value() * (1.f - cosMax);
    const float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
    const float phi = random.range(0.f, 6.2831853f);
    const Vec3 helper = std::abs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    const Vec3 u = glm::normalize(glm::cross(helper, axis));
    const Vec3 v = glm::cross(axis, u);
    return axis * cosT + (u * std::cos(phi) + v * std::sin(phi)) * sinT;
}

}  // namespace

void ParticleEmitter::onCreated() {
    random_.seed(randomSeed != 0 ? static_cast<uint64_t>(randomSeed) : engine().random().nextBits());
}

void ParticleEmitter::onEnabled() {
    if (playOnAwake) Play();
}

void ParticleEmitter::onDisabled() {
    // A hidden emitter shows nothing when it comes back but what it emits from then on.
    playing_ = false;
    Clear();
}

int ParticleEmitter::liveCap() const {
    const int budget = engine().system<QualitySettings>().current().particleBudget;
    return std::max(0, std::min(maxParticles, budget));
}

void ParticleEmitter::Play() {
    if (followCamera) followShownCamera();
    const bool fresh = !playing_ && particles_.empty();
    playing_ = true;
    if (fresh && prewarm) warmUp();
}

void ParticleEmitter::warmUp() {
    for (float t = 0.f; t < lifetime; t += kPrewarmStep) simulate(kPrewarmStep);
}

void ParticleEmitter::Stop() { playing_ = false; }

void ParticleEmitter::Clear() {
    particles_.clear();
    owed_ = 0;
}

void ParticleEmitter::followShownCamera() {
    const Camera* camera = shownScreenCamera(engine());
    if (!camera) return;
    const Transform& eye = camera->transform();
    Vec3 ahead = eye.forward();
    ahead.y = 0.f;
    const float heading = glm::length(ahead) > 1e-4f ? std::atan2(ahead.x, ahead.z) : 0.f;
    const Quat yaw = glm::angleAxis(heading, Vec3(0, 1, 0));
    transform().setPositionAndRotation(eye.position() + yaw * cameraOffset, yaw);
}

void ParticleEmitter::onUpdate() {
    if (followCamera) {
        const Vec3 before = transform().position();
        followShownCamera();
        // A cut to another camera far away: the weather is there already, not a second (or
        // for snow, several) of empty air while the first new flakes come down.
        const float jump = std::max({boxSize.x, boxSize.z, 10.f});
        if (prewarm && playing_ && glm::length(transform().position() - before) > jump) {
            Clear();
            warmUp();
        }
    }
    simulate(time().deltaTime());
}

void ParticleEmitter::onLateUpdate() {
    // Cameras settle after the every-frame hooks; catching up here keeps a local-space
    // emitter in the same place on screen.
    if (followCamera) followShownCamera();
}

void ParticleEmitter::emit(float ageAtBirth) {
    Particle p;
    const float shortfall = std::clamp(lifetimeVariation, 0.f, 1.f);
    p.lifetime = std::max(1e-3f, lifetime * (1.f - shortfall * random_.value()));
    const float slow = std::clamp(speedVariation, 0.f, 1.f);
    const float s = speed * (1.f - slow * random_.value());
    const Vec3 box{(random_.value() - 0.5f) * boxSize.x, (random_.value() - 0.5f) * boxSize.y,
                   (random_.value() - 0.5f) * boxSize.z};
    const Vec3 dir = inCone(random_, direction, spread);
    if (simulationSpace == ParticleSpace::World) {
        const Transform& t = transform();
        p.position = t.position() + t.rotation() * box;
        p.velocity = t.rotation() * dir * s;
    } else {
        p.position = box;
        p.velocity = dir * s;
    }
    // Born part of the way through the frame: moved on by the part it has already lived, so
    // a fast emitter makes an even stream instead of one layer per frame.
    p.velocity += acceleration * ageAtBirth;
    p.position += p.velocity * ageAtBirth;
    p.age = ageAtBirth;
    particles_.push_back(p);
    ++emitted_;
}

void ParticleEmitter::simulate(float seconds) {
    if (seconds <= 0.f) return;
    for (Particle& p : particles_) {
        p.age += seconds;
        p.velocity += acceleration * seconds;
        p.position += p.velocity * seconds;
    }
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    const int cap = liveCap();
    // A lowered budget takes the oldest first (they are kept in birth order).
    if (liveCount() > cap) particles_.erase(particles_.begin(), particles_.begin() + (liveCount() - cap));
    if (!playing_ || emissionRate <= 0.f) {
        owed_ = 0;
        return;
    }
    owed_ += double(emissionRate) * seconds;
    const int due = static_cast<int>(std::floor(owed_));
    owed_ -= due;
    for (int i = 0; i < due; ++i) {
        // A full emitter skips its turn rather than saving births for later.
        if (liveCount() >= cap) break;
        emit(seconds * (float(i) + 0.5f) / float(due));
    }
}

Vec3 ParticleEmitter::worldPosition(const Particle& p) const {
    if (simulationSpace == ParticleSpace::World) return p.position;
    return Vec3(transform().localToWorld() * glm::vec4(p.position, 1.f));
}

Vec3 ParticleEmitter::worldVelocity(const Particle& p) const {
    return simulationSpace == ParticleSpace::World ? p.velocity : transform().rotation() * p.velocity;
}

Color ParticleEmitter::colorAt(float lifeShare) const {
    if (colorOverLife.empty()) return Color::white();
    if (colorOverLife.size() == 1) return colorOverLife.front();
    const float x = std::clamp(lifeShare, 0.f, 1.f) * float(colorOverLife.size() - 1);
    const size_t i = std::min(static_cast<size_t>(x), colorOverLife.size() - 2);
    const float f = x - float(i);
    const Color& a = colorOverLife[i];
    const Color& b = colorOverLife[i + 1];
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f, a.a + (b.a - a.a) * f};
}

float ParticleEmitter::sizeAt(float lifeShare) const {
    return startSize + (endSize - startSize) * std::clamp(lifeShare, 0.f, 1.f);
}

void registerParticleTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    TypeRegistry& r = TypeRegistry::instance();
    r.enumeration<ParticleSpace>("ParticleSpace",
                                 {{"World", ParticleSpace::World}, {"Local", ParticleSpace::Local}});
    r.component<ParticleEmitter>("ParticleEmitter")
        .field(HW_MEMBER(ParticleEmitter::playOnAwake))
        .field(HW_MEMBER(ParticleEmitter::prewarm))
        .field(HW_MEMBER(ParticleEmitter::emissionRate))
        .field(HW_MEMBER(ParticleEmitter::maxParticles))
        .field(HW_MEMBER(ParticleEmitter::lifetime))
        .field(HW_MEMBER(ParticleEmitter::lifetimeVariation))
        .field(HW_MEMBER(ParticleEmitter::speed))
        .field(HW_MEMBER(ParticleEmitter::speedVariation))
        .field(HW_MEMBER(ParticleEmitter::direction))
        .field(HW_MEMBER(ParticleEmitter::spread))
        .field(HW_MEMBER(ParticleEmitter::acceleration))
        .field(HW_MEMBER(ParticleEmitter::boxSize))
        .field(HW_MEMBER(ParticleEmitter::startSize))
        .field(HW_MEMBER(ParticleEmitter::endSize))
        .field(HW_MEMBER(ParticleEmitter::stretch))
        .field(HW_MEMBER(ParticleEmitter::colorOverLife))
        .field(HW_MEMBER(ParticleEmitter::simulationSpace))
        .field(HW_MEMBER(ParticleEmitter::followCamera))
        .field(HW_MEMBER(ParticleEmitter::cameraOffset))
        .field(HW_MEMBER(ParticleEmitter::randomSeed))
        .op(HW_MEMBER(ParticleEmitter::Play))
        .op(HW_MEMBER(ParticleEmitter::Stop))
        .op(HW_MEMBER(ParticleEmitter::Clear));
}

}  // namespace hw
