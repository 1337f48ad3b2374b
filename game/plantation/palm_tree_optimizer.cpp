/*
 * Decides at a fixed interval which registered palms are shown, by their distance from the player.
 * Trees come in through RegisterTree and normally stay hidden until a pass reaches them. A pass
 * either walks the grid chunks around the player or takes the next few trees of the flat list, and
 * both ways end in Decide for a tree near enough to matter. The flat list is kept in either mode,
 * so the grid can be rebuilt from it.
 */
#include "game/plantation/palm_tree_optimizer.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "game/core/single_instance.h"
#include "game/plantation/palm_tree_lod.h"

namespace palmgrove {

void PalmTreeOptimizer::Awake() { RegisterSingleInstance(instance_, *this); }

void PalmTreeOptimizer::OnDestroy() { UnregisterSingleInstance(instance_, *this); }

void PalmTreeOptimizer::Start() {
  if (!playerTransform) {
    if (GameObject* player = GameObject::FindWithTag(playerTag)) {
      playerTransform = &player->transform();
      if (showDebug) Log::Info("[PalmTreeOptimizer] Auto-found player: " + player->name);
    }
  }
  if (playerTransform) return;
  // No player means no passes: trees hidden on registering would stay without renderers and
  // colliders for good.
  for (const Ref<PalmTreeLOD>& tree : allTrees) {
    if (tree) tree->SetVisible(true);
  }
}

void PalmTreeOptimizer::Update() {
  // The timer stands still while there is no player or no tree.
  if (!playerTransform || allTrees.empty()) return;
  cullingUpdateTimer += Time::deltaTime();
  if (cullingUpdateTimer < cullingUpdateInterval) return;
  // Starts again from zero instead of carrying the excess over, so a long frame causes one pass,
  // not several.
  cullingUpdateTimer = 0;
  RunCullingPass();
}

void PalmTreeOptimizer::RegisterTree(PalmTreeLOD* tree) {
  if (!tree) return;
  // A second registration would put the tree into the list and its chunk twice.
  if (std::any_of(allTrees.begin(), allTrees.end(), [tree](const Ref<PalmTreeLOD>& t) { return t.get() == tree; })) {
    return;
  }
  allTrees.emplace_back(tree);
  if (useSpatialGrid) {
    EnterGrid(*tree);
  } else {
    // This tree is missing from the grid, so a later switch to grid mode must rebuild it first.
    gridHoldsAll_ = false;
  }
  registeredTreeCount = static_cast<int>(allTrees.size());
  // Hidden until the next pass decides; with no player to decide it stays shown.
  if (playerTransform || !started()) tree->SetVisible(false);
}

void PalmTreeOptimizer::UnregisterTree(PalmTreeLOD* tree) {
  if (!tree) return;
  const auto same = [tree](const Ref<PalmTreeLOD>& t) { return t.get() == tree; };
  if (useSpatialGrid) {
    // Looks in the chunk stored at registration, so a moved tree is still found. The emptied chunk
    // stays in the map.
    const auto chunk = spatialGrid.find(tree->ChunkPosition());
    if (chunk != spatialGrid.end()) std::erase_if(chunk->second.trees, same);
  }
  std::erase_if(allTrees, same);
  registeredTreeCount = static_cast<int>(allTrees.size());
}

void PalmTreeOptimizer::EnterGrid(PalmTreeLOD& tree) {
  // The size is fixed while the grid has chunks, so that all its coordinates agree even if
  // chunkSize is changed meanwhile.
  if (spatialGrid.empty()) gridChunkSize_ = chunkSize;
  const ChunkCoord chunk = ChunkOf(tree.CachedPosition(), gridChunkSize_);
  tree.SetChunkPosition(chunk);
  SpatialChunk& entry = spatialGrid[chunk];
  entry.gridPosition = chunk;
  entry.trees.emplace_back(&tree);
  // GridPass skips inactive chunks outside the radius, so a visible tree must mark its chunk or it
  // would never be hidden there.
  if (tree.IsVisible()) entry.isActive = true;
}

void PalmTreeOptimizer::RebuildGrid() {
  spatialGrid.clear();
  for (const Ref<PalmTreeLOD>& tree : allTrees) {
    if (tree) EnterGrid(*tree);
  }
  // Needed when no tree was entered, as EnterGrid then had no chance to take the new size.
  gridChunkSize_ = chunkSize;
  gridHoldsAll_ = true;
}

void PalmTreeOptimizer::GetPerformanceStats(int& active, int& inactive, int& total, int& chunks) {
  active = static_cast<int>(std::count_if(allTrees.begin(), allTrees.end(),
                                          [](const Ref<PalmTreeLOD>& t) { return t && t->IsVisible(); }));
  total = static_cast<int>(allTrees.size());
  inactive = total - active;
  chunks = static_cast<int>(spatialGrid.size());
  activeTreeCount = active;
  inactiveTreeCount = inactive;
}

void PalmTreeOptimizer::RunCullingPass() {
  if (!playerTransform) return;
  const Vector3 player = playerTransform->position();
  if (useSpatialGrid) {
    // Catches trees registered while the grid was off and a changed chunk size, before GridPass
    // computes coordinates with the old one.
    if (!gridHoldsAll_ || (!spatialGrid.empty() && gridChunkSize_ != chunkSize)) RebuildGrid();
    GridPass(player);
  } else {
    RotatingPass(player);
  }
  if (showDebug) registeredTreeCount = static_cast<int>(allTrees.size());
}

void PalmTreeOptimizer::Decide(PalmTreeLOD& tree, const Vector3& player) const {
  const CullingBands bands(cullingDistance, cullingBuffer);
  const float distanceSqr = (tree.CachedPosition() - player).sqrMagnitude();
  if (bands.Hides(tree.IsVisible(), distanceSqr)) {
    tree.SetVisible(false);
  } else if (bands.Shows(tree.IsVisible(), distanceSqr)) {
    tree.SetVisible(true);
  }
  // Tested after the decision, so a tree shown just now gets its label and sway in the same pass;
  // SetVisible has already switched them off for a hidden one.
  if (tree.IsVisible()) {
    tree.UpdateDetailLOD(distanceSqr, canvasActiveDistance * canvasActiveDistance,
                         swayingActiveDistance * swayingActiveDistance);
  }
}

void PalmTreeOptimizer::GridPass(const Vector3& player) {
  // The grid's own size has priority because its keys were made with it; chunkSize serves only
  // until a first tree has set one.
  const ChunkCoord centre = ChunkOf(player, gridChunkSize_ > 0 ? gridChunkSize_ : chunkSize);
  const int radius = GridRadius(cullingDistance, cullingBuffer, gridChunkSize_ > 0 ? gridChunkSize_ : chunkSize);
  // Walks a chunk's trees from last to first, dropping the ones that no longer exist.
  const auto walk = [](SpatialChunk& chunk, const auto& apply) {
    // Going backwards keeps erasing harmless: dropping index 1 of 3 moves only the entry at 2,
    // which is already done.
    for (std::size_t i = chunk.trees.size(); i-- > 0;) {
      if (PalmTreeLOD* tree = chunk.trees[i].get()) {
        apply(*tree);
      } else {
        chunk.trees.erase(chunk.trees.begin() + static_cast<std::ptrdiff_t>(i));
      }
    }
  };
  // Visits a square of chunks, so a radius of 2 means 25 lookups. Using find keeps empty ground
  // from adding chunks to the map.
  for (int i = -radius; i <= radius; ++i) {
    for (int j = -radius; j <= radius; ++j) {
      const auto found = spatialGrid.find(ChunkCoord{centre.x + i, centre.y + j});
      if (found == spatialGrid.end()) continue;
      walk(found->second, [&](PalmTreeLOD& tree) { Decide(tree, player); });
      found->second.isActive = true;
    }
  }
  // Chunks the player has left get all their trees hidden once and are then inactive, so later
  // passes skip them until they come within the radius again.
  for (auto& [position, chunk] : spatialGrid) {
    if (!chunk.isActive || WithinRadius(position, centre, radius)) continue;
    walk(chunk, [](PalmTreeLOD& tree) {
      if (tree.IsVisible()) tree.SetVisible(false);
    });
    chunk.isActive = false;
  }
}

void PalmTreeOptimizer::RotatingPass(const Vector3& player) {
  // Capped at the list size so that a pass does not come round to the same tree twice, and a
  // negative setting does nothing. With 50 trees and 20 per pass, the third pass takes 40 to 49
  // and then 0 to 9.
  const std::size_t count = std::min(static_cast<std::size_t>(std::max(0, objectsPerCullingUpdate)), allTrees.size());
  for (std::size_t n = 0; n < count; ++n) {
    if (allTrees.empty()) return;
    // The index lives on between passes, and the list may have shrunk below it since.
    if (currentCullingIndex >= allTrees.size()) currentCullingIndex = 0;
    const std::size_t index = currentCullingIndex++;
    if (PalmTreeLOD* tree = allTrees[index].get()) {
      Decide(*tree, player);
    } else {
      allTrees.erase(allTrees.begin() + static_cast<std::ptrdiff_t>(index));
      currentCullingIndex = index;  // the index steps back onto the entry that moved up
    }
  }
}

}  // namespace palmgrove
