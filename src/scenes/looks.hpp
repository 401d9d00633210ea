#pragma once
// How the scenes' objects look: MeshRenderers added to templates and scene objects. Track items
// share the curved material and bend with it; the runner and its attachments stay unbent.
#include <glm/vec3.hpp>
#include <string_view>

#include "platform/game_object.hpp"
#include "platform/visual.hpp"

namespace dl::scenes {

MeshRenderer& AddLook(GameObject& object, MeshKind mesh, glm::vec3 size,
                      glm::vec3 offset = glm::vec3(0.0f), int variant = 0);
// A look on the curved material, with the SetShaderOffsets that gives the material its bend.
MeshRenderer& AddCurvedLook(GameObject& object, MeshKind mesh, glm::vec3 size,
                            glm::vec3 offset = glm::vec3(0.0f), int variant = 0);
// A curved strip of the model at its natural size, repeated along z over `length` (centred on the
// object), with the model's own origin at `origin` in the object's frame.
MeshRenderer& AddCurvedStrip(GameObject& object, MeshKind mesh, int variant, glm::vec3 origin,
                             float length);
// A curved look at the model's natural size, its origin at `origin`.
MeshRenderer& AddNaturalLook(GameObject& object, MeshKind mesh, glm::vec3 origin, int variant = 0);

}  // namespace dl::scenes
