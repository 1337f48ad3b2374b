#pragma once
// A branch on a dialog variable: compares it with the node's target value of the variable's
// type and goes on to TrueChildNode or FalseChildNode.

#include <cstdint>
#include <string>
#include <vector>

#include "game/dialog/dialog_types.h"
#include "game/dialog/node.h"

namespace palmgrove::Quillmoor {

class DialogVariablesHandler;

class VariableConditionNode final : public Node {
 public:
  static constexpr const char* kDefaultAssetName = "New Variable Condition Node";
  VariableConditionNode() : Node(kDefaultAssetName) {}
  NodeKind Kind() const override { return NodeKind::VariableCondition; }

  std::string _variableName;
  ConditionType _conditionType = ConditionType::Equal;
  bool _boolTargetValue = false;
  std::int32_t _intTargetValue = 0;
  float _floatTargetValue = 0;
  std::string _stringTargetValue;
  std::vector<NodeLink> ParentNodes;
  NodeLink TrueChildNode;
  NodeLink FalseChildNode;

  const std::string& VariableName() const { return _variableName; }
  ConditionType Condition() const { return _conditionType; }

  // Compares the running dialog's variable with the target; false when anything is missing.
  bool EvaluateCondition(const DialogVariablesHandler* handler) const;
  // For authoring tools: "coins >= 5", "No variable selected" ...
  std::string GetConditionDescription() const;
};

// Floats are equal when they differ by less than a millionth of the larger or eight times the
// smallest float; comparisons with a NaN are false.
bool ApproximatelyEqual(float a, float b);

}  // namespace palmgrove::Quillmoor
