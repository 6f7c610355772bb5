/*
 * Builds materials and textures from JSON and hands them out by name from two maps of shared
 * pointers. loadFile reads the bytes and passes them to loadText, which parses them and sends the
 * entries of each section to readTexture or readMaterial. Those two return false with a reason,
 * and loadText logs it and counts the entry as skipped. Lookups fill the same maps: resolve stores
 * a placeholder for an unknown material, and resolveTexture and textureFromText store the image
 * files they open, so a repeated request gets the same object.
 */
#include "platform/render/MaterialLibrary.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "platform/core/Log.h"

namespace hw {

namespace {

// Field readers: true on success; on failure `error` says what was wrong with `key`.
bool readColor(const Json& j, Color& out, const std::string& key, std::string& error) {
    DecodeContext ctx;
    // The decoder leaves its reason in ctx.error; the key is put in front here because the decoder
    // is not told which field it is reading.
    if (valueTypeOf<Color>().decode(j, &out, ctx)) return true;
    error = "\"" + key + "\": " + ctx.error;
    return false;
}

bool readVec2(const Json& j, Vec2& out, const std::string& key, std::string& error) {
    DecodeContext ctx;
    if (valueTypeOf<Vec2>().decode(j, &out, ctx)) return true;
    error = "\"" + key + "\": " + ctx.error;
    return false;
}

bool readVec4(const Json& j, Vec4& out, const std::string& key, std::string& error) {
    DecodeContext ctx;
    float f[4];
    // The size test comes first, so a list of three or five numbers fails before decodeFloats
    // runs. Decoding goes to a local array, which leaves `out` untouched on failure.
    if (j.is_array() && j.size() == 4 && detail::decodeFloats(j, f, 4, ctx, "[x, y, z, w]")) {
        out = {f[0], f[1], f[2], f[3]};
        return true;
    }
    error = "\"" + key + "\": expected [x, y, z, w], got " + detail::describeJson(j);
    return false;
}

bool readText(const Json& j, std::string& out, const std::string& key, std::string& error) {
    if (j.is_string()) {
        out = j.get<std::string>();
        return true;
    }
    error = "\"" + key + "\": expected a text, got " + detail::describeJson(j);
    return false;
}

// Checks the type only. Callers run it before looping over the items, and check each value
// themselves.
bool readObject(const Json& j, const std::string& key, std::string& error) {
    if (j.is_object()) return true;
    error = "\"" + key + "\": expected an object of name: value, got " + detail::describeJson(j);
    return false;
}

// A slash or a dot anywhere is enough: "textures/a.png" and "a.png" count as paths, "Checker" does
// not, and a name such as "Paint.v2" does. A backslash alone does not count.
bool looksLikePath(std::string_view s) {
    return s.find('/') != std::string_view::npos || s.find('.') != std::string_view::npos;
}

}  // namespace

// Without an asset folder the library starts empty. A missing default file is passed over
// silently, which is why existence is tested here: loadFile would log an error for it.
MaterialLibrary::MaterialLibrary(Engine& engine) : engine_(engine) {
    if (engine.config().assetDir.empty()) return;
    const std::filesystem::path file = engine.assetPath(kDefaultFile);
    // With an error code, exists() reports a file system failure as false instead of throwing out
    // of the constructor.
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) loadFile(file);
}

// ---- materials ----

std::shared_ptr<Material> MaterialLibrary::find(std::string_view name) const {
    // The map's std::less<> comparator accepts a string_view, so a lookup builds no temporary
    // std::string.
    auto it = materials_.find(name);
    return it == materials_.end() ? nullptr : it->second;
}

std::shared_ptr<Material> MaterialLibrary::resolve(std::string_view name) {
    if (auto m = find(name)) return m;
    Log::warning("material '{}' is not in the material library; using a plain white one", name);
    auto m = std::make_shared<Material>(std::string(name));
    // Storing the placeholder is what limits the warning to one per name, since the next call
    // finds it. If a file defines the name later, readMaterial writes into this same object, so
    // renderers already holding it pick up the real settings.
    materials_.emplace(std::string(name), m);
    return m;
}

std::shared_ptr<Material> MaterialLibrary::create(std::string name, std::string shader) {
    if (materials_.contains(name))
        throw std::logic_error("material '" + name +
                               "' already exists in the library; did you mean find() or resolve()?");
    // The name is copied here and moved only on the next line; swapping the two steps would give
    // the material an emptied name.
    auto m = std::make_shared<Material>(name, std::move(shader));
    materials_.emplace(std::move(name), m);
    return m;
}

// Swaps the pointer in the map. Whoever already holds the earlier material of that name keeps that
// object, unlike a redefinition in a library file, which updates it in place.
void MaterialLibrary::add(std::shared_ptr<Material> material) {
    if (!material) throw std::logic_error("MaterialLibrary::add(null): nothing to add");
    // std::move is only a cast here: the pointer is emptied inside the assignment, after name()
    // has supplied the key.
    materials_[material->name()] = std::move(material);
}

std::vector<std::string> MaterialLibrary::materialNames() const {
    std::vector<std::string> out;
    // std::map iterates in key order, so the names come out sorted.
    for (const auto& [n, m] : materials_) out.push_back(n);
    return out;
}

// ---- textures ----

std::shared_ptr<Texture> MaterialLibrary::findTexture(std::string_view name) const {
    auto it = textures_.find(name);
    return it == textures_.end() ? nullptr : it->second;
}

// The library is asked first, so a registered texture wins over an image file even when its name
// looks like a path.
std::shared_ptr<Texture> MaterialLibrary::resolveTexture(std::string_view name) {
    if (auto t = findTexture(name)) return t;
    if (looksLikePath(name)) {
        auto t = Texture::fromFile(std::string(name), engine_.assetPath(std::string(name)));
        textures_.emplace(std::string(name), t);
        return t;
    }
    // emplace reports true only on the first insertion, which gives one warning per name. The miss
    // is not stored in textures_, so a texture added later under this name is still found.
    if (reportedTextures_.emplace(name).second)
        Log::warning("texture '{}' is not in the material library and is not an image path", name);
    return nullptr;
}

void MaterialLibrary::addTexture(std::shared_ptr<Texture> texture) {
    if (!texture) throw std::logic_error("MaterialLibrary::addTexture(null): nothing to add");
    // As in add(), the map gets a new pointer and earlier holders keep the old texture.
    textures_[texture->name()] = std::move(texture);
}

std::shared_ptr<Texture> MaterialLibrary::textureFromText(const std::string& value, const Source& src) {
    if (auto t = findTexture(value)) return t;
    if (!looksLikePath(value)) return nullptr;
    auto t = Texture::fromFile(value, src.baseDir / value);
    // Registered under the text as written, not the joined path. The texture stays in the library
    // even if the material entry that named it is rejected afterwards.
    textures_.emplace(value, t);
    return t;
}

// ---- files ----

MaterialLibrary::LoadResult MaterialLibrary::loadFile(const std::filesystem::path& file) {
    const std::filesystem::path path = engine_.assetPath(file);
    // Binary mode hands the parser the bytes unchanged, with no newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Log::error("material library '{}': cannot read the file", path.string());
        return {.readable = false};
    }
    std::ostringstream text;
    text << in.rdbuf();
    // The file's own folder becomes the base for the relative image paths in it.
    return loadText(text.str(), path.string(), path.parent_path());
}

MaterialLibrary::LoadResult MaterialLibrary::loadText(const std::string& jsonText, const std::string& label,
                                                      const std::filesystem::path& baseDir) {
    LoadResult result;
    // The last argument turns exceptions off: malformed text yields a discarded value, which the
    // next line tests.
    const Json doc = Json::parse(jsonText, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        Log::error("material library '{}': not a JSON object; nothing loaded", label);
        result.readable = false;
        return result;
    }
    // Text loaded without a base folder resolves its images against the asset folder.
    const Source src{label, baseDir.empty() ? engine_.config().assetDir : baseDir};
    // An unknown key at this level only warns. Inside an entry it is an error that rejects the
    // entry.
    for (const auto& [key, v] : doc.items())
        if (key != "textures" && key != "materials")
            Log::warning("material library '{}': unknown key '{}' ignored", label, key);

    // Textures first: materials of the same file name them.
    for (const char* section : {"textures", "materials"}) {
        // Both sections are optional. The test must precede doc[section], because operator[] on a
        // const document requires the key to exist.
        if (!doc.contains(section)) continue;
        const Json& entries = doc[section];
        const bool isTextures = std::string_view(section) == "textures";
        if (!entries.is_object()) {
            Log::error("material library '{}': \"{}\" must be an object of name: entry; section skipped",
                       label, section);
            continue;
        }
        for (const auto& [name, entry] : entries.items()) {
            std::string error;
            // Failures stay within one entry: with three textures of which one is bad, the result
            // is textures = 2, skipped = 1 and readable still true. A whole section of the wrong
            // type is logged above but not added to skipped.
            const bool ok =
                isTextures ? readTexture(name, entry, src, error) : readMaterial(name, entry, src, error);
            if (ok) {
                ++(isTextures ? result.textures : result.materials);
            } else {
                ++result.skipped;
                Log::error("material library '{}': {} '{}': {}; entry skipped", label,
                           isTextures ? "texture" : "material", name, error);
            }
        }
    }
    return result;
}

// Reads the keys into locals, then builds the texture, then registers it, so an entry rejected on
// the way leaves the library as it was. Keys that do not suit the chosen source, such as "cells"
// with "solid", are still checked but have no effect.
bool MaterialLibrary::readTexture(const std::string& name, const Json& j, const Source& src,
                                  std::string& error) {
    if (!j.is_object()) {
        error = "expected an object, got " + detail::describeJson(j);
        return false;
    }
    std::string file, generate, wrap = "repeat", filter = "bilinear";
    Color color = Color::white();
    std::vector<Color> colors;
    // -1 means no "size" was given, which lets each generator below pick its own default.
    int width = -1, height = -1, cells = 8;
    for (const auto& [key, v] : j.items()) {
        if (key == "file") {
            if (!readText(v, file, key, error)) return false;
        } else if (key == "generate") {
            if (!readText(v, generate, key, error)) return false;
        } else if (key == "color") {
            if (!readColor(v, color, key, error)) return false;
        } else if (key == "colors") {
            if (!v.is_array() || v.size() != 2) {
                error = "\"colors\": expected two colours, got " + detail::describeJson(v);
                return false;
            }
            colors.resize(2);
            for (size_t i = 0; i < 2; ++i)
                if (!readColor(v[i], colors[i], "colors", error)) return false;
        } else if (key == "size") {
            Vec2 s;
            if (!readVec2(v, s, key, error)) return false;
            // The range is tested on the floats, before the casts. These drop the fraction, so
            // 64.9 becomes 64, and the lower bound of 1 keeps a side from becoming 0.
            if (s.x < 1 || s.y < 1 || s.x > 8192 || s.y > 8192) {
                error = "\"size\": each side must be 1 to 8192 pixels, got " + detail::describeJson(v);
                return false;
            }
            width = static_cast<int>(s.x);
            height = static_cast<int>(s.y);
        } else if (key == "cells") {
            // The type test guards get<int>(), which throws on a text. A value written as 8.0 is a
            // float to the parser and is refused.
            if (!v.is_number_integer() || v.get<int>() < 1) {
                error = "\"cells\": expected a whole number of at least 1, got " + detail::describeJson(v);
                return false;
            }
            cells = v.get<int>();
        } else if (key == "wrap") {
            if (!readText(v, wrap, key, error)) return false;
            if (wrap != "repeat" && wrap != "clamp") {
                error = "\"wrap\": expected \"repeat\" or \"clamp\", got \"" + wrap + "\"";
                return false;
            }
        } else if (key == "filter") {
            if (!readText(v, filter, key, error)) return false;
            if (filter != "point" && filter != "bilinear") {
                error = "\"filter\": expected \"point\" or \"bilinear\", got \"" + filter + "\"";
                return false;
            }
        } else {
            error = "unknown key '" + key + "'";
            return false;
        }
    }
    // Equal flags mean both sources are missing or both are given. An empty text counts as
    // missing: "file": "a.png" with "generate": "" compares false with true and passes.
    if (file.empty() == generate.empty()) {
        error = "needs exactly one of \"file\" or \"generate\"";
        return false;
    }
    std::shared_ptr<Texture> t;
    if (!file.empty()) {
        t = Texture::fromFile(name, src.baseDir / file);
    } else {
        // Testing the width is enough, because "size" sets both sides together.
        const bool sized = width > 0;
        if (generate == "solid") {
            t = Texture::solid(name, color, sized ? width : 4, sized ? height : 4);
        } else if (generate == "checker" || generate == "gradient") {
            // Empty means the key was absent; otherwise the list holds exactly two colours, so
            // both indexes below are valid.
            if (colors.empty()) colors = {Color::white(), Color::black()};
            t = generate == "checker" ? Texture::checker(name, colors[0], colors[1], sized ? width : 64,
                                                         sized ? height : 64, cells)
                                      : Texture::verticalGradient(name, colors[0], colors[1],
                                                                  sized ? width : 4, sized ? height : 64);
        } else {
            error = "\"generate\": expected \"solid\", \"checker\" or \"gradient\", got \"" + generate + "\"";
            return false;
        }
    }
    // Both texts were checked while reading, so whatever is not "clamp" or "point" here is the
    // other permitted value.
    t->wrap = wrap == "clamp" ? TextureWrap::Clamp : TextureWrap::Repeat;
    t->filter = filter == "point" ? TextureFilter::Point : TextureFilter::Bilinear;
    // Assigning into the registered object keeps its pointer, so materials that already refer to
    // this texture see the new content.
    if (auto existing = findTexture(name))
        existing->assign(*t);
    else
        textures_.emplace(name, t);
    return true;
}

bool MaterialLibrary::readMaterial(const std::string& name, const Json& j, const Source& src,
                                   std::string& error) {
    if (!j.is_object()) {
        error = "expected an object, got " + detail::describeJson(j);
        return false;
    }
    // Built aside and committed only when the whole entry reads, so a bad entry changes nothing.
    Material m(name);
    // Shared by "mainTexture" and "textures". A JSON null is a valid value meaning no texture, so
    // success is the return value and not whether `out` is set.
    auto texture = [&](const Json& v, const std::string& key, std::shared_ptr<Texture>& out) {
        if (v.is_null()) {
            out = nullptr;
            return true;
        }
        std::string text;
        if (!readText(v, text, key, error)) return false;
        out = textureFromText(text, src);
        if (!out)
            error =
                "\"" + key + "\": unknown texture '" + text + "' (not in \"textures\" and not an image path)";
        return out != nullptr;
    };
    for (const auto& [key, v] : j.items()) {
        if (key == "shader") {
            std::string shader;
            if (!readText(v, shader, key, error)) return false;
            m.setShader(shader);
        } else if (key == "color") {
            Color c;
            if (!readColor(v, c, key, error)) return false;
            m.setColor(c);
        } else if (key == "mainTexture") {
            std::shared_ptr<Texture> t;
            if (!texture(v, key, t)) return false;
            m.setMainTexture(t);
        } else if (key == "mainTextureOffset" || key == "mainTextureScale") {
            Vec2 x;
            if (!readVec2(v, x, key, error)) return false;
            // Both keys hold a pair of numbers and share the reader; only the setter differs.
            key == "mainTextureOffset" ? m.setMainTextureOffset(x) : m.setMainTextureScale(x);
        } else if (key == "floats") {
            if (!readObject(v, key, error)) return false;
            for (const auto& [pn, pv] : v.items()) {
                if (!pv.is_number()) {
                    error = "\"floats\": '" + pn + "': expected a number, got " + detail::describeJson(pv);
                    return false;
                }
                m.setFloat(pn, pv.get<float>());
            }
        } else if (key == "colors") {
            if (!readObject(v, key, error)) return false;
            for (const auto& [pn, pv] : v.items()) {
                Color c;
                // The reader wraps the key in quotes, so this fragment supplies the inner ones:
                // for _EmissionColor the message begins "colors": "_EmissionColor": and names both
                // levels. The vectors and textures below do the same.
                if (!readColor(pv, c, "colors\": \"" + pn, error)) return false;
                m.setColor(pn, c);
            }
        } else if (key == "vectors") {
            if (!readObject(v, key, error)) return false;
            for (const auto& [pn, pv] : v.items()) {
                Vec4 x;
                if (!readVec4(pv, x, "vectors\": \"" + pn, error)) return false;
                m.setVector(pn, x);
            }
        } else if (key == "textures") {
            if (!readObject(v, key, error)) return false;
            for (const auto& [pn, pv] : v.items()) {
                std::shared_ptr<Texture> t;
                if (!texture(pv, "textures\": \"" + pn, t)) return false;
                m.setTexture(pn, t);
            }
        } else if (key == "keywords") {
            if (!v.is_array()) {
                error = "\"keywords\": expected a list of texts, got " + detail::describeJson(v);
                return false;
            }
            for (const auto& kw : v) {
                if (!kw.is_string()) {
                    error = "\"keywords\": expected texts, got " + detail::describeJson(kw);
                    return false;
                }
                m.enableKeyword(kw.get<std::string>());
            }
        } else {
            error = "unknown key '" + key + "'";
            return false;
        }
    }
    // `m` began as a fresh material, so a redefinition replaces the earlier settings instead of
    // merging with them: a float set by the first file and absent from the second is gone.
    // Assigning through the pointer keeps existing references valid.
    if (auto existing = find(name))
        *existing = m;
    else
        materials_.emplace(name, std::make_shared<Material>(m));
    return true;
}

}  // namespace hw
