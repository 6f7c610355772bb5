/*
 * Stores named shader values and tells the renderer when they change. PropertyTable holds the
 * values in three maps, and both Material and MaterialPropertyBlock read and write through it.
 * Material adds a shader name, keywords and a version that its property, shader and keyword
 * setters raise through touch(). A property block keeps no version. Lookups return an optional in
 * the table and turn into a fallback value in the two classes above it.
 */
#include "platform/render/Material.h"

namespace hw {

// ---- PropertyTable ----

void PropertyTable::setFloat(std::string_view name, float v) {
    // The map's transparent comparison finds the name without building a string; one is allocated
    // only for a new name.
    if (auto it = floats_.find(name); it != floats_.end())
        it->second = v;
    else
        floats_.emplace(std::string(name), v);
}

void PropertyTable::setVector(std::string_view name, const Vec4& v) {
    if (auto it = vectors_.find(name); it != vectors_.end())
        it->second = v;
    else
        vectors_.emplace(std::string(name), v);
}

void PropertyTable::setTexture(std::string_view name, std::shared_ptr<Texture> t) {
    // A null pointer is stored like any other value, so the name remains in the map.
    if (auto it = textures_.find(name); it != textures_.end())
        it->second = std::move(t);
    else
        textures_.emplace(std::string(name), std::move(t));
}

std::optional<float> PropertyTable::findFloat(std::string_view name) const {
    if (auto it = floats_.find(name); it != floats_.end()) return it->second;
    return std::nullopt;
}

std::optional<Vec4> PropertyTable::findVector(std::string_view name) const {
    if (auto it = vectors_.find(name); it != vectors_.end()) return it->second;
    return std::nullopt;
}

// Reads the vector table, so a value set as a vector can be read as a colour.
std::optional<Color> PropertyTable::findColor(std::string_view name) const {
    if (auto v = findVector(name)) return toColor(*v);
    return std::nullopt;
}

std::optional<std::shared_ptr<Texture>> PropertyTable::findTexture(std::string_view name) const {
    if (auto it = textures_.find(name); it != textures_.end()) return it->second;
    return std::nullopt;
}

void PropertyTable::clear() {
    floats_.clear();
    vectors_.clear();
    textures_.clear();
}

// ---- Material ----

Material::Material(std::string name, std::string shader)
    : name_(std::move(name)), shader_(std::move(shader)) {}

// version_ is left out on purpose of the list, so it takes its initial value of 1.
Material::Material(const Material& other)
    : name_(other.name_), shader_(other.shader_), props_(other.props_), keywords_(other.keywords_) {}

// Raises this object's own version instead of copying the other's. If both stood at 3, a copied
// number would hide the change from whoever compares versions. Assigning a material to itself
// changes nothing.
Material& Material::operator=(const Material& other) {
    if (this != &other) {
        name_ = other.name_;
        shader_ = other.shader_;
        props_ = other.props_;
        keywords_ = other.keywords_;
        touch();
    }
    return *this;
}

void Material::setShader(std::string shader) {
    // Setting the same shader again does not raise the version.
    if (shader_ == shader) return;
    shader_ = std::move(shader);
    touch();
}

// The value is not compared with the old one, so setting an equal value still raises the version;
// the other property setters do the same.
void Material::setFloat(std::string_view name, float v) {
    props_.setFloat(name, v);
    touch();
}

void Material::setVector(std::string_view name, const Vec4& v) {
    props_.setVector(name, v);
    touch();
}

void Material::setColor(std::string_view name, const Color& c) {
    props_.setColor(name, c);
    touch();
}

void Material::setTexture(std::string_view name, std::shared_ptr<Texture> t) {
    props_.setTexture(name, std::move(t));
    touch();
}

float Material::getFloat(std::string_view name, float fallback) const {
    return props_.findFloat(name).value_or(fallback);
}

Vec4 Material::getVector(std::string_view name, const Vec4& fallback) const {
    return props_.findVector(name).value_or(fallback);
}

Color Material::getColor(std::string_view name, const Color& fallback) const {
    return props_.findColor(name).value_or(fallback);
}

// Gives null both for a name never set and for one set to no texture; hasProperty() tells them
// apart.
std::shared_ptr<Texture> Material::getTexture(std::string_view name) const {
    return props_.findTexture(name).value_or(nullptr);
}

// Tests whether the name is stored, not its value: 0 counts, and so does a texture slot set to
// null.
bool Material::hasProperty(std::string_view name) const {
    return props_.findFloat(name) || props_.findVector(name) || props_.findTexture(name);
}

namespace {
// Scale 1 and offset 0, used while the material has no such property.
constexpr Vec4 kIdentityST{1.f, 1.f, 0.f, 0.f};
}

Vec2 Material::mainTextureOffset() const {
    const Vec4 st = getVector(prop::kMainTexST, kIdentityST);
    return {st.z, st.w};
}

// Offset and scale share one vector, so the scale is read and written back. On a material without
// the property, an offset of (0.5, 0) stores (1, 1, 0.5, 0).
void Material::setMainTextureOffset(const Vec2& offset) {
    const Vec4 st = getVector(prop::kMainTexST, kIdentityST);
    setVector(prop::kMainTexST, {st.x, st.y, offset.x, offset.y});
}

Vec2 Material::mainTextureScale() const {
    const Vec4 st = getVector(prop::kMainTexST, kIdentityST);
    return {st.x, st.y};
}

// The mirror case: the offset in z and w is carried over.
void Material::setMainTextureScale(const Vec2& scale) {
    const Vec4 st = getVector(prop::kMainTexST, kIdentityST);
    setVector(prop::kMainTexST, {scale.x, scale.y, st.z, st.w});
}

void Material::enableKeyword(std::string_view keyword) {
    // emplace reports whether the keyword was new, so enabling it twice raises the version once.
    if (keywords_.emplace(keyword).second) touch();
}

void Material::disableKeyword(std::string_view keyword) {
    // Disabling a keyword that is not set leaves the version alone.
    if (auto it = keywords_.find(keyword); it != keywords_.end()) {
        keywords_.erase(it);
        touch();
    }
}

bool Material::isKeywordEnabled(std::string_view keyword) const { return keywords_.contains(keyword); }

// ---- MaterialPropertyBlock ----

float MaterialPropertyBlock::getFloat(std::string_view name, float fallback) const {
    // Looks only at the overrides: the fallback means that this block does not set the name,
    // whatever the material holds.
    return props_.findFloat(name).value_or(fallback);
}

Vec4 MaterialPropertyBlock::getVector(std::string_view name, const Vec4& fallback) const {
    return props_.findVector(name).value_or(fallback);
}

Color MaterialPropertyBlock::getColor(std::string_view name, const Color& fallback) const {
    return props_.findColor(name).value_or(fallback);
}

std::shared_ptr<Texture> MaterialPropertyBlock::getTexture(std::string_view name) const {
    // Null does not tell an override to no texture from no override at all; findTexture() on
    // properties() does.
    return props_.findTexture(name).value_or(nullptr);
}

}  // namespace hw
