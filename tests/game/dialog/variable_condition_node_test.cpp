/*
 * Checks how a condition node compares a dialog variable with its target for each variable type.
 * Evaluate builds a new graph, node and handler for every comparison and leaves the node's
 * description in the fixture, where the latest one can be read. A missing name, handler or
 * variable must give false and a log line.
 */
#include "game/dialog/variable_condition_node.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/dialog/dialog_node_graph.h"
#include "game/dialog/dialog_variables_handler.h"
#include "support/test_runtime.h"

using namespace palmgrove::Quillmoor;

namespace {

class VariableConditionNodeTest : public testing_support::RuntimeTest {
 protected:
  // Evaluates `condition` of a variable holding `value` against `target`, on a fresh graph.
  template <class T>
  bool Evaluate(VariableType type, T value, ConditionType condition, T target) {
    auto graph = std::make_shared<DialogNodeGraph>();
    graph->VariablesConfig = std::make_shared<VariablesConfig>();
    Variable v("v", type, false);
    v.SetValue(value);
    graph->VariablesConfig->AddVariable(v);
    VariableConditionNode node;
    node.NodeGraph = graph;
    node._variableName = "v";
    node._conditionType = condition;
    // All four targets are filled from the one value, so the node can read the one for its
    // variable's type and Evaluate need not choose.
    node._boolTargetValue = ToBool(DialogValue(target));
    node._intTargetValue = ToInt(DialogValue(target));
    node._floatTargetValue = ToFloat(DialogValue(target));
    node._stringTargetValue = ToText(DialogValue(target));
    // The description needs no handler: it finds the variable through the node's graph.
    description_ = node.GetConditionDescription();
    DialogVariablesHandler handler(graph->VariablesConfig);
    return node.EvaluateCondition(&handler);
  }
  std::string description_;
};

struct FloatCase {
  float value;
  ConditionType condition;
  float target;
  bool expected;
};

TEST_F(VariableConditionNodeTest, FloatsCompareWithinAMillionthOfTheLarger) {
  const float nan = std::nanf("");
  // At 1000000 the tolerance is about 1, so a difference of 0.5 counts as equal. At 1 it is about
  // 0.000001, so 0.001 does not, and near zero it shrinks along with the values. With nan only
  // NotEqual holds.
  const FloatCase cases[] = {
      {0.0f, ConditionType::Equal, 0.0f, true},
      {0.0f, ConditionType::Equal, 0.0000001f, false},
      {1000000.0f, ConditionType::Equal, 1000000.5f, true},
      {1000000.0f, ConditionType::NotEqual, 1000000.5f, false},
      {1.0f, ConditionType::Equal, 1.001f, false},
      {nan, ConditionType::Equal, nan, false},
      {nan, ConditionType::NotEqual, 1.0f, true},
      {nan, ConditionType::Greater, 1.0f, false},
      {2.0f, ConditionType::GreaterOrEqual, 2.0f, true},
      {1.5f, ConditionType::Less, 2.0f, true},
  };
  for (const FloatCase& c : cases) {
    EXPECT_EQ(Evaluate(VariableType::Float, c.value, c.condition, c.target), c.expected)
        << c.value << " op " << static_cast<int>(c.condition) << " " << c.target;
  }
}

TEST_F(VariableConditionNodeTest, BoolsHaveNoOrderAndTextsCompareOrdinally) {
  for (ConditionType c : {ConditionType::Greater, ConditionType::GreaterOrEqual, ConditionType::Less,
                          ConditionType::LessOrEqual}) {
    EXPECT_FALSE(Evaluate(VariableType::Bool, true, c, false));
    // Even the two comparisons that include equality are false for equal bools.
    EXPECT_FALSE(Evaluate(VariableType::Bool, true, c, true));
  }
  EXPECT_TRUE(Evaluate(VariableType::Bool, true, ConditionType::Equal, true));
  EXPECT_TRUE(Evaluate(VariableType::String, std::string("Zebra"), ConditionType::Less, std::string("apel")))
      << "upper case sorts before lower case";
  EXPECT_TRUE(Evaluate(VariableType::String, std::string("b"), ConditionType::GreaterOrEqual, std::string("b")));
  EXPECT_TRUE(Evaluate(VariableType::Int, std::int32_t{5}, ConditionType::LessOrEqual, std::int32_t{5}));
  // Holds the text of the last Evaluate call, so this check has to follow the Int comparison
  // directly.
  EXPECT_EQ(description_, "v <= 5");
}

TEST_F(VariableConditionNodeTest, AnythingMissingIsFalseWithAWarning) {
  // Each step fills the gap reported before it, which pins the order of the checks: name, then
  // handler, then variable.
  VariableConditionNode node;
  EXPECT_FALSE(node.EvaluateCondition(nullptr));
  EXPECT_TRUE(log().Contains("Variable name is empty in VariableConditionNode"));
  node._variableName = "x";
  EXPECT_FALSE(node.EvaluateCondition(nullptr));
  EXPECT_TRUE(log().Contains("Variables handler is null"));
  DialogVariablesHandler noSet(nullptr);
  EXPECT_FALSE(node.EvaluateCondition(&noSet));
  EXPECT_TRUE(log().Contains("Variable 'x' not found"));
  // This node was never given a graph, so there is no set to describe.
  EXPECT_EQ(node.GetConditionDescription(), "No variables config");
}

}  // namespace
