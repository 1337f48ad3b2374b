/*
 * Switches one palm's renderers, colliders, ripe label, water icon and leaf sway on and off. Start
 * collects these parts and registers the tree with PalmTreeOptimizer, which then drives it through
 * SetVisible and UpdateDetailLOD until OnDestroy takes it out again. Three flags hold the current
 * state, and both of those calls touch the parts only when a flag has to change.
 */
#include "game/plantation/palm_tree_lod.h"

#include "game/plantation/palm_leaves_swaying.h"
#include "game/plantation/palm_tree_growth.h"
#include "game/plantation/palm_tree_optimizer.h"

namespace palmgrove {

void PalmTreeLOD::Start() {
  // Parts and position must be in place before registering: RegisterTree files the tree by its
  // cached position and may hide it at once.
  Initialize();
  cachedPosition = transform().position();
  if (PalmTreeOptimizer* optimizer = PalmTreeOptimizer::Instance()) optimizer->RegisterTree(this);
}

void PalmTreeLOD::OnDestroy() {
  if (PalmTreeOptimizer* optimizer = PalmTreeOptimizer::Instance()) optimizer->UnregisterTree(this);
}

void PalmTreeLOD::Initialize() {
  if (isInitialized) return;
  growthScript = gameObject().GetComponent<PalmTreeGrowth>();
  if (PalmTreeGrowth* growth = growthScript.get()) {
    harvestUIParent = growth->harvestUIParent;
    fruitIconRenderer = growth->fruitIconRenderer;
    fruitCountText3D = growth->fruitCountText3D;
    waterIconObj = growth->waterIconObject;
    harvestCanvas = growth->harvestUICanvas;
  }
  swayingScript = gameObject().GetComponentInChildren<PalmLeavesSwaying>(true);
  cachedRenderers.clear();
  for (Renderer* renderer : gameObject().GetComponentsInChildren<Renderer>(true)) {
    renderer->shadowCastingMode = ShadowCastingMode::Off;
    cachedRenderers.emplace_back(renderer);
  }
  cachedColliders.clear();
  for (Collider* collider : gameObject().GetComponentsInChildren<Collider>(true)) cachedColliders.emplace_back(collider);
  // Run directly, not through a flag check, so that the objects really match the false flags from
  // here on.
  SetUIActive(false);
  SetSwayingActive(false);
  isInitialized = true;
}

void PalmTreeLOD::SetVisible(bool visible) {
  if (isVisible == visible) return;
  isVisible = visible;
  for (const Ref<Renderer>& renderer : cachedRenderers) {
    if (renderer) renderer->SetEnabled(visible);
  }
  for (const Ref<Collider>& collider : cachedColliders) {
    if (collider) collider->SetEnabled(visible);
  }
  // Showing does not bring these back; the next UpdateDetailLOD finds the flags false and switches
  // on what is in range.
  if (!visible) {
    SetUIActive(false);
    SetSwayingActive(false);
  }
  if (PalmTreeGrowth* growth = growthScript.get()) growth->SetOptimizedUpdateActive(visible);
}

bool PalmTreeLOD::WaitsForWater() const {
  const PalmTreeGrowth* growth = growthScript.get();
  if (!growth || growth->sudahDisiram) return false;
  // A tree not yet started counts as waiting only when it uses the seedling phase.
  const bool notStarted = !growth->isGrowing && !growth->growthComplete && growth->useSeedlingPhase;
  return growth->menungguDisiram || growth->isInSeedlingPhase || notStarted;
}

void PalmTreeLOD::SetUIActive(bool active) {
  // Records that the tree is in range, not that something shows: an unripe, watered tree has this
  // true with label and icon both off.
  isCanvasActive = active;
  const PalmTreeGrowth* growth = growthScript.get();
  const bool showLabel = active && growth && growth->IsReadyToHarvest() && !growth->hasBeenHarvested;
  if (GameObject* label = harvestUIParent.get()) {
    label->SetActive(showLabel);
  } else if (Canvas* canvas = harvestCanvas.get()) {
    canvas->gameObject().SetActive(showLabel);
  }
  if (GameObject* icon = waterIconObj.get()) icon->SetActive(active && WaitsForWater());
}

void PalmTreeLOD::SetSwayingActive(bool active) {
  isSwayingActive = active;
  if (PalmLeavesSwaying* sway = swayingScript.get()) sway->SetEnabled(active);
}

void PalmTreeLOD::UpdateDetailLOD(float distanceSqr, float canvasDistSqr, float swayDistSqr) {
  if (!isInitialized) Initialize();
  // All values are squared distances, so a limit of 10 arrives as 100.
  const bool canvas = distanceSqr <= canvasDistSqr;
  if (canvas != isCanvasActive) SetUIActive(canvas);
  const bool sway = distanceSqr <= swayDistSqr;
  if (sway != isSwayingActive) SetSwayingActive(sway);
}

}  // namespace palmgrove
