#pragma once
// The engine's index of tagged objects, so a tag search looks at the objects carrying the
// tag instead of walking the whole tree. Objects keep the default tag out of the index.
// The last answer per tag is kept until the object tree changes.

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hw {

class GameObject;
class Scene;

class TagIndex {
public:
    static constexpr std::string_view kUntagged = "Untagged";

    void add(GameObject& object, std::string_view tag);
    void remove(GameObject& object, std::string_view tag);
    // Every indexed object with the tag, active or not, in no particular order; null for none.
    const std::vector<GameObject*>* objectsWith(std::string_view tag) const;

    // The active ones among them in the order of a walk of `scenes` (each scene's roots in
    // order, every object before its children), as of tree version `version`.
    const std::vector<GameObject*>& activeInOrder(std::string_view tag, std::span<const Scene* const> scenes,
                                                  uint64_t version);

private:
    struct Entry {
        std::vector<GameObject*> objects;
        uint64_t orderedAt = 0;  // tree version of `ordered`; 0: not worked out
        std::vector<GameObject*> ordered;
    };
    std::map<std::string, Entry, std::less<>> byTag_;
    static const std::vector<GameObject*> kNone;
};

}  // namespace hw
