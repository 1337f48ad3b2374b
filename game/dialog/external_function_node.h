#pragma once
// Calls a named game function, then goes on to its child.

#include <string>
#include <vector>

#include "game/dialog/node.h"

namespace palmgrove::Quillmoor {

class ExternalFunctionNode final : public Node {
 public:
  static constexpr const char* kDefaultAssetName = "New External Function Node";
  ExternalFunctionNode() : Node(kDefaultAssetName) {}
  NodeKind Kind() const override { return NodeKind::ExternalFunction; }

  std::string _functionName;
  std::string _description;  // for authors
  std::vector<NodeLink> ParentNodes;
  NodeLink ChildNode;

  const std::string& FunctionName() const { return _functionName; }
  const std::string& Description() const { return _description; }
  const std::string& GetExternalFunctionName() const { return _functionName; }
};

}  // namespace palmgrove::Quillmoor
