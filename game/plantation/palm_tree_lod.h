#pragma once
// The per-palm visibility switch that planting adds to every planted palm: the culling service
// shows and hides the tree's renderers and colliders by the player's distance through it, and
// switches the ripe label and the leaf sway on only near the player. Hiding leaves the tree's
// object active, so its growth goes on out of sight.
//
// On its first frame the tree takes its parts, turns the shadows of all its renderers off and
// registers with the culling service, which hides it until its next pass decides.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/math/vector3.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "engine/ui/canvas.h"
#include "game/engine_aliases.h"
#include "game/plantation/culling_grid.h"

namespace palmgrove {

class PalmLeavesSwaying;
class PalmTreeGrowth;

class PalmTreeLOD : public Behaviour {
 public:
  // Taken from the tree's PalmTreeGrowth.
  Ref<GameObject> harvestUIParent;
  Ref<SpriteRenderer> fruitIconRenderer;
  Ref<TextMesh> fruitCountText3D;
  Ref<GameObject> waterIconObj;
  Ref<Canvas> harvestCanvas;
  Ref<PalmLeavesSwaying> swayingScript;
  Ref<PalmTreeGrowth> growthScript;
  // Every renderer and collider of the tree and its children, hidden ones included.
  std::vector<Ref<Renderer>> cachedRenderers;
  std::vector<Ref<Collider>> cachedColliders;
  bool isVisible = true;
  bool isCanvasActive = false;
  bool isSwayingActive = false;
  Vector3 cachedPosition{};  // where the tree stood when it registered
  ChunkCoord chunkPosition;
  bool isInitialized = false;

  void Start() override;
  void OnDestroy() override;

  void Initialize();
  // Renderers and colliders on or off; hiding also switches the label and the sway off.
  void SetVisible(bool visible);
  // The label (for a ripe, unharvested tree) and the water icon (for a tree that waits for
  // water) on, or both off.
  void SetUIActive(bool active);
  void SetSwayingActive(bool active);
  // The label within `canvasDistSqr` and the sway within `swayDistSqr` of the player.
  void UpdateDetailLOD(float distanceSqr, float canvasDistSqr, float swayDistSqr);

  bool IsVisible() const { return isVisible; }
  bool IsCanvasActive() const { return isCanvasActive; }
  bool IsSwayingActive() const { return isSwayingActive; }
  const Vector3& CachedPosition() const { return cachedPosition; }
  const ChunkCoord& ChunkPosition() const { return chunkPosition; }
  void SetChunkPosition(const ChunkCoord& chunk) { chunkPosition = chunk; }

 private:
  bool WaitsForWater() const;
};

}  // namespace palmgrove
