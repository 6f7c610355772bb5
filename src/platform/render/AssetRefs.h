#pragma once
// Fields that name a material or a texture of the engine's material library. A scene file
// writes the name ("bodyMaterial": "TruckPaint"); the name is looked up the first time the
// game asks for the material, through the engine the component belongs to.

#include <memory>
#include <string>

// GameObject.h first: Reflection.h needs the complete type for object references.
#include "platform/core/GameObject.h"
#include "platform/core/Reflection.h"
#include "platform/render/Material.h"
#include "platform/render/Texture.h"

namespace hw {

class Engine;

class MaterialRef {
public:
    MaterialRef() = default;
    MaterialRef(std::nullptr_t) {}
    MaterialRef(std::shared_ptr<Material> material);  // NOLINT: a material is a reference to itself
    explicit MaterialRef(std::string name) : name_(std::move(name)) {}

    bool isSet() const { return material_ || !name_.empty(); }
    // The name written in the scene, or the bound material's name.
    const std::string& name() const { return material_ ? material_->name() : name_; }
    // Null when unset. An unknown name gets the library's placeholder (logged once).
    Material* get(Engine& engine) const { return shared(engine).get(); }
    const std::shared_ptr<Material>& shared(Engine& engine) const;
    // The material once looked up or given; null before.
    const std::shared_ptr<Material>& bound() const { return material_; }

    friend bool operator==(const MaterialRef& a, const MaterialRef& b) {
        return a.material_ && b.material_ ? a.material_ == b.material_ : a.name() == b.name();
    }

private:
    std::string name_;
    mutable std::shared_ptr<Material> material_;
};

class TextureRef {
public:
    TextureRef() = default;
    TextureRef(std::nullptr_t) {}
    TextureRef(std::shared_ptr<Texture> texture);  // NOLINT
    explicit TextureRef(std::string name) : name_(std::move(name)) {}

    bool isSet() const { return texture_ || !name_.empty(); }
    const std::string& name() const { return texture_ ? texture_->name() : name_; }
    // Null when unset or when the name is neither a library texture nor an image path.
    Texture* get(Engine& engine) const { return shared(engine).get(); }
    const std::shared_ptr<Texture>& shared(Engine& engine) const;
    const std::shared_ptr<Texture>& bound() const { return texture_; }

private:
    std::string name_;
    mutable std::shared_ptr<Texture> texture_;
    mutable bool looked_ = false;
};

// Scene files read both from a name (or null for none).
template <> const ValueType& valueTypeOf<MaterialRef>();
template <> const ValueType& valueTypeOf<TextureRef>();

}  // namespace hw
