#pragma once
// The base of the five node kinds of a dialog graph. A node is a data asset: its name is its
// identity (the "id" of a JSON-built graph). The graph owns its nodes; links between nodes are
// weak, so a graph with cycles frees itself and a link never outlives its target.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector3.h"

namespace palmgrove::Quillmoor {

class DialogNodeGraph;

enum class NodeKind { Sentence, Answer, ModifyVariable, VariableCondition, ExternalFunction };

// The rectangle a graph editor draws a node in.
struct NodeRect {
  float x = 0, y = 0, width = 0, height = 0;
};

using NodeLink = std::weak_ptr<class Node>;

class Node {
 public:
  virtual ~Node() = default;
  virtual NodeKind Kind() const = 0;

  std::string name;
  std::weak_ptr<DialogNodeGraph> NodeGraph;
  // Graph-editor state.
  NodeRect Rect;
  bool IsDragging = false;
  bool IsSelected = false;
  float StandardHeight = 0;

  // The owning graph's localization table name, or empty text without a graph.
  std::string GetTableNameFromNodeGraph() const;

 protected:
  explicit Node(std::string assetName) : name(std::move(assetName)) {}
};

// True when the link points at a live node.
inline bool Linked(const NodeLink& link) { return !link.expired(); }
// Adds `parent` to the node's parents unless it is listed already.
void AddParent(std::vector<NodeLink>& parents, const std::shared_ptr<Node>& parent);

}  // namespace palmgrove::Quillmoor
