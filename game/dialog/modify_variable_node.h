#pragma once
// Changes a dialog variable: set, increase, decrease or toggle it by the node's value of the
// variable's type (the node keeps one value per type; only that one counts).

#include <cstdint>
#include <string>
#include <vector>

#include "game/dialog/dialog_types.h"
#include "game/dialog/node.h"

namespace palmgrove::Quillmoor {

class Variable;

class ModifyVariableNode final : public Node {
 public:
  static constexpr const char* kDefaultAssetName = "New Modify Variable Node";
  ModifyVariableNode() : Node(kDefaultAssetName) {}
  NodeKind Kind() const override { return NodeKind::ModifyVariable; }

  std::string _variableName;
  ModificationType _modifyType = ModificationType::Set;
  bool _boolValue = false;
  std::int32_t _intValue = 0;
  float _floatValue = 0;
  std::string _stringValue;
  std::vector<NodeLink> ParentNodes;
  NodeLink ChildNode;

  const std::string& VariableName() const { return _variableName; }
  ModificationType Modification() const { return _modifyType; }

  // Changes the variable of that name in the owning graph's set, in memory only (a stored entry
  // follows at the variable's next save).
  void ExecuteModification() const;
  // For authoring tools: "Set to 5", "Increased by 2.5", "Toggled" ...
  std::string GetModificationDescription() const;

 private:
  Variable* TargetVariable(bool warn) const;
};

}  // namespace palmgrove::Quillmoor
