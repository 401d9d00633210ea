/*
 * Puts MeshRenderers on game objects through helpers that build on one another. The plain one
 * fills in the renderer, the curved one adds the shared bending material, and the strip and
 * natural-size ones first derive size and offset from the model's bounds.
 */
#include "scenes/looks.hpp"

#include "platform/render/meshes.hpp"
#include "scenes/materials.hpp"
#include "track/curved_world.hpp"

namespace dl::scenes {

MeshRenderer& AddLook(GameObject& object, MeshKind mesh, glm::vec3 size, glm::vec3 offset,
                      int variant) {
    auto& r = object.AddComponent<MeshRenderer>();
    r.mesh = mesh;
    r.variant = variant;
    r.size = size;
    r.offset = offset;
    return r;
}

MeshRenderer& AddCurvedLook(GameObject& object, MeshKind mesh, glm::vec3 size, glm::vec3 offset,
                            int variant) {
    MeshRenderer& r = AddLook(object, mesh, size, offset, variant);
    r.sharedMaterial = CurvedMaterial();
    // An object can carry several curved looks, but it needs only one SetShaderOffsets.
    if (!object.GetComponent<SetShaderOffsets>()) object.AddComponent<SetShaderOffsets>();
    return r;
}

MeshRenderer& AddCurvedStrip(GameObject& object, MeshKind mesh, int variant, glm::vec3 origin,
                             float length) {
    const render::Bounds natural = render::NaturalBounds(mesh, variant);
    const glm::vec3 size = natural.size();
    // The offset places the middle of the model's box: bounds of 0 to 2 in y add 1, which leaves
    // the model's own origin at `origin`.
    const glm::vec3 centre = (natural.min + natural.max) * 0.5f;
    MeshRenderer& r = AddCurvedLook(object, mesh, {size.x, size.y, length},
                                    origin + glm::vec3(centre.x, centre.y, 0.0f), variant);
    r.tileLength = size.z;
    return r;
}

MeshRenderer& AddNaturalLook(GameObject& object, MeshKind mesh, glm::vec3 origin, int variant) {
    const render::Bounds natural = render::NaturalBounds(mesh, variant);
    return AddCurvedLook(object, mesh, natural.size(), origin + (natural.min + natural.max) * 0.5f,
                         variant);
}

}  // namespace dl::scenes
