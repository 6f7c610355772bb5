/*
 * Turns live particles into flat quads in two steps. readParticles() gathers world-space sprites
 * from the active emitters; projectParticles() takes the sprites held in a SceneView and makes
 * pixel-space rectangles, dropping those out of view or too faint and returning the rest far to
 * near. A sprite's head and tail carry the streak between the steps: equal points mean a square.
 */
#include "platform/render/ParticleView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/render/ParticleEmitter.h"
#include "platform/render/RenderView.h"

namespace hw {

namespace {

// Clip-space w below this counts as at or behind the lens.
constexpr float kNearW = 0.05f;

}  // namespace

std::vector<ParticleSprite> readParticles(Engine& engine) {
    std::vector<ParticleSprite> out;
    for (ParticleEmitter* e : engine.findObjectsOfType<ParticleEmitter>()) {
        if (!e->isActiveAndEnabled() || e->particles().empty()) continue;
        out.reserve(out.size() + e->particles().size());
        for (const Particle& p : e->particles()) {
            // emit() keeps lifetime at 0.001 or more, so this never divides by zero.
            const float share = p.age / p.lifetime;
            ParticleSprite s;
            s.head = e->worldPosition(p);
            // At 8 m/s a stretch of 0.05 puts the tail 0.4 m behind the head.
            s.tail = e->stretch > 0.f ? s.head - e->worldVelocity(p) * e->stretch : s.head;
            s.size = e->sizeAt(share);
            s.color = e->colorAt(share);
            if (s.color.a > 0.f && s.size > 0.f) out.push_back(s);
        }
    }
    return out;
}

std::vector<ParticleQuad> projectParticles(const SceneView& view, int width, int height) {
    std::vector<ParticleQuad> quads;
    if (view.particles.empty() || width <= 0 || height <= 0) return quads;
    quads.reserve(view.particles.size());
    const float w = float(width), h = float(height);
    // Pixels per metre at clip w = 1 (the projection's vertical focal length on this target).
    const float focal = view.projection[1][1] * h * 0.5f;
    // Limits a near particle's half width, not its streak length: 9 pixels at height 720.
    const float maxHalf = h / 80.f;
    auto toScreen = [&](const glm::vec4& c) {
        return Vec2((c.x / c.w * 0.5f + 0.5f) * w, (0.5f - c.y / c.w * 0.5f) * h);
    };
    for (const ParticleSprite& s : view.particles) {
        const glm::vec4 head = view.viewProjection * glm::vec4(s.head, 1.f);
        // Dividing by a w near zero or negative would throw the point far off or mirror it.
        if (head.w < kNearW) continue;
        const float depth = head.z / head.w * 0.5f + 0.5f;
        if (depth < 0.f || depth > 1.f) continue;
        Color color = s.color;
        float half = s.size * 0.5f * focal / head.w;
        // A sprite narrower than a pixel is drawn one pixel wide and fades instead: half = 0.125
        // becomes 0.5 with a quarter of the alpha.
        if (half < 0.5f) {
            color.a *= half / 0.5f;
            half = 0.5f;
        }
        half = std::min(half, maxHalf);
        if (color.a <= 0.004f) continue;
        const Vec2 a = toScreen(head);
        Vec2 b = a;
        if (s.tail != s.head) {
            const glm::vec4 tail = view.viewProjection * glm::vec4(s.tail, 1.f);
            // With the tail behind the lens, b stays at a and a square is drawn.
            if (tail.w >= kNearW) b = toScreen(tail);
        }
        ParticleQuad q;
        q.depth = depth;
        q.color = color;
        const Vec2 along = b - a;
        const float length = glm::length(along);
        if (length > half) {
            const Vec2 d = along / length;
            // n is d turned a quarter and scaled to half, so the corners run round the streak's
            // outline in order.
            const Vec2 n(-d.y * half, d.x * half);
            q.corners[0] = a + n;
            q.corners[1] = b + n;
            q.corners[2] = b - n;
            q.corners[3] = a - n;
        } else {
            q.corners[0] = a + Vec2(-half, -half);
            q.corners[1] = a + Vec2(half, -half);
            q.corners[2] = a + Vec2(half, half);
            q.corners[3] = a + Vec2(-half, half);
        }
        const Vec2 lo = glm::min(glm::min(q.corners[0], q.corners[1]), glm::min(q.corners[2], q.corners[3]));
        const Vec2 hi = glm::max(glm::max(q.corners[0], q.corners[1]), glm::max(q.corners[2], q.corners[3]));
        if (hi.x < 0.f || hi.y < 0.f || lo.x > w || lo.y > h) continue;
        quads.push_back(q);
    }
    // Far first: blending over what is behind.
    std::stable_sort(quads.begin(), quads.end(),
                     [](const ParticleQuad& x, const ParticleQuad& y) { return x.depth > y.depth; });
    return quads;
}

}  // namespace hw
