#pragma once
// Particles as both renderers draw them. readParticles takes every playing emitter's live
// particles into world-space sprites (a streak from head to tail, or a square when the two
// meet) with their colour and width at their age; projectParticles turns a view's sprites
// into quads in target pixels, far ones first, with the depth the renderers' depth buffers
// hold, so the CPU renderer and the window draw the same rain.

#include <vector>

#include "platform/core/Types.h"

namespace hw {

class Engine;
struct SceneView;

struct ParticleSprite {
    Vec3 head{0.f};     // where the particle is
    Vec3 tail{0.f};     // where its streak ends (the head for a square)
    float size = 0.1f;  // width, metres
    Color color{1, 1, 1, 1};
};

struct ParticleQuad {
    Vec2 corners[4];    // target pixels, row 0 at the top, in order round the quad
    float depth = 0.f;  // window depth (0 near, 1 far), as the depth buffer holds it
    Color color{1, 1, 1, 1};
};

std::vector<ParticleSprite> readParticles(Engine& engine);

// The sprites of `view` on a target of that size. Sprites behind the camera are left out; a
// sprite thinner than a pixel keeps a pixel's width and fades by what it lacks, so far rain
// thins out instead of flickering; one right at the lens is kept to a fortieth of the target's height.
std::vector<ParticleQuad> projectParticles(const SceneView& view, int width, int height);

}  // namespace hw
