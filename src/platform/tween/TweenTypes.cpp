#include "platform/tween/TweenTypes.h"

#include <string>
#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Ease.h"
#include "platform/tween/FadeTargets.h"
#include "platform/tween/TweenRunner.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Graphic.h"

namespace hw {

void registerTweenTypes() {
    static bool done = false;
    if (done) return;
    done = true;
    auto& registry = TypeRegistry::instance();

    std::vector<std::pair<std::string, Ease>> eases;
    for (int i = 0; i < kEaseCount; ++i) eases.emplace_back(std::string(easeNames()[size_t(i)]), Ease(i));
    registry.enumeration<Ease>("Ease", std::move(eases));

    registry.enumeration<LoopType>("LoopType", {{"None", LoopType::None},
                                                {"Restart", LoopType::Restart},
                                                {"Loop", LoopType::Restart},
                                                {"PingPong", LoopType::PingPong}});
    registry.enumeration<TweenSpace>("TweenSpace",
                                     {{"World", TweenSpace::World}, {"Local", TweenSpace::Local}});

    // Image, Text and RawImage are Graphics: one channel serves them all.
    addColorChannel<Graphic>("Graphic", &Graphic::color);
    addAlphaChannel<CanvasGroup>("CanvasGroup", &CanvasGroup::alpha);
    addColorChannel<SpriteRenderer>("SpriteRenderer", &SpriteRenderer::color);
    // A plain 3D object fades and takes colour through a property block of its own, so a
    // material shared with other objects is left as it is.
    addColorChannel<MeshRenderer>(
        "MeshRenderer",
        [](MeshRenderer& r) {
            const Material* m = r.sharedMaterial(0);
            return r.resolvedColor(0, prop::kColor, m ? m->color() : Color::white());
        },
        [](MeshRenderer& r, const Color& c) {
            MaterialPropertyBlock block;
            r.getPropertyBlock(block);
            block.setColor(prop::kColor, c);
            r.setPropertyBlock(block);
        });
}

}  // namespace hw
