/*
 * Keeps the objects of each tag in an unordered list and, beside it, a sorted list of the active
 * ones. Adding or removing an object marks the sorted list as out of date, and activeInOrder
 * rebuilds it when asked.
 */
#include "platform/core/TagIndex.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"

namespace hw {

const std::vector<GameObject*> TagIndex::kNone;

void TagIndex::add(GameObject& object, std::string_view tag) {
    if (tag == kUntagged) return;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) it = byTag_.emplace(std::string(tag), Entry{}).first;
    object.tagSlot_ = it->second.objects.size();
    it->second.objects.push_back(&object);
    it->second.orderedAt = 0;
}

void TagIndex::remove(GameObject& object, std::string_view tag) {
    if (tag == kUntagged) return;
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return;
    // The object's slot, so that a scene's worth of objects with one tag leaves in linear time.
    auto& v = it->second.objects;
    // The stored slot is only a hint: if it does not point at this object, the list is searched.
    size_t at = object.tagSlot_;
    if (at >= v.size() || v[at] != &object) at = size_t(std::find(v.begin(), v.end(), &object) - v.begin());
    if (at < v.size()) {
        // The last object fills the gap: removing A from [A, B, C] leaves [C, B], and C's slot
        // becomes 0.
        v[at] = v.back();
        v[at]->tagSlot_ = at;
        v.pop_back();
    }
    it->second.orderedAt = 0;
    it->second.ordered.clear();
}

const std::vector<GameObject*>* TagIndex::objectsWith(std::string_view tag) const {
    auto it = byTag_.find(tag);
    return it == byTag_.end() || it->second.objects.empty() ? nullptr : &it->second.objects;
}

namespace {

// Where an object sits in a walk of the scenes: the scene's rank, then the sibling index at
// each level from the root down. Comparing these orders objects as the walk meets them.
std::vector<size_t> walkKey(const GameObject& o, std::span<const Scene* const> scenes) {
    // Built from the object upwards, then reversed: child 0 of root 2 in scene 1 gives 1, 2, 0. A
    // parent's key is the start of its child's, so it sorts first.
    std::vector<size_t> key;
    const GameObject* at = &o;
    for (; at->parent(); at = at->parent()) key.push_back(size_t(at->siblingIndex()));
    key.push_back(size_t(at->siblingIndex()));
    const auto s = std::find(scenes.begin(), scenes.end(), at->scene());
    key.push_back(size_t(s - scenes.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

const std::vector<GameObject*>& TagIndex::activeInOrder(std::string_view tag,
                                                        std::span<const Scene* const> scenes,
                                                        uint64_t version) {
    auto it = byTag_.find(tag);
    if (it == byTag_.end()) return kNone;
    Entry& e = it->second;
    // Only the version is compared, so a different set of scenes needs a new version as well. It
    // must not be 0, which marks a list not worked out.
    if (e.orderedAt == version) return e.ordered;
    std::vector<std::pair<std::vector<size_t>, GameObject*>> found;
    for (GameObject* o : e.objects) {
        if (!o->activeInHierarchy()) continue;
        const GameObject* root = o;
        while (root->parent()) root = root->parent();
        if (std::find(scenes.begin(), scenes.end(), root->scene()) == scenes.end()) continue;
        found.emplace_back(walkKey(*o, scenes), o);
    }
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    e.ordered.clear();
    for (auto& [key, o] : found) e.ordered.push_back(o);
    e.orderedAt = version;
    // This is the entry's own list: remove clears it and a rebuild refills it, so a caller
    // changing tags while iterating needs a copy.
    return e.ordered;
}

}  // namespace hw
