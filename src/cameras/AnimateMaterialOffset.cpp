/*
 * Scrolls a material's texture sideways by rewriting its offset once a frame from a routine.
 * onFirstRun starts the routine, LightsOf stops it and LightsOn starts it again, all through the
 * one handle animateRoutine. The offset is a member, so scrolling resumes where it stopped.
 */
#include "cameras/AnimateMaterialOffset.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace hw {

void AnimateMaterialOffset::onFirstRun() {
    meshRenderer = getComponent<MeshRenderer>();
    propertyBlock = MaterialPropertyBlock();
    if (!meshRenderer) {
        Log::warning("AnimateMaterialOffset on '{}': no MeshRenderer on the object; nothing scrolls",
                     gameObject().path());
        return;
    }
    animateRoutine = startRoutine(Animate());
}

void AnimateMaterialOffset::LightsOf() {
    if (!animateRoutine.isNull()) stopRoutine(animateRoutine);
    animateRoutine = {};
}

void AnimateMaterialOffset::LightsOn() {
    // A second routine would advance the same offset twice a frame and double the speed.
    if (isRoutineRunning(animateRoutine)) return;
    if (!meshRenderer) meshRenderer = getComponent<MeshRenderer>();
    if (!meshRenderer) {
        Log::warning("AnimateMaterialOffset on '{}': no MeshRenderer on the object; nothing scrolls",
                     gameObject().path());
        return;
    }
    animateRoutine = startRoutine(Animate());
}

Routine AnimateMaterialOffset::Animate() {
    for (;;) {
        // fmod keeps the sign: a negative speed stays within (-1, 0].
        currentOffsetX = std::fmod(currentOffsetX + speed * time().deltaTime(), 1.f);
        if (MeshRenderer* r = meshRenderer.get()) {
            // The current block is read first so that writing it back keeps the other properties
            // set on this material slot.
            r->getPropertyBlock(propertyBlock, materialIndex);
            propertyBlock.setVector(prop::kMainTexST, Vec4(1.f, 1.f, currentOffsetX, 0.f));
            r->setPropertyBlock(propertyBlock, materialIndex);
        }
        co_await wait::nextFrame();
    }
}

}  // namespace hw
