/*
 * Resolves material and texture references by name on first use, and reads and writes them in
 * scene files as plain strings. A decoded reference holds just a name; shared() asks the engine's
 * MaterialLibrary and caches the result in the reference, so later calls skip the lookup.
 */
#include "platform/render/AssetRefs.h"

#include "platform/core/Engine.h"
#include "platform/render/MaterialLibrary.h"

namespace hw {

MaterialRef::MaterialRef(std::shared_ptr<Material> material) : material_(std::move(material)) {
    if (material_) name_ = material_->name();
}

const std::shared_ptr<Material>& MaterialRef::shared(Engine& engine) const {
    // The first engine asked decides the cached material. A null result would be looked up again
    // on the next call.
    if (!material_ && !name_.empty()) material_ = engine.system<MaterialLibrary>().resolve(name_);
    return material_;
}

TextureRef::TextureRef(std::shared_ptr<Texture> texture) : texture_(std::move(texture)), looked_(true) {
    if (texture_) name_ = texture_->name();
}

const std::shared_ptr<Texture>& TextureRef::shared(Engine& engine) const {
    if (!looked_ && !name_.empty()) {
        // Set before the lookup so a name that finds nothing is tried once, not on every call.
        looked_ = true;
        texture_ = engine.system<MaterialLibrary>().resolveTexture(name_);
    }
    return texture_;
}

namespace {

template <typename R> class NamedAssetType final : public ValueType {
public:
    explicit NamedAssetType(std::string typeName) : ValueType(ValueKind::String, std::move(typeName)) {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        // Null resets the reference, dropping any name and cached asset it held.
        if (j.is_null()) {
            *static_cast<R*>(out) = R();
            return true;
        }
        if (!j.is_string())
            return ctx.fail("expected the name of a " + name + " or null, got " + detail::describeJson(j));
        *static_cast<R*>(out) = R(j.get<std::string>());
        return true;
    }
    // Same rules as decode, read straight from the node; other kinds of value go to the base
    // class.
    bool decodeNode(const JsonNode& j, void* out, DecodeContext& ctx) const override {
        if (j.isNull())
            *static_cast<R*>(out) = R();
        else if (j.isString())
            *static_cast<R*>(out) = R(std::string(j.text()));
        else
            return ValueType::decodeNode(j, out, ctx);
        return true;
    }
    void copy(void* dst, const void* src, const CopyContext&) const override {
        *static_cast<R*>(dst) = *static_cast<const R*>(src);
    }
    Json encode(const void* p) const override {
        const R& r = *static_cast<const R*>(p);
        // Writes the name alone, or null when unset, which decode reads back as an unset
        // reference.
        return r.isSet() ? Json(r.name()) : Json();
    }
};

}  // namespace

template <> const ValueType& valueTypeOf<MaterialRef>() {
    // One descriptor for the whole program; its type name also appears in decode's error text.
    static const NamedAssetType<MaterialRef> t("material");
    return t;
}

template <> const ValueType& valueTypeOf<TextureRef>() {
    static const NamedAssetType<TextureRef> t("texture");
    return t;
}

}  // namespace hw
