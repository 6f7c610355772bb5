#pragma once
// Base of a component type T of which the game keeps one: the first T created becomes
// `instance` and survives scene loads, a later one destroys its own object, and Instance()
// finds or makes the one T when none is known.
//
//     class MusicBox : public GenericSingletonClass<MusicBox> { ... };
//     MusicBox* box = MusicBox::Instance(engine);
//
// A T that overrides onCreated or onDestroyed calls these first.

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace hw {

template <typename T> class GenericSingletonClass : public Component {
public:
    static inline Ref<T> instance;

    // Null while the game quits or the engine is torn down: making a new object then would
    // leave one behind that nothing destroys.
    static T* Instance(Engine& engine) {
        if (T* known = live()) return known;
        if (engine.quitRequested() || engine.isTearingDown()) return nullptr;
        if (T* found = engine.findObjectOfType<T>(true)) {
            instance = found;
            return found;
        }
        GameObject& object = engine.createObject(TypeRegistry::instance().typeOf<T>().name);
        T& made = object.addComponent<T>();
        instance = &made;
        return &made;
    }

    void onCreated() override {
        if (T* known = live(); known && known != this) {
            engine().destroy(gameObject());
            return;
        }
        instance = static_cast<T*>(this);
        if (!gameObject().parent())
            engine().keepAcrossScenes(gameObject());
        else
            Log::warning("{} on '{}': only a root object can survive scene loads; this one stays with its "
                         "scene",
                         typeName(), gameObject().path());
    }

    void onDestroyed() override {
        if (instance.get() == this) instance.reset();
    }

private:
    static T* live() {
        T* t = instance.get();
        return t && !t->isDestroyed() ? t : nullptr;
    }
};

}  // namespace hw
