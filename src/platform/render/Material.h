#pragma once
// Materials: a shader name plus named float, vector/colour and texture properties and shader
// keywords. Renderers share a material by pointer, so a change to a shared material shows on
// every renderer that uses it; MeshRenderer::material() makes a per-renderer copy, and a
// MaterialPropertyBlock overrides single values for one renderer without any copy.
//
// Colours and vectors share one table, as in shaders: setColor("_EmissionColor", c) and
// vector("_EmissionColor") are the same four numbers.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/core/Types.h"
#include "platform/render/Texture.h"

namespace hw {

using Vec4 = glm::vec4;

inline Vec4 toVec4(const Color& c) { return {c.r, c.g, c.b, c.a}; }
inline Color toColor(const Vec4& v) { return {v.x, v.y, v.z, v.w}; }

// Property names the engine itself gives meaning to.
namespace prop {
inline constexpr std::string_view kColor = "_Color";
inline constexpr std::string_view kMainTex = "_MainTex";
// (scale x, scale y, offset x, offset y) of the main texture.
inline constexpr std::string_view kMainTexST = "_MainTex_ST";
}  // namespace prop

// Named values: the storage of a material and of a property block.
class PropertyTable {
public:
    void setFloat(std::string_view name, float v);
    void setVector(std::string_view name, const Vec4& v);
    void setColor(std::string_view name, const Color& c) { setVector(name, toVec4(c)); }
    // Null clears the slot's texture but keeps the name known.
    void setTexture(std::string_view name, std::shared_ptr<Texture> t);

    std::optional<float> findFloat(std::string_view name) const;
    std::optional<Vec4> findVector(std::string_view name) const;
    std::optional<Color> findColor(std::string_view name) const;
    // Outer empty: never set; inner null: set to no texture.
    std::optional<std::shared_ptr<Texture>> findTexture(std::string_view name) const;

    bool empty() const { return floats_.empty() && vectors_.empty() && textures_.empty(); }
    void clear();

    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Vec4, std::less<>>& vectors() const { return vectors_; }
    const std::map<std::string, std::shared_ptr<Texture>, std::less<>>& textures() const { return textures_; }

private:
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Vec4, std::less<>> vectors_;
    std::map<std::string, std::shared_ptr<Texture>, std::less<>> textures_;
};

class Material {
public:
    explicit Material(std::string name = "Material", std::string shader = "Standard");
    // A copy (for per-renderer instances); its version starts afresh.
    Material(const Material& other);
    Material& operator=(const Material& other);

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& shader() const { return shader_; }
    // The properties stay; the front-end picks how the new shader reads them.
    void setShader(std::string shader);

    // ---- properties by name; reading an unset name gives the fallback ----
    void setFloat(std::string_view name, float v);
    void setInt(std::string_view name, int v) { setFloat(name, static_cast<float>(v)); }
    void setVector(std::string_view name, const Vec4& v);
    void setColor(std::string_view name, const Color& c);
    void setTexture(std::string_view name, std::shared_ptr<Texture> t);
    float getFloat(std::string_view name, float fallback = 0.f) const;
    Vec4 getVector(std::string_view name, const Vec4& fallback = Vec4(0.f)) const;
    Color getColor(std::string_view name, const Color& fallback = Color::clear()) const;
    std::shared_ptr<Texture> getTexture(std::string_view name) const;
    bool hasProperty(std::string_view name) const;

    // ---- the main colour and texture ("_Color", "_MainTex", "_MainTex_ST") ----
    Color color() const { return getColor(prop::kColor, Color::white()); }
    void setColor(const Color& c) { setColor(prop::kColor, c); }
    std::shared_ptr<Texture> mainTexture() const { return getTexture(prop::kMainTex); }
    void setMainTexture(std::shared_ptr<Texture> t) { setTexture(prop::kMainTex, std::move(t)); }
    Vec2 mainTextureOffset() const;
    void setMainTextureOffset(const Vec2& offset);
    Vec2 mainTextureScale() const;
    void setMainTextureScale(const Vec2& scale);

    // ---- shader keywords ----
    void enableKeyword(std::string_view keyword);
    void disableKeyword(std::string_view keyword);
    bool isKeywordEnabled(std::string_view keyword) const;
    const std::set<std::string, std::less<>>& keywords() const { return keywords_; }

    const PropertyTable& properties() const { return props_; }

    // Grows with every change, so the front-end re-uploads only what changed.
    uint64_t version() const { return version_; }

private:
    void touch() { ++version_; }

    std::string name_;
    std::string shader_;
    PropertyTable props_;
    std::set<std::string, std::less<>> keywords_;
    uint64_t version_ = 1;
};

// Per-renderer overrides: values set here win over the renderer's material for that one
// renderer, and the material itself is not touched.
class MaterialPropertyBlock {
public:
    void setFloat(std::string_view name, float v) { props_.setFloat(name, v); }
    void setVector(std::string_view name, const Vec4& v) { props_.setVector(name, v); }
    void setColor(std::string_view name, const Color& c) { props_.setColor(name, c); }
    void setTexture(std::string_view name, std::shared_ptr<Texture> t) {
        props_.setTexture(name, std::move(t));
    }
    float getFloat(std::string_view name, float fallback = 0.f) const;
    Vec4 getVector(std::string_view name, const Vec4& fallback = Vec4(0.f)) const;
    Color getColor(std::string_view name, const Color& fallback = Color::clear()) const;
    std::shared_ptr<Texture> getTexture(std::string_view name) const;

    bool isEmpty() const { return props_.empty(); }
    void clear() { props_.clear(); }
    const PropertyTable& properties() const { return props_; }

private:
    PropertyTable props_;
};

}  // namespace hw
