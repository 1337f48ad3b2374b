/*
 * Two helpers that follow weak links: one asks the owning graph for its table name, the other
 * keeps a parent list free of duplicates.
 */
#include "game/dialog/node.h"

#include <algorithm>

#include "game/dialog/dialog_node_graph.h"

namespace palmgrove::Quillmoor {

std::string Node::GetTableNameFromNodeGraph() const {
  const auto graph = NodeGraph.lock();
  return graph ? graph->LocalizationTableName() : std::string();
}

void AddParent(std::vector<NodeLink>& parents, const std::shared_ptr<Node>& parent) {
  // Compares the targets; an expired link locks to null.
  const bool listed = std::any_of(parents.begin(), parents.end(),
                                  [&](const NodeLink& p) { return p.lock() == parent; });
  if (!listed) parents.push_back(parent);
}

}  // namespace palmgrove::Quillmoor
