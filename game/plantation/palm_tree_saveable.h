#pragma once
// The save adapter beside PalmTreeGrowth on every palm: the tree's save id, and the conversion
// of the live tree to its record and back, resuming the phase the tree was saved in.

#include <map>
#include <string>

#include "engine/core/behaviour.h"
#include "engine/core/object.h"
#include "game/core/save_records.h"
#include "game/engine_aliases.h"
#include "game/plantation/palm_tree_growth.h"

namespace palmgrove {

class PalmTreeSaveable : public Behaviour {
 public:
  std::string treeId;  // generated from the world position when empty
  bool showDebug = false;

  void Awake() override;

  const std::string& GetTreeId() const { return treeId; }
  void SetTreeId(const std::string& newId);

  FarmSaveSystem::PalmTreeSaveData ExportSaveData() const;
  // Resumes the phase the record was saved in; its times and progress are first brought into
  // the ranges of the tree's phases.
  void ImportSaveData(const FarmSaveSystem::PalmTreeSaveData& record);

  void UpdateFruitElapsed(int index, float elapsed, float total);
  void UpdateTrunkElapsed(float seconds) { trunkElapsedSeconds_ = seconds; }
  void UpdateLeafElapsed(float seconds) { leafElapsedSeconds_ = seconds; }

  // "tree_{x}_{y}_{z}" of a position in centimetres, halves rounded to the even neighbour.
  static std::string TreeIdForPosition(const Vector3& worldPosition);

  Ref<PalmTreeGrowth> growthScript;

 private:
  void ImportComplete(PalmTreeGrowth& growth, const FarmSaveSystem::PalmTreeSaveData& data);
  void ImportNotStarted(PalmTreeGrowth& growth, const FarmSaveSystem::PalmTreeSaveData& data);

  // Per-fruit seconds written into fruit records when the growth holds none of its own.
  std::map<int, float> fruitElapsedSeconds;
  std::map<int, float> fruitTotalDurations;
  float trunkElapsedSeconds_ = 0;
  float leafElapsedSeconds_ = 0;
};

}  // namespace palmgrove
