#pragma once
// Draws the object's MeshFilter mesh with a list of materials. The list holds shared
// materials from the engine's library (scene files name them: "materials": ["TruckPaint"]);
// material(i) swaps slot i for this renderer's own copy the first time it is asked for, and
// property blocks override single values for this renderer only.

#include <map>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/render/AssetRefs.h"
#include "platform/render/Material.h"

namespace hw {

class MeshFilter;
struct Mesh;

class MeshRenderer : public Component {
public:
    std::vector<MaterialRef> materials;
    bool castShadows = true;
    bool receiveShadows = true;

    int materialCount() const { return static_cast<int>(materials.size()); }

    // The material in slot i as it is: the library's shared one, or this renderer's copy once
    // material(i) made one. Null for an empty slot or an index outside the list.
    Material* sharedMaterial(int index = 0) const;
    std::shared_ptr<Material> sharedMaterialPtr(int index = 0) const;
    void setSharedMaterial(int index, std::shared_ptr<Material> material);
    // This renderer's own copy of slot i, made on first call ("TruckPaint (Instance)");
    // later changes to the shared material no longer reach it. Null like sharedMaterial().
    Material* material(int index = 0);
    bool hasInstance(int index) const;

    // Overrides for one slot (index >= 0) or for every slot (-1). Reading copies the stored
    // block into `out` (empty when none); writing replaces it (an empty block removes it).
    void getPropertyBlock(MaterialPropertyBlock& out, int materialIndex = -1) const;
    void setPropertyBlock(const MaterialPropertyBlock& block, int materialIndex = -1);
    bool hasPropertyBlock(int materialIndex = -1) const;
    const MaterialPropertyBlock* propertyBlock(int materialIndex = -1) const;

    // What the front-end draws slot i with: the slot's block, then the renderer-wide block,
    // then the material, then `fallback`.
    float resolvedFloat(int index, std::string_view name, float fallback = 0.f) const;
    Vec4 resolvedVector(int index, std::string_view name, const Vec4& fallback = Vec4(0.f)) const;
    Color resolvedColor(int index, std::string_view name, const Color& fallback = Color::white()) const;
    std::shared_ptr<Texture> resolvedTexture(int index, std::string_view name) const;

    MeshFilter* meshFilter() const;

private:
    const MaterialRef* slot(int index) const;
    template <typename T, typename Pick> std::optional<T> fromBlocks(int index, Pick pick) const;

    // The copies material(i) made; a slot whose material was replaced since gets a new one.
    std::map<int, std::shared_ptr<Material>> instances_;
    std::map<int, MaterialPropertyBlock> blocks_;
};

// An axis-aligned box in world space.
struct WorldBounds {
    Vec3 min{0.f}, max{0.f};
    Vec3 centre() const { return (min + max) * 0.5f; }
    Vec3 size() const { return max - min; }
};

// The world box around what is drawn at and below `root`: every active, enabled mesh
// renderer's mesh bounds carried through its object's placement. None when nothing there
// draws (all hidden, or no meshes).
std::optional<WorldBounds> drawnBounds(const GameObject& root);
// Grows `box` (or starts it) by a mesh's bounds carried through `model`.
void addMeshBounds(std::optional<WorldBounds>& box, const Mesh& mesh, const glm::mat4& model);

}  // namespace hw
