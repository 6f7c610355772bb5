/*
 * Resolves what a mesh renderer draws with, slot by slot, and measures the world box of what is
 * drawn. Material reads go through slot(), which turns an index outside the list into null, and
 * material() replaces a slot's shared material with a private copy that instances_ records.
 * Property blocks sit in a map keyed by slot, with -1 for the whole renderer, and fromBlocks()
 * searches them ahead of the material for the resolved getters. drawnBounds() walks a subtree and
 * feeds each active renderer's non-empty mesh to addMeshBounds().
 */
#include "platform/render/MeshRenderer.h"

#include <stdexcept>
#include <string>

#include "platform/core/Log.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"

namespace hw {

const MaterialRef* MeshRenderer::slot(int index) const {
    if (index < 0 || index >= materialCount()) return nullptr;
    return &materials[static_cast<size_t>(index)];
}

std::shared_ptr<Material> MeshRenderer::sharedMaterialPtr(int index) const {
    const MaterialRef* s = slot(index);
    return s ? s->shared(engine()) : nullptr;
}

// The shared_ptr is dropped on return, so this pointer does not keep the material alive.
Material* MeshRenderer::sharedMaterial(int index) const { return sharedMaterialPtr(index).get(); }

void MeshRenderer::setSharedMaterial(int index, std::shared_ptr<Material> material) {
    if (index < 0)
        throw std::logic_error("MeshRenderer::setSharedMaterial: slot " + std::to_string(index) +
                               " is negative; slots count from 0");
    if (index >= materialCount()) materials.resize(static_cast<size_t>(index) + 1);
    materials[static_cast<size_t>(index)] = MaterialRef(std::move(material));
}

Material* MeshRenderer::material(int index) {
    const MaterialRef* s = slot(index);
    if (!s) return nullptr;
    const std::shared_ptr<Material>& shared = s->shared(engine());
    if (!shared) return nullptr;
    if (hasInstance(index)) return shared.get();
    auto copy = std::make_shared<Material>(*shared);
    copy->setName(shared->name() + " (Instance)");
    // Slot and instances_ must hold the same pointer: hasInstance() compares them to tell on the
    // next call that the copy exists.
    materials[static_cast<size_t>(index)] = MaterialRef(copy);
    instances_[index] = copy;
    return copy.get();
}

// A recorded copy counts only while the slot still holds it; once setSharedMaterial() puts in
// another material the pointers differ, so material() copies the new one and overwrites the
// record.
bool MeshRenderer::hasInstance(int index) const {
    auto it = instances_.find(index);
    const MaterialRef* s = slot(index);
    return it != instances_.end() && s && s->bound() == it->second;
}

void MeshRenderer::getPropertyBlock(MaterialPropertyBlock& out, int materialIndex) const {
    auto it = blocks_.find(materialIndex < 0 ? -1 : materialIndex);
    // Assigned in place, so a caller's block keeps its storage (a ?: here made a copy first).
    if (it == blocks_.end())
        out = MaterialPropertyBlock();
    else
        out = it->second;
}

void MeshRenderer::setPropertyBlock(const MaterialPropertyBlock& block, int materialIndex) {
    const int key = materialIndex < 0 ? -1 : materialIndex;
    // Only a warning: the block is stored anyway, and the resolved getters read it even for an
    // index outside the list.
    if (materialIndex >= materialCount())
        Log::warning("MeshRenderer on '{}': property block for slot {}, but the renderer has {} material(s)",
                     gameObject().path(), materialIndex, materialCount());
    if (block.isEmpty())
        blocks_.erase(key);
    else
        blocks_[key] = block;
}

bool MeshRenderer::hasPropertyBlock(int materialIndex) const {
    return blocks_.contains(materialIndex < 0 ? -1 : materialIndex);
}

const MaterialPropertyBlock* MeshRenderer::propertyBlock(int materialIndex) const {
    auto it = blocks_.find(materialIndex < 0 ? -1 : materialIndex);
    return it == blocks_.end() ? nullptr : &it->second;
}

// Each value is searched on its own: a slot block that sets one property leaves the others to the
// renderer-wide block or the material. With a negative index only the renderer-wide block can
// answer, since the slot lookup is skipped and sharedMaterial() gives null.
template <typename T, typename Pick> std::optional<T> MeshRenderer::fromBlocks(int index, Pick pick) const {
    if (index >= 0)
        if (const MaterialPropertyBlock* b = propertyBlock(index))
            if (auto v = pick(b->properties())) return v;
    if (const MaterialPropertyBlock* b = propertyBlock(-1))
        if (auto v = pick(b->properties())) return v;
    if (const Material* m = sharedMaterial(index))
        if (auto v = pick(m->properties())) return v;
    return std::nullopt;
}

float MeshRenderer::resolvedFloat(int index, std::string_view name, float fallback) const {
    return fromBlocks<float>(index, [&](const PropertyTable& t) { return t.findFloat(name); })
        .value_or(fallback);
}

Vec4 MeshRenderer::resolvedVector(int index, std::string_view name, const Vec4& fallback) const {
    return fromBlocks<Vec4>(index, [&](const PropertyTable& t) { return t.findVector(name); })
        .value_or(fallback);
}

Color MeshRenderer::resolvedColor(int index, std::string_view name, const Color& fallback) const {
    return toColor(resolvedVector(index, name, toVec4(fallback)));
}

std::shared_ptr<Texture> MeshRenderer::resolvedTexture(int index, std::string_view name) const {
    return fromBlocks<std::shared_ptr<Texture>>(index,
                                                [&](const PropertyTable& t) { return t.findTexture(name); })
        .value_or(nullptr);
}

MeshFilter* MeshRenderer::meshFilter() const { return getComponent<MeshFilter>(); }

std::optional<WorldBounds> drawnBounds(const GameObject& root) {
    std::optional<WorldBounds> box;
    for (MeshRenderer* r : root.getComponentsInChildren<MeshRenderer>()) {
        if (!r->isActiveAndEnabled()) continue;
        const MeshFilter* filter = r->meshFilter();
        if (!filter) continue;
        const std::shared_ptr<const Mesh> mesh = filter->mesh();
        // An empty mesh can carry zero bounds, which would pull the box out to the object's
        // position.
        if (!mesh || mesh->indices.empty()) continue;
        addMeshBounds(box, *mesh, r->transform().localToWorld());
    }
    return box;
}

void addMeshBounds(std::optional<WorldBounds>& box, const Mesh& mesh, const glm::mat4& model) {
    const Vec3 lo = mesh.boundsMin, hi = mesh.boundsMax;
    for (int i = 0; i < 8; ++i) {
        // The bits of i pick the corner: 5 (binary 101) takes hi.x, lo.y, hi.z. All eight are
        // needed because a rotation can make any of them the outermost.
        const Vec3 corner(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z);
        const Vec3 w = Vec3(model * glm::vec4(corner, 1.f));
        if (!box) {
            // Starting from the first corner, not a zero box, keeps the world origin out.
            box = WorldBounds{w, w};
        } else {
            box->min = glm::min(box->min, w);
            box->max = glm::max(box->max, w);
        }
    }
}

}  // namespace hw
