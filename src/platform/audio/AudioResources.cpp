/*
 * Finds sound files from resource paths without extension, loads them and keeps them for sharing.
 * Clips and mixers take the same route: look in the cache, find the file, read it, then store it
 * under the path as asked. Failures are not stored, so a later call looks again, while a set of
 * reported paths keeps the log from repeating. The resolve() methods fill a reference in place and
 * do nothing to one already loaded.
 */
#include "platform/audio/AudioResources.h"

#include <cctype>
#include <fstream>

#include "platform/audio/AudioSystem.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"

namespace hw {

namespace fs = std::filesystem;

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// One step down: the exact name, else the first entry whose name differs only in case.
fs::path childOf(const fs::path& dir, const std::string& name) {
    std::error_code ec;
    fs::path exact = dir / name;
    if (fs::exists(exact, ec)) return exact;
    // With an error code, a folder that cannot be opened gives an empty loop instead of an
    // exception. Directory order is unspecified, so which of two names differing just in case is
    // met first is too.
    for (const auto& e : fs::directory_iterator(dir, ec))
        if (sameIgnoringCase(e.path().filename().string(), name)) return e.path();
    return {};
}

}  // namespace

template <typename... A>
void AudioResources::report(std::string_view key, fmt::format_string<A...> f, A&&... args) {
    // emplace() reports an insertion just the first time a key is seen. Clips and mixers share the
    // keys, so one message per path is logged until clearCache().
    if (reported_.emplace(key).second) Log::warning(f, std::forward<A>(args)...);
}

AudioResources& AudioResources::of(Engine& engine) { return engine.system<AudioSystem>().resources(); }

fs::path AudioResources::find(std::string_view path, std::string_view extension) const {
    if (path.empty()) return {};
    // Without a root, paths start at the working directory.
    fs::path at = root_.empty() ? fs::path(".") : root_;
    std::string rest(path);
    // Added before splitting, so it lands on the last part: "Sounds/Horn1" looks for "Sounds",
    // then "Horn1.wav".
    rest += extension;
    size_t start = 0;
    while (start <= rest.size()) {
        const size_t slash = rest.find('/', start);
        const std::string part =
            rest.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        // Skipping empty parts ignores doubled slashes and keeps a leading slash relative to the
        // root.
        if (!part.empty() && part != ".") {
            if (part == "..") return {};  // resources stay inside the asset folder
            at = childOf(at, part);
            if (at.empty()) return {};
        }
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    std::error_code ec;
    // A folder that happens to bear the full name does not count.
    return fs::is_regular_file(at, ec) ? at : fs::path();
}

AudioClipPtr AudioResources::loadClip(std::string_view path) {
    // The key is the text as asked, so two spellings of one file load two clips, which compare as
    // different.
    if (auto it = clips_.find(path); it != clips_.end()) return it->second;
    const fs::path file = find(path, ".wav");
    if (file.empty()) {
        report(path, "Audio: no sound resource '{}' (looked for {}.wav under {})", path, path,
               root_.string());
        return nullptr;
    }
    std::string error;
    auto clip = AudioClip::readWav(file, error);
    if (!clip) {
        report(path, "Audio: sound resource '{}' is unreadable: {}", path, error);
        return nullptr;
    }
    // Set before the clip is shared, because callers get it as const and references built from it
    // copy this path.
    clip->path = std::string(path);
    const size_t slash = clip->path.rfind('/');
    clip->name = slash == std::string::npos ? clip->path : clip->path.substr(slash + 1);
    clips_.emplace(std::string(path), clip);
    return clip;
}

AudioMixerPtr AudioResources::loadMixer(std::string_view path) {
    if (auto it = mixers_.find(path); it != mixers_.end()) return it->second;
    const fs::path file = find(path, ".json");
    if (file.empty()) {
        report(path, "Audio: no mixer resource '{}' (looked for {}.json under {})", path, path,
               root_.string());
        return nullptr;
    }
    std::string error;
    AudioMixerPtr mixer;
    // Malformed JSON throws; the catch turns that into the same `error` that fromJson sets, so
    // both end in one report below.
    try {
        std::ifstream in(file);
        mixer = AudioMixer::fromJson(Json::parse(in), std::string(path), error);
    } catch (const std::exception& e) {
        error = e.what();
    }
    if (!mixer) {
        report(path, "Audio: mixer resource '{}' is unreadable: {}", path, error);
        return nullptr;
    }
    mixers_.emplace(std::string(path), mixer);
    return mixer;
}

AudioMixerGroupPtr AudioResources::loadGroup(std::string_view mixerPath, std::string_view group) {
    AudioMixerPtr m = loadMixer(mixerPath);
    if (!m) return nullptr;
    AudioMixerGroupPtr g = m->findGroup(group);
    // Logged on each failed call, unlike a missing mixer file, which goes through report().
    if (!g) Log::warning("Audio: mixer '{}' has no group '{}'", mixerPath, group);
    return g;
}

bool AudioResources::resolve(AudioClipRef& ref) {
    if (!ref.clip && !ref.path.empty()) ref.clip = loadClip(ref.path);
    return ref.clip != nullptr;
}

bool AudioResources::resolve(AudioMixerGroupRef& ref) {
    if (!ref.group && !ref.mixerPath.empty()) ref.group = loadGroup(ref.mixerPath, ref.groupName);
    return ref.group != nullptr;
}

// Clips and mixers still held elsewhere live on, and references already resolved keep them.
// Forgetting the reported paths lets a resource that is still missing be logged again.
void AudioResources::clearCache() {
    clips_.clear();
    mixers_.clear();
    reported_.clear();
}

}  // namespace hw
