/*
 * Builds a tree of volume groups from JSON and works out each group's gain from its own volume and
 * its ancestors'. The mixer owns the groups; parent links and exposed parameters are plain
 * pointers into that list, so they hold as long as the mixer does. Group pointers handed out
 * therefore share ownership of the whole mixer. Exposed parameters store no current value of their
 * own: they read and write the group's volume. The file also converts group references to and from
 * their "mixer:group" text.
 */
#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/core/Log.h"

namespace hw {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a plain char may hold.
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

}  // namespace

// Infinities are refused like NaN, keeping the old volume. Finite values are clamped: 30 becomes
// 20 and -200 becomes -80.
void AudioMixerGroup::setVolumeDb(float db) {
    if (!std::isfinite(db)) {
        Log::warning("AudioMixer: volume {} for group '{}' is not a number; kept {} dB", db, path_,
                     volumeDb_);
        return;
    }
    volumeDb_ = std::clamp(db, kSilentDb, kMaxDb);
}

float AudioMixerGroup::dbToGain(float db) {
    // The bottom of the range is true silence; the formula alone would give 0.0001 at -80 dB.
    if (db <= kSilentDb) return 0.f;
    // Amplitude scale: 20 dB is a factor of 10, 0 dB is 1 and -6 dB about 0.5.
    return std::pow(10.f, db / 20.f);
}

// Walks up to the root on each call, so a change to a parent is heard in its children at once. Two
// levels at -6 dB give about 0.25, and one silent ancestor makes the result 0. The walk ends
// because fromJson links a group just to earlier ones.
float AudioMixerGroup::gain() const {
    float g = 1.f;
    for (const AudioMixerGroup* x = this; x; x = x->parent_) g *= dbToGain(x->volumeDb_);
    return g;
}

AudioMixerGroupPtr AudioMixer::share(AudioMixerGroup* g) const {
    // shared_from_this() needs a mixer already held by a shared_ptr, as fromJson makes it. The
    // cast is there because this method is const while callers may change the group.
    if (!g) return nullptr;
    // Aliasing pointer: the group lives as long as anyone holds it, through the mixer.
    return AudioMixerGroupPtr(std::const_pointer_cast<AudioMixer>(shared_from_this()), g);
}

std::vector<AudioMixerGroupPtr> AudioMixer::groups() const {
    std::vector<AudioMixerGroupPtr> out;
    for (const auto& g : groups_) out.push_back(share(g.get()));
    return out;
}

// Matching on the path means that a group's name also finds its descendants: "music" matches
// "Master/Music" and "Master/Music/Loop".
std::vector<AudioMixerGroupPtr> AudioMixer::findMatchingGroups(std::string_view subPath) const {
    const std::string needle = lower(subPath);
    std::vector<AudioMixerGroupPtr> out;
    for (const auto& g : groups_)
        if (lower(g->path()).find(needle) != std::string::npos) out.push_back(share(g.get()));
    return out;
}

// Tries full paths in the whole list before any short name, so a root group "SFX" is found ahead
// of an earlier "Master/SFX". Unlike findMatchingGroups, case counts.
AudioMixerGroupPtr AudioMixer::findGroup(std::string_view nameOrPath) const {
    for (const auto& g : groups_)
        if (g->path() == nameOrPath) return share(g.get());
    for (const auto& g : groups_)
        if (g->name() == nameOrPath) return share(g.get());
    return nullptr;
}

bool AudioMixer::setFloat(std::string_view parameter, float db) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) {
        Log::warning("AudioMixer: '{}' exposes no parameter '{}'", name_, parameter);
        return false;
    }
    // True means that the parameter exists; setVolumeDb may still clamp the value or keep the old
    // one.
    it->second.group->setVolumeDb(db);
    return true;
}

bool AudioMixer::getFloat(std::string_view parameter, float& db) const {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    // Reads the group itself, so a volume set directly or through another parameter of the same
    // group shows here too. An unknown name leaves `db` untouched.
    db = it->second.group->volumeDb();
    return true;
}

bool AudioMixer::clearFloat(std::string_view parameter) {
    auto it = exposed_.find(parameter);
    if (it == exposed_.end()) return false;
    it->second.group->setVolumeDb(it->second.fileDb);
    return true;
}

// The names come out sorted, in the map's order, not the file's.
std::vector<std::string> AudioMixer::exposedParameters() const {
    std::vector<std::string> out;
    for (const auto& [name, e] : exposed_) out.push_back(name);
    return out;
}

std::shared_ptr<AudioMixer> AudioMixer::fromJson(const Json& j, std::string path, std::string& error) {
    auto m = std::make_shared<AudioMixer>();
    m->path_ = std::move(path);
    if (!j.is_object() || !j.contains("groups") || !j["groups"].is_array()) {
        error = "a mixer is an object with a \"groups\" list";
        return nullptr;
    }
    m->name_ = j.value("name", std::string("Mixer"));
    for (const Json& gj : j["groups"]) {
        if (!gj.is_object() || !gj.contains("name") || !gj["name"].is_string()) {
            error = "each group needs a \"name\"";
            return nullptr;
        }
        auto g = std::make_unique<AudioMixerGroup>();
        g->name_ = gj["name"].get<std::string>();
        g->mixer_ = m.get();
        if (gj.contains("parent")) {
            const std::string parent = gj["parent"].is_string() ? gj["parent"].get<std::string>() : "";
            // The new group is not in the list yet, so it cannot become its own parent and no
            // cycle can form. There is no early exit: if several groups match, the last one wins.
            for (const auto& other : m->groups_)
                if (other->name_ == parent || other->path_ == parent) g->parent_ = other.get();
            if (!g->parent_) {
                error = "group '" + g->name_ + "': parent '" + parent + "' is not an earlier group";
                return nullptr;
            }
        }
        // The parent's path is already complete because parents come earlier in the list.
        g->path_ = g->parent_ ? g->parent_->path_ + "/" + g->name_ : g->name_;
        if (gj.contains("volume")) {
            if (!gj["volume"].is_number()) {
                error = "group '" + g->name_ + "': \"volume\" is a number of dB";
                return nullptr;
            }
            g->setVolumeDb(gj["volume"].get<float>());
        }
        // Each group is a separate allocation, so parent pointers stay valid when the vector
        // grows.
        m->groups_.push_back(std::move(g));
    }
    if (j.contains("exposed")) {
        if (!j["exposed"].is_object()) {
            error = "\"exposed\" maps parameter names to group names";
            return nullptr;
        }
        // Runs after the group loop, so a parameter may name any group by name or path.
        for (const auto& [param, target] : j["exposed"].items()) {
            AudioMixerGroup* g = nullptr;
            if (target.is_string())
                for (const auto& x : m->groups_)
                    if (x->name_ == target.get<std::string>() || x->path_ == target.get<std::string>())
                        g = x.get();
            if (!g) {
                error = "exposed parameter '" + param + "' names no group";
                return nullptr;
            }
            // Keeps the volume as loaded, after clamping, for clearFloat to return to.
            m->exposed_[param] = {g, g->volumeDb_};
        }
    }
    return m;
}

AudioMixerGroupRef::AudioMixerGroupRef(AudioMixerGroupPtr g) : group(std::move(g)) {
    if (group) {
        // Reads from `group`, since `g` has been moved from. Storing the mixer path and the
        // group's full path lets encode() write out a reference made from a loaded group.
        mixerPath = group->mixer() ? group->mixer()->path() : "";
        groupName = group->path();
    }
}

namespace {

class AudioMixerGroupRefType final : public ValueType {
public:
    AudioMixerGroupRefType() : ValueType(ValueKind::String, "audio mixer group") {}
    bool decode(const Json& j, void* out, DecodeContext& ctx) const override {
        auto& ref = *static_cast<AudioMixerGroupRef*>(out);
        if (j.is_null()) {
            ref = {};
            return true;
        }
        const std::string text = j.is_string() ? j.get<std::string>() : "";
        // Splits at the last colon, so the mixer path may contain colons but the group may not:
        // "A:B:SFX" gives "A:B" and "SFX". A value that is not a text became "" above and fails
        // the same test, as do ":SFX" and "Music:".
        const size_t colon = text.rfind(':');
        if (colon == std::string::npos || colon == 0 || colon + 1 == text.size())
            return ctx.fail(
                "expected \"<mixer resource path>:<group>\" (e.g. \"Sounds/AudioMixer/Music:SFX\"), got " +
                detail::describeJson(j));
        ref = AudioMixerGroupRef(text.substr(0, colon), text.substr(colon + 1));
        return true;
    }
    void copy(void* dst, const void* src, const CopyContext&) const override {
        *static_cast<AudioMixerGroupRef*>(dst) = *static_cast<const AudioMixerGroupRef*>(src);
    }
    Json encode(const void* p) const override {
        const auto& ref = *static_cast<const AudioMixerGroupRef*>(p);
        if (ref.mixerPath.empty()) return nullptr;
        return ref.mixerPath + ":" + ref.groupName;
    }
};

}  // namespace

template <> const ValueType& valueTypeOf<AudioMixerGroupRef>() {
    static const AudioMixerGroupRefType t;
    return t;
}

}  // namespace hw
