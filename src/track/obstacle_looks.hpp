#pragma once
// The obstacles' high-contrast cues: with the setting on, train cars, the slanted train and the
// two barricades are drawn in their second look (told apart by shape and pattern as well as
// colour). The component keeps every obstacle of the scene, pooled or placed, in the look the
// setting asks for; copies made later take it from their template (VariantFor).
#include "looks/mesh_kind.hpp"
#include "platform/component.hpp"
#include "platform/signal.hpp"
#include "platform/visual.hpp"

namespace dl {

class ObstacleLooks : public Component {
  public:
    // The look an obstacle mesh is drawn in (0 for any other mesh).
    [[nodiscard]] static int VariantFor(MeshKind mesh, bool highContrast) noexcept;
    [[nodiscard]] static bool IsObstacle(MeshKind mesh) noexcept;

    void Start() override;
    void OnDestroy() override { changed_.Disconnect(); }

    // Every obstacle look of the scene, active or not.
    void ApplyAll(bool highContrast);

  private:
    ScopedConnection changed_;
};

}  // namespace dl
