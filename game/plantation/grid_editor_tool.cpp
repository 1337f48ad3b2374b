/*
 * Rebuilds the plot grid from the tool's settings in one pass: GenerateGrid empties the container
 * through ClearExistingPlots, then places, numbers and records one plot per slot. The clearing has
 * to come first, because it destroys every child it finds and would take new plots with it.
 */
#include "game/plantation/grid_editor_tool.h"

#include <algorithm>
#include <string>

#include "engine/core/runtime.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/plantation/plot_behavior.h"

namespace palmgrove {

Transform& GridEditorTool::Container() {
  Transform* container = plotContainer.get();
  return container ? *container : transform();
}

// With spacing 3 by 3 and no gridOffset, slot (2, 1) lies at X 3, Z 6.
Vector3 GridEditorTool::SlotOffset(int row, int column) const {
  return {spacing.x * static_cast<float>(column) + gridOffset.x, gridOffset.y,
          spacing.y * static_cast<float>(row) + gridOffset.z};
}

void GridEditorTool::ClearExistingPlots(Transform* parent) {
  Transform& from = parent ? *parent : Container();
  // A local copy of the list, so destroying children can't disturb the loop or the count logged
  // below.
  const std::vector<Transform*> children = from.children();
  for (auto it = children.rbegin(); it != children.rend(); ++it) Destroy(&(*it)->gameObject());
  generatedPlots.clear();
  Log::Info(Format("[GridEditorTool] Cleared {0} existing plots", static_cast<int>(children.size())));
}

void GridEditorTool::GenerateGrid() {
  // Checked before the clearing, so a missing prefab leaves the old grid standing.
  if (!plotPrefab) {
    Log::Error("[GridEditorTool] Plot Prefab belum di-assign!");
    return;
  }
  Transform& parent = Container();
  ClearExistingPlots(&parent);
  const int rowCount = std::max(rows, 0);
  const int columnCount = std::max(columns, 0);
  generatedPlots.assign(static_cast<std::size_t>(rowCount) * static_cast<std::size_t>(columnCount), nullptr);
  const Vector3 origin = parent.position();
  for (int r = 0; r < rowCount; ++r) {
    for (int c = 0; c < columnCount; ++c) {
      GameObject* plot = Instantiate(plotPrefab, origin + SlotOffset(r, c), Quaternion::identity(), &parent);
      // Numbers run on across rows: from 1 with 2 columns, slot (3, 1) gets 1 + 6 + 1 = 8.
      const long long number = static_cast<long long>(startingPlotId) + static_cast<long long>(r) * columnCount + c;
      plot->name = Format("Plot_{0}", number);
      if (auto* behaviour = plot->GetComponent<PlotBehavior>()) behaviour->plotId = plot->name;
      generatedPlots[static_cast<std::size_t>(r) * static_cast<std::size_t>(columnCount) + static_cast<std::size_t>(c)] =
          plot;
    }
  }
  Log::Info(Format("[GridEditorTool] Generated {0} plots ({1} rows x {2} columns)", rowCount * columnCount, rowCount,
                   columnCount));
}

}  // namespace palmgrove
