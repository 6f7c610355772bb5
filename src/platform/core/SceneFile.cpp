#include "platform/core/SceneFile.h"

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <mutex>

#include "platform/core/Engine.h"
#include "platform/core/JsonTree.h"
#include "platform/core/Log.h"
#include "platform/core/Reflection.h"

namespace hw {

namespace fs = std::filesystem;

namespace {

std::string lineAndColumn(const std::string& text, size_t byte) {
    size_t line = 1, col = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            col = 1;
        } else {
            ++col;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(col);
}

bool parseJson(const std::string& text, const std::string& label, nlohmann::json& out, std::string& error) {
    try {
        out = nlohmann::json::parse(text);
        return true;
    } catch (const nlohmann::json::parse_error& e) {
        std::string what = e.what();
        if (auto pos = what.find("syntax error"); pos != std::string::npos) what = what.substr(pos);
        error = label + ": syntax error at " + lineAndColumn(text, e.byte ? e.byte - 1 : 0) + ": " + what;
        return false;
    } catch (const nlohmann::json::exception& e) {  // a number too large for a double
        std::string what = e.what();
        if (auto pos = what.find("] "); pos != std::string::npos) what = what.substr(pos + 2);
        error = label + ": " + what;
        return false;
    }
}

// The parser copes with any depth, but copying, printing and freeing a value recurse, so a
// text nested far deeper than any scene needs is refused before it is parsed. The finer
// limits, which name the object, are checked on the parsed document.
constexpr int kMaxTextNesting = 4 * kSceneMaxNesting;
// Includes can multiply: a file that includes another twice, which includes a third twice...
constexpr size_t kMaxObjects = size_t(1) << 16;

bool checkTextNesting(const std::string& text, const std::string& label, std::string& error) {
    int depth = 0;
    bool inString = false, escaped = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > kMaxTextNesting) {
                error = label + ": nested deeper than " + std::to_string(kMaxTextNesting) + " levels at " +
                        lineAndColumn(text, i);
                return false;
            }
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

// Depth of a value, counted no further than `limit` + 1, so that it costs little on any value.
int nestingOf(const JsonNode& j, int limit) {
    if (!j.isStructured()) return 0;
    if (limit <= 0) return 1;
    int deepest = 0;
    for (const JsonNode& v : j.elements()) {
        deepest = std::max(deepest, nestingOf(v, limit - 1));
        if (deepest >= limit) break;
    }
    for (const JsonMember& m : j.members()) {
        if (deepest >= limit) break;
        deepest = std::max(deepest, nestingOf(m.value, limit - 1));
    }
    return deepest + 1;
}

// Object paths in messages stay short at any depth.
std::string shortPath(const std::string& path) {
    constexpr size_t kKeep = 48;
    if (path.size() <= 2 * kKeep + 5) return path;
    return path.substr(0, kKeep) + "/.../" + path.substr(path.size() - kKeep);
}

std::string at(const std::string& label, const std::string& path) {
    return label + ": object '" + shortPath(path) + "'";
}

// Only regular files of a bounded size: a folder, a device like /dev/zero or a FIFO would
// fail late, grow without end or block for ever. `why` says which, for the caller's message.
bool readFile(const fs::path& file, std::string& text, std::string& why, SceneSource* source = nullptr) {
    std::error_code ec;
    const fs::file_status st = fs::status(file, ec);
    if (ec || !fs::exists(st)) {
        why = "no such file";
        return false;
    }
    if (fs::is_directory(st)) {
        why = "it is a folder";
        return false;
    }
    if (!fs::is_regular_file(st)) {
        why = "not a regular file";
        return false;
    }
    const std::uintmax_t size = fs::file_size(file, ec);
    if (ec || size > kSceneMaxFileBytes) {
        why = ec ? ec.message() : "larger than " + std::to_string(kSceneMaxFileBytes >> 20) + " MiB";
        return false;
    }
    // Taken before the text, so that a write during the read shows as a change later.
    if (source) {
        source->file = file;
        source->size = size;
        source->written = fs::last_write_time(file, ec);
        if (ec) source->written = fs::file_time_type::max();
    }
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        why = "cannot open it";
        return false;
    }
    // Read no more than the limit, even if the file grew since it was measured.
    text.resize(size_t(size) + 1);
    in.read(text.data(), std::streamsize(text.size()));
    const size_t got = size_t(in.gcount());
    if (got > kSceneMaxFileBytes) {
        why = "larger than " + std::to_string(kSceneMaxFileBytes >> 20) + " MiB";
        return false;
    }
    if (in.bad()) {
        why = "read error";
        return false;
    }
    text.resize(got);
    return true;
}

// Most texts are read by the tree's own reader in one pass; the rare one it turns down (an
// error, a byte-order mark, a number beyond a double, a text nested too deep) goes through
// nlohmann's parser, which words the error or gives the value. The reader takes no text
// nested deeper than the check below allows, so the check need only run before nlohmann's.
bool readDocument(const std::string& text, const std::string& label, JsonTree& out, std::string& error) {
    if (out.parse(text, kMaxTextNesting)) return true;
    if (!checkTextNesting(text, label, error)) return false;
    nlohmann::json j;
    if (!parseJson(text, label, j, error)) return false;
    out = JsonTree::fromJson(j);
    return true;
}

std::string textOf(const JsonNode* j) { return j && j->isString() ? std::string(j->text()) : std::string(); }

// An include marked "inline" puts the file's one root object in the entry's place instead of
// under an object of its own, so a part can be a root of the scene (a service object that
// survives scene loads). The entry may set where it stands and whether it is active; the
// name stays the file's, since the file's own references start with it.
bool inlineInclude(const JsonNode& o, std::vector<ParsedObject>& inner, const fs::path& file,
                   const std::string& label, const std::string& path, std::vector<ParsedObject>& out,
                   std::string& error) {
    const JsonNode* flag = o.find("inline");
    if (!flag->isBoolean() || !flag->boolean()) {
        error = at(label, path) + ": \"inline\" can only be true";
        return false;
    }
    if (inner.size() != 1) {
        error = at(label, path) + ": an inline include needs a file with exactly one object, '" +
                file.string() + "' has " + std::to_string(inner.size());
        return false;
    }
    for (const JsonMember& m : o.members())
        if (m.key != "include" && m.key != "inline" && m.key != "position" && m.key != "rotation" &&
            m.key != "scale" && m.key != "active") {
            error = at(label, path) +
                    ": an inline include takes only position, rotation, scale and "
                    "active, not '" +
                    std::string(m.key) + "'";
            return false;
        }
    ParsedObject root = std::move(inner[0]);
    root.placements.push_back(&o);
    root.file = file.string();
    root.inlined = true;
    out.push_back(std::move(root));
    return true;
}

struct Expansion {
    std::vector<fs::path> stack;                               // files being expanded, outermost first
    std::map<fs::path, std::shared_ptr<const JsonTree>> docs;  // each included file is read once
    std::vector<SceneSource> sources;                          // the included files, as read
    size_t objects = 0;
    std::string error;
};

// Reads a list of objects into `out`, putting each include's objects under an object of its
// own (or, inline, in its place). `depth` is the level of the objects in `objects` (1: roots
// of the scene).
bool expandIncludes(const JsonNode& objects, const fs::path& baseDir, const std::string& label, Expansion& x,
                    const std::string& parentPath, int depth, std::vector<ParsedObject>& out) {
    std::string& error = x.error;
    if (!objects.isArray()) {
        error = parentPath.empty() ? label + ": \"objects\" must be a list"
                                   : at(label, parentPath) + ": \"children\" must be a list";
        return false;
    }
    if (objects.size() > 0 && depth > kSceneMaxNesting) {
        error = at(label, parentPath) + ": objects nest deeper than " + std::to_string(kSceneMaxNesting) +
                " levels";
        return false;
    }
    out.reserve(out.size() + objects.size());
    for (const JsonNode& o : objects.elements()) {
        if (!o.isObject()) {
            error = (parentPath.empty() ? label + ": scene" : at(label, parentPath)) +
                    ": every entry of a list of objects must be an object";
            return false;
        }
        if (++x.objects > kMaxObjects) {
            error = label + ": more than " + std::to_string(kMaxObjects) + " objects with includes expanded";
            return false;
        }
        const std::string name = textOf(o.find("name"));
        const std::string path = parentPath.empty() ? name : parentPath + "/" + name;
        for (const JsonMember& m : o.members())
            if (m.key.starts_with('$')) {
                error = at(label, path) + ": '" + std::string(m.key) +
                        "': keys starting with '$' are the loader's own";
                return false;
            }
        const JsonNode* children = o.find("children");
        if (const JsonNode* include = o.find("include")) {
            if (!include->isString() || include->text().empty()) {
                error = at(label, path) + ": \"include\" must be a file name";
                return false;
            }
            const std::string includeName(include->text());
            const fs::path file = (baseDir / includeName).lexically_normal();
            for (const auto& f : x.stack)
                if (f == file) {
                    error = at(label, path) + ": include of '" + file.string() + "' loops back to itself";
                    return false;
                }
            auto cached = x.docs.find(file);
            if (cached == x.docs.end()) {
                std::string text, why;
                SceneSource source;
                if (!readFile(file, text, why, &source)) {
                    error = at(label, path) + ": include '" + includeName + "' cannot be read (" + why + ")";
                    return false;
                }
                auto doc = std::make_shared<JsonTree>();
                if (!readDocument(text, file.string(), *doc, error)) return false;
                if (!doc->root().isObject() || !doc->root().find("objects")) {
                    error = file.string() + ": a scene file needs an \"objects\" list";
                    return false;
                }
                cached = x.docs.emplace(file, std::move(doc)).first;
                x.sources.push_back(std::move(source));
            }
            const bool inlined = o.find("inline") != nullptr;
            x.stack.push_back(file);
            std::vector<ParsedObject> inner;
            // An inlined file's root stands in the entry's place; otherwise under the entry.
            if (!expandIncludes(*cached->second->root().find("objects"), file.parent_path(), file.string(), x,
                                "", inlined ? depth : depth + 1, inner))
                return false;
            x.stack.pop_back();
            if (inlined) {
                if (!inlineInclude(o, inner, file, label, path, out, error)) return false;
                continue;
            }
            ParsedObject po;
            po.entry = &o;
            if (!o.find("name")) po.fileName = file.stem().string();
            if (children && !expandIncludes(*children, baseDir, label, x, path, depth + 1, po.children))
                return false;
            for (ParsedObject& c : inner) po.children.push_back(std::move(c));
            po.file = file.string();
            out.push_back(std::move(po));
        } else {
            ParsedObject po;
            po.entry = &o;
            if (children && !expandIncludes(*children, baseDir, label, x, path, depth + 1, po.children))
                return false;
            out.push_back(std::move(po));
        }
    }
    return true;
}

std::shared_ptr<ParsedScene> parseDocument(const std::string& text, const std::string& label,
                                           const fs::path& file, const fs::path& baseDir,
                                           std::string& error) {
    auto doc = std::make_shared<JsonTree>();
    if (!readDocument(text, label, *doc, error)) return nullptr;
    const JsonNode& root = doc->root();
    if (!root.isObject()) {
        error = label + ": a scene file is a JSON object with an \"objects\" list";
        return nullptr;
    }
    for (const JsonMember& m : root.members())
        if (m.key != "name" && m.key != "objects") {
            error = label + ": unknown key '" + std::string(m.key) +
                    "' (a scene file has \"name\" and \"objects\")";
            return nullptr;
        }
    const JsonNode* name = root.find("name");
    if (name && !name->isString()) {
        error = label + ": the scene's \"name\" must be a text";
        return nullptr;
    }
    auto scene = std::make_shared<ParsedScene>();
    scene->file = file;
    scene->name = name ? std::string(name->text()) : fs::path(label).stem().string();
    Expansion x;
    x.stack.push_back(file);
    if (const JsonNode* objects = root.find("objects");
        objects && !expandIncludes(*objects, baseDir, label, x, "", 1, scene->objects)) {
        error = std::move(x.error);
        return nullptr;
    }
    scene->documents.push_back(std::move(doc));
    for (auto& [path, included] : x.docs) scene->documents.push_back(std::move(included));
    scene->sources = std::move(x.sources);
    return scene;
}

}  // namespace

// Every check above returns an error, but a scene file is outside input: whatever slips past
// them still ends as a load error naming the file, never as an exception in the game.
std::shared_ptr<ParsedScene> parseSceneFile(const fs::path& file, std::string& error) {
    try {
        std::string text, why;
        SceneSource source;
        if (!readFile(file, text, why, &source)) {
            error = file.string() + ": cannot be read (" + why + ")";
            return nullptr;
        }
        auto scene = parseDocument(text, file.string(), file.lexically_normal(), file.parent_path(), error);
        if (scene) scene->sources.insert(scene->sources.begin(), std::move(source));
        return scene;
    } catch (const std::exception& e) {
        error = file.string() + ": cannot be loaded: " + e.what();
        return nullptr;
    }
}

namespace {

// A few scenes: the menus and the level scene of a game, without holding every sample a
// tool run went through.
constexpr size_t kKeptScenes = 4;
// File times step with the kernel's clock tick, so a write this close to the read could be
// followed by another in the same tick that leaves size and time as they were.
constexpr auto kSettled = std::chrono::seconds(2);

struct KeptScene {
    std::string key;
    std::shared_ptr<const ParsedScene> scene;
    uint64_t lastUse = 0;
};

struct SceneFileCache {
    std::mutex mutex;
    std::vector<KeptScene> kept;
    uint64_t uses = 0;
};

SceneFileCache& sceneFileCache() {
    static SceneFileCache cache;
    return cache;
}

bool unchangedOnDisk(const SceneSource& s) {
    std::error_code ec;
    if (!fs::is_regular_file(s.file, ec) || ec) return false;
    const std::uintmax_t size = fs::file_size(s.file, ec);
    if (ec || size != s.size) return false;
    const fs::file_time_type written = fs::last_write_time(s.file, ec);
    return !ec && written == s.written;
}

bool settled(const ParsedScene& scene) {
    const fs::file_time_type now = fs::file_time_type::clock::now();
    for (const SceneSource& s : scene.sources)
        if (s.written == fs::file_time_type::max() || s.written > now - kSettled) return false;
    return !scene.sources.empty();
}

}  // namespace

std::shared_ptr<const ParsedScene> loadSceneFile(const fs::path& file, std::string& error) {
    std::error_code ec;
    fs::path absolute = fs::absolute(file, ec);
    const std::string key = (ec ? file : absolute).lexically_normal().string();
    SceneFileCache& cache = sceneFileCache();
    std::shared_ptr<const ParsedScene> kept;
    {
        std::lock_guard lock(cache.mutex);
        for (KeptScene& k : cache.kept)
            if (k.key == key) {
                kept = k.scene;
                k.lastUse = ++cache.uses;
            }
    }
    if (kept && std::all_of(kept->sources.begin(), kept->sources.end(), unchangedOnDisk)) return kept;
    std::shared_ptr<const ParsedScene> fresh = parseSceneFile(file, error);
    std::lock_guard lock(cache.mutex);
    std::erase_if(cache.kept, [&](const KeptScene& k) { return k.key == key; });
    if (fresh && settled(*fresh)) {
        if (cache.kept.size() >= kKeptScenes)
            cache.kept.erase(std::min_element(
                cache.kept.begin(), cache.kept.end(),
                [](const KeptScene& a, const KeptScene& b) { return a.lastUse < b.lastUse; }));
        cache.kept.push_back({key, fresh, ++cache.uses});
    }
    return fresh;
}

void forgetLoadedSceneFiles() {
    SceneFileCache& cache = sceneFileCache();
    std::lock_guard lock(cache.mutex);
    cache.kept.clear();
}

size_t loadedSceneFileCount() {
    SceneFileCache& cache = sceneFileCache();
    std::lock_guard lock(cache.mutex);
    return cache.kept.size();
}

std::shared_ptr<ParsedScene> parseSceneText(const std::string& text, const std::string& fileLabel,
                                            const fs::path& baseDir, std::string& error) {
    try {
        return parseDocument(text, fileLabel, fileLabel, baseDir, error);
    } catch (const std::exception& e) {
        error = fileLabel + ": cannot be loaded: " + e.what();
        return nullptr;
    }
}

// ---------------------------------------------------------------------------------------

class SceneBuilder {
public:
    SceneBuilder(Engine& engine, std::string label) : engine_(engine), label_(std::move(label)) {}

    bool build(const ParsedScene& scene, GameObject* parent, std::string& error,
               std::vector<GameObject*>* rootsOut) {
        // Pass 1: objects and components, so that every reference has something to point at.
        for (const auto& o : scene.objects) {
            GameObject* root = createObject(o, nullptr, label_, nullptr);
            if (!root) {
                error = error_;
                return false;
            }
            roots_.push_back(root);
        }
        // Pass 2: field values and references.
        for (Pending& p : pending_) {
            if (!decodeFields(p)) {
                error = error_;
                return false;
            }
        }
        if (rootsOut) *rootsOut = roots_;
        engine_.adopt(std::move(staged_), roots_, parent);
        return true;
    }

private:
    struct Pending {
        Component* component;
        const JsonNode* fields;
        std::string file;
        GameObject* base;  // root of the file the component was written in; null: the scene
        GameObject* object;
    };

    class Resolver final : public ReferenceResolver {
    public:
        Resolver(const SceneBuilder& b, GameObject* base) : builder_(b), base_(base) {}
        GameObject* resolve(std::string_view path) override {
            if (path == ".") return base_;
            if (path.starts_with('/')) return builder_.findFromRoots(path.substr(1));
            if (!base_) return builder_.findFromRoots(path);
            return base_->findChild(path);
        }

    private:
        const SceneBuilder& builder_;
        GameObject* base_;
    };

    GameObject* findFromRoots(std::string_view path) const {
        const size_t slash = path.find('/');
        const std::string_view first = path.substr(0, slash);
        for (GameObject* r : roots_) {
            if (r->name() != first) continue;
            if (slash == std::string_view::npos) return r;
            if (GameObject* hit = r->findChild(path.substr(slash + 1))) return hit;
        }
        return nullptr;
    }

    bool fail(const std::string& file, const std::string& objectPath, const std::string& message) {
        error_ = at(file, objectPath) + ": " + message;
        return false;
    }

    // `path` gives the object's path for the message (made only when there is one).
    template <typename T, typename PathOf>
    bool readValue(const JsonNode& j, T& out, const std::string& file, const PathOf& path,
                   std::string_view key) {
        DecodeContext ctx;
        if (valueTypeOf<T>().decodeNode(j, &out, ctx)) return true;
        return fail(file, path(), "\"" + std::string(key) + "\": " + ctx.error);
    }

    // The object's keys in order; for an object an inline include put in place, with the
    // placement its include entries give.
    static void keysOf(const ParsedObject& po, std::vector<const JsonMember*>& out) {
        out.clear();
        for (const JsonMember& m : po.entry->members()) out.push_back(&m);
        for (const JsonNode* placement : po.placements)
            for (const JsonMember& m : placement->members()) {
                if (m.key != "position" && m.key != "rotation" && m.key != "scale" && m.key != "active")
                    continue;
                auto it =
                    std::lower_bound(out.begin(), out.end(), m.key,
                                     [](const JsonMember* a, std::string_view k) { return a->key < k; });
                if (it != out.end() && (*it)->key == m.key)
                    *it = &m;
                else
                    out.insert(it, &m);
            }
    }

    GameObject* createObject(const ParsedObject& po, GameObject* parent, const std::string& file,
                             GameObject* base) {
        const JsonNode& j = *po.entry;
        const JsonNode* nameNode = j.find("name");
        const std::string name = nameNode && nameNode->isString() ? std::string(nameNode->text())
                                 : !nameNode && po.fileName       ? *po.fileName
                                                                  : std::string("GameObject");
        // For messages only: most objects never need theirs, and making it walks up the tree.
        const auto path = [&] { return parent ? parent->path() + "/" + name : name; };
        if (nameNode && !nameNode->isString()) return fail(file, path(), "\"name\" must be a text"), nullptr;
        if (name.find('/') != std::string::npos)
            return fail(file, path(), "names cannot contain '/'"), nullptr;

        auto owned = std::make_unique<GameObject>(engine_, name);
        GameObject* o = owned.get();
        staged_.push_back(std::move(owned));
        if (parent) {
            parent->children_.push_back(o);
            o->parent_ = parent;
        }
        const std::string* myFile = &file;
        GameObject* myBase = base;
        if (!po.file.empty()) {
            myFile = &po.file;
            // An inlined file's references start at its root object's name, as they would from
            // the file's own top level.
            myBase = po.inlined ? parent : o;
        }
        std::vector<const JsonMember*>& keys = keyScratch_;
        keysOf(po, keys);
        for (const JsonMember* m : keys) {
            const std::string_view key = m->key;
            const JsonNode& v = m->value;
            // An include entry's "include" has been read; the other keys say where it stands.
            if (key == "name" || key == "children" || key == "components" || key == "include") continue;
            if (key == "tag") {
                if (!v.isString()) return fail(file, path(), "\"tag\" must be a text"), nullptr;
                o->tag_ = std::string(v.text());
            } else if (key == "layer") {
                if (!readValue(v, o->layer_, file, path, key)) return nullptr;
            } else if (key == "static") {
                if (!readValue(v, o->static_, file, path, key)) return nullptr;
            } else if (key == "active") {
                if (!readValue(v, o->activeSelf_, file, path, key)) return nullptr;
            } else if (key == "position") {
                if (!readValue(v, o->transform_.localPosition_, file, path, key)) return nullptr;
            } else if (key == "rotation") {
                if (!readValue(v, o->transform_.localRotation_, file, path, key)) return nullptr;
            } else if (key == "scale") {
                if (!readValue(v, o->transform_.localScale_, file, path, key)) return nullptr;
            } else {
                return fail(file, path(), "unknown key '" + std::string(key) + "'"), nullptr;
            }
        }
        if (const JsonNode* comps = j.find("components")) {
            if (!comps->isArray()) return fail(file, path(), "\"components\" must be a list"), nullptr;
            for (const JsonNode& cj : comps->elements()) {
                const JsonNode* typeNode = cj.find("type");
                if (!typeNode || !typeNode->isString())
                    return fail(file, path(), "each component needs a \"type\""), nullptr;
                const std::string typeName(typeNode->text());
                const ComponentType* type = TypeRegistry::instance().findComponent(typeName);
                if (!type) return fail(file, path(), "unknown component type '" + typeName + "'"), nullptr;
                if (!type->create)
                    return fail(file, path(),
                                "component type '" + typeName + "' cannot be created from a file"),
                           nullptr;
                for (const JsonMember& m : cj.members())
                    if (m.key != "type" && m.key != "enabled" && m.key != "fields")
                        return fail(file, path(),
                                    "component " + typeName + ": unknown key '" + std::string(m.key) + "'"),
                               nullptr;
                Component& c = o->attach(type->create(), *type);
                if (const JsonNode* enabled = cj.find("enabled")) {
                    if (!enabled->isBoolean())
                        return fail(file, path(),
                                    "component " + typeName + ": \"enabled\" must be true or false"),
                               nullptr;
                    c.enabledSelf_ = enabled->boolean();
                }
                if (const JsonNode* fields = cj.find("fields")) {
                    if (!fields->isObject())
                        return fail(file, path(), "component " + typeName + ": \"fields\" must be an object"),
                               nullptr;
                    pending_.push_back({&c, fields, *myFile, myBase, o});
                }
            }
        }
        for (const ParsedObject& child : po.children)
            if (!createObject(child, o, *myFile, myBase)) return nullptr;
        return o;
    }

    bool decodeFields(Pending& p) {
        const ComponentType& type = p.component->type();
        Resolver resolver(*this, p.base);
        for (const JsonMember& m : p.fields->members()) {
            const Field* f = type.findField(m.key);
            if (!f)
                return fail(p.file, p.object->path(),
                            "component " + type.name + ": unknown field '" + std::string(m.key) + "'");
            if (nestingOf(m.value, kSceneMaxNesting) > kSceneMaxNesting)
                return fail(p.file, p.object->path(),
                            "component " + type.name + ": field '" + std::string(m.key) +
                                "': nested deeper than " + std::to_string(kSceneMaxNesting) + " levels");
            DecodeContext ctx;
            ctx.resolver = &resolver;
            if (!f->type->decodeNode(m.value, type.fieldPtr(*p.component, *f), ctx))
                return fail(p.file, p.object->path(),
                            "component " + type.name + ": field '" + std::string(m.key) + "': " + ctx.error);
        }
        return true;
    }

    Engine& engine_;
    std::string label_;
    std::vector<std::unique_ptr<GameObject>> staged_;
    std::vector<GameObject*> roots_;
    std::vector<Pending> pending_;
    std::vector<const JsonMember*> keyScratch_;
    std::string error_;
};

bool buildScene(Engine& engine, const ParsedScene& scene, GameObject* parent, std::string& error,
                std::vector<GameObject*>* roots) {
    try {
        SceneBuilder builder(engine, scene.file.string());
        return builder.build(scene, parent, error, roots);
    } catch (const std::exception& e) {
        error = scene.file.string() + ": cannot be built: " + e.what();
        return false;
    }
}

bool loadSceneText(Engine& engine, const std::string& text, std::string& error, const fs::path& baseDir) {
    auto parsed = parseSceneText(text, "<text>", baseDir, error);
    if (!parsed) return false;
    return buildScene(engine, *parsed, nullptr, error);
}

}  // namespace hw
