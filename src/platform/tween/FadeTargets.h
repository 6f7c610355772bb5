#pragma once
// What the object tweens fadeTo/colorTo change. A colour channel is one kind of component that
// carries a colour (a renderer's tint, a UI image or label) or only an opacity (a group
// opacity). Channels are registered once per process; a fade or colour tween then works on
// every registered component it finds on its object.
//
//     addColorChannel<Image>("Image", &Image::color);
//     addAlphaChannel<CanvasGroup>("CanvasGroup", &CanvasGroup::alpha);
//     addColorChannel<MeshRenderer>("MeshRenderer",
//         [](MeshRenderer& r) { return r.material().color(); },
//         [](MeshRenderer& r, const Color& c) { r.material().setColor(c); });

#include <functional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Types.h"

namespace hw {

struct ColorChannel {
    std::string name;
    std::type_index type = typeid(void);
    bool (*isInstance)(const Component*) = nullptr;
    // Opacity-only channels read as white with their alpha and take only the alpha.
    bool alphaOnly = false;
    std::function<Color(Component&)> get;
    std::function<void(Component&, const Color&)> set;
};

// Registering the same component type again replaces its channel.
void addColorChannel(ColorChannel channel);
const std::vector<ColorChannel>& colorChannels();
// The channel of a component, or null when its type has none.
const ColorChannel* findColorChannel(const Component& component);

template <typename T, typename Get, typename Set>
void addColorChannel(std::string name, Get get, Set set, bool alphaOnly = false) {
    ColorChannel ch;
    ch.name = std::move(name);
    ch.type = typeid(T);
    ch.isInstance = [](const Component* c) { return dynamic_cast<const T*>(c) != nullptr; };
    ch.alphaOnly = alphaOnly;
    ch.get = [get](Component& c) -> Color { return get(static_cast<T&>(c)); };
    ch.set = [set](Component& c, const Color& v) { set(static_cast<T&>(c), v); };
    addColorChannel(std::move(ch));
}

template <typename T> void addColorChannel(std::string name, Color T::*member) {
    addColorChannel<T>(
        std::move(name), [member](T& c) { return c.*member; },
        [member](T& c, const Color& v) { c.*member = v; });
}

template <typename T> void addAlphaChannel(std::string name, float T::*member) {
    addColorChannel<T>(
        std::move(name),
        [member](T& c) {
            return Color{1.f, 1.f, 1.f, c.*member};
        },
        [member](T& c, const Color& v) { c.*member = v.a; }, true);
}

}  // namespace hw
