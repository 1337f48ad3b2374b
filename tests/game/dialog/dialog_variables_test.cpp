// Dialog variables: their set, their persistence in the preference store, the handler's reads
// and writes, and what a modify node does to each type.

#include <gtest/gtest.h>

#include <limits>

#include "engine/prefs/player_prefs.h"
#include "game/dialog/dialog_node_graph.h"
#include "game/dialog/dialog_variables_handler.h"
#include "game/dialog/modify_variable_node.h"
#include "support/test_runtime.h"

using namespace engine;
using namespace palmgrove::Quillmoor;

namespace {

// ModifyOn has to run before Target, which reads the graph that ModifyOn builds.
class DialogVariablesTest : public testing_support::RuntimeTest {
 protected:
  // A graph whose set holds one variable; the modify node belongs to it.
  std::shared_ptr<ModifyVariableNode> ModifyOn(Variable variable) {
    // Each call replaces the graph, so a loop over cases starts every round with a new set and no
    // earlier result.
    graph_ = std::make_shared<DialogNodeGraph>();
    graph_->VariablesConfig = std::make_shared<VariablesConfig>();
    graph_->VariablesConfig->AddVariable(std::move(variable));
    auto node = std::make_shared<ModifyVariableNode>();
    node->NodeGraph = graph_;
    // The parameter has been moved from by now, so the name is read back from the set.
    node->_variableName = graph_->VariablesConfig->Variables().front().Name();
    graph_->NodesList.push_back(node);
    return node;
  }
  // ModifyOn takes its variable by value, so the caller's object stays as it was and a
  // modification can be seen only here, in the set's own entry.
  Variable& Target() { return graph_->VariablesConfig->MutableVariables().front(); }

  std::shared_ptr<DialogNodeGraph> graph_;
};

TEST_F(DialogVariablesTest, TheFirstVariableOfANameCountsAndRepeatsAreRefused) {
  VariablesConfig set;
  Variable first("koin", VariableType::Int, false);
  first.SetValue(std::int32_t{1});
  Variable second("koin", VariableType::Int, false);
  second.SetValue(std::int32_t{2});
  set.AddVariable(first);
  set.AddVariable(second);
  // A variable without a name is refused as well; the size of 1 below covers both this and the
  // repeated koin.
  set.AddVariable(Variable("", VariableType::Bool, false));
  ASSERT_EQ(set.Variables().size(), 1u);
  // The value 1 shows that the earlier entry was kept; had the repeat replaced it, this would be
  // 2.
  EXPECT_EQ(set.GetVariable("koin")->GetIntValue(), 1);
  EXPECT_EQ(set.GetVariable("Koin"), nullptr) << "names match exactly";
  set.RemoveVariable("koin");
  EXPECT_FALSE(set.HasVariable("koin"));
}

TEST_F(DialogVariablesTest, ConversionsNeverStopTheGame) {
  Variable v("x", VariableType::Int, false);
  // Text given to an Int variable is converted: "42" reads back as 42, and text that is no number
  // as 0 instead of throwing.
  v.SetValue(DialogValue(std::string("42")));
  EXPECT_EQ(v.GetIntValue(), 42);
  v.SetValue(DialogValue(std::string("bukan angka")));
  EXPECT_EQ(v.GetIntValue(), 0);
  v.SetValue(DialogValue(2.5f));
  EXPECT_EQ(v.GetIntValue(), 2) << "halves round to even";
  // The text comes from the rounded integer, so the fraction of 2.5 is really gone and not just
  // hidden by the integer read.
  EXPECT_EQ(v.GetValue<std::string>(), "2");
  Variable f("f", VariableType::Float, false);
  // The comma is the decimal separator in both directions, on parsing here and on printing below.
  f.SetValue(DialogValue(std::string("2,5")));
  EXPECT_FLOAT_EQ(f.GetFloatValue(), 2.5f);
  EXPECT_EQ(f.GetValueAsString(), "2,5") << "floats read as the game writes numbers";
  Variable b("b", VariableType::Bool, false);
  // Surrounding blanks and letter case are ignored on the way in, while the output has the one
  // spelling "True".
  b.SetValue(DialogValue(std::string(" TRUE ")));
  EXPECT_EQ(b.GetValueAsString(), "True");
}

TEST_F(DialogVariablesTest, StoredValuesOverrideMemoryAndAStoredTwoIsNotTrue) {
  // The entries are in place before the handler exists. Their keys are "V_" followed by the
  // variable's name.
  PlayerPrefs::SetInt("V_setuju", 2);
  PlayerPrefs::SetString("V_nama", "Sumi");
  auto set = std::make_shared<VariablesConfig>();
  Variable setuju("setuju", VariableType::Bool, true);
  // Memory says true and the store says 2, so a result of false shows both that the store wins and
  // that its integer is not merely tested for being nonzero.
  setuju.SetValue(true);
  set->AddVariable(setuju);
  Variable nama("nama", VariableType::String, true);
  set->AddVariable(nama);
  Variable kosong("kosong", VariableType::Int, true);
  kosong.SetValue(std::int32_t{7});
  set->AddVariable(kosong);
  DialogVariablesHandler handler(set);
  EXPECT_FALSE(handler.GetVariableValue<bool>("setuju")) << "true exactly when the integer is 1";
  EXPECT_EQ(handler.GetVariableValue<std::string>("nama"), "Sumi");
  EXPECT_EQ(handler.GetVariableValue<std::int32_t>("kosong"), 7) << "no entry: the value in memory stays";
  // An unknown name gives the zero value of the requested type and a log line, so callers get no
  // separate sign of failure.
  EXPECT_EQ(handler.GetVariableValue<std::int32_t>("tidak_ada"), 0);
  EXPECT_TRUE(log().Contains("Variable 'tidak_ada' not found"));
}

TEST_F(DialogVariablesTest, DirectWritesNeedTheVariablesTypeAndAreStoredAtOnce) {
  auto set = std::make_shared<VariablesConfig>();
  set->AddVariable(Variable("skor", VariableType::Int, true));
  DialogVariablesHandler handler(set);
  std::vector<std::string> changed;
  handler.VariableChanged.Add([&](const std::string& name) { changed.push_back(name); });
  // Unlike SetValue, which converts, a direct write of another type is dropped: no conversion to 2
  // and no change event.
  handler.SetVariableValueDirect("skor", 2.5f);
  handler.SetVariableValueDirect("skor", true);
  EXPECT_TRUE(changed.empty()) << "a float or bool is not an Int";
  handler.SetVariableValueDirect("skor", std::int32_t{9});
  EXPECT_EQ(changed, std::vector<std::string>{"skor"});
  // The restart stands for a crash, so a value still waiting to be saved would be lost here.
  RestartAfterCrash();
  EXPECT_EQ(PlayerPrefs::GetInt("V_skor"), 9) << "flushed with the write";
}

TEST_F(DialogVariablesTest, AModifiedPersistentVariableOutlivesARestart) {
  Variable kunjungan("kunjungan", VariableType::Int, true);
  kunjungan.SetValue(std::int32_t{4});
  auto node = ModifyOn(kunjungan);
  node->_modifyType = ModificationType::Increase;
  node->_intValue = 1;
  // The node reaches its variable through its graph, so the handler is given that same set. The
  // stored result is then 4 + 1 = 5.
  DialogVariablesHandler handler(graph_->VariablesConfig);
  int events = 0;
  // Compares addresses, so the count rises only if the event carries this very node and not a copy
  // of it.
  handler.VariableModified.Add([&](const ModifyVariableNode& n) { events += &n == node.get() ? 1 : 0; });
  handler.ExecuteModifyVariableNode(node.get());
  EXPECT_EQ(events, 1);
  RestartAfterCrash();
  EXPECT_EQ(PlayerPrefs::GetInt("V_kunjungan"), 5);
}

TEST_F(DialogVariablesTest, ResetGivesZeroValuesNotTheInitialOnes) {
  auto set = std::make_shared<VariablesConfig>();
  Variable nama("nama", VariableType::String, true);
  nama.SetValue("Sumi");
  set->AddVariable(nama);
  DialogVariablesHandler handler(set);
  // The entry in the store survives a reset: the key must still exist afterwards, and "Sumi" does
  // not come back as a default.
  handler.ResetAllVariables();
  EXPECT_EQ(set->GetVariable("nama")->GetStringValue(), "");
  EXPECT_TRUE(PlayerPrefs::HasKey("V_nama"));
  EXPECT_TRUE(log().Contains("All variables reset to defaults"));
}

struct IntCase {
  std::int32_t start;
  ModificationType type;
  std::int32_t value;
  std::int32_t expected;
};

TEST_F(DialogVariablesTest, IntegerChangesWrapAroundInsteadOfOverflowing) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
  // Results are taken modulo 2^32. In the third case 5 - kMin is 2^31 + 5, which is out of range
  // and wraps to kMin + 5.
  const IntCase cases[] = {
      {kMax, ModificationType::Increase, 1, kMin},
      {kMin, ModificationType::Decrease, 1, kMax},
      {5, ModificationType::Decrease, kMin, kMin + 5},
      {5, ModificationType::Toggle, 3, 3},  // Toggle of a number sets it
      {5, ModificationType::Set, -2, -2},
  };
  for (const IntCase& c : cases) {
    Variable v("n", VariableType::Int, false);
    v.SetValue(c.start);
    auto node = ModifyOn(v);
    node->_modifyType = c.type;
    node->_intValue = c.value;
    node->ExecuteModification();
    EXPECT_EQ(Target().GetIntValue(), c.expected) << c.start << " by " << c.value;
  }
}

struct TextCase {
  const char* start;
  ModificationType type;
  const char* value;
  const char* expected;
};

TEST_F(DialogVariablesTest, TextChangesAppendRemoveAndNeverLoopOnEmptyText) {
  // Removal takes out every occurrence: without its three x, "x-y-x-y-x" leaves "-y--y-". In "aaa"
  // the first two letters match "aa" and the search goes on behind them, leaving one a. Empty text
  // would match everywhere without advancing, so removing it has to leave the start value alone.
  const TextCase cases[] = {
      {"ab", ModificationType::Increase, "cd", "abcd"},
      {"x-y-x-y-x", ModificationType::Decrease, "x", "-y--y-"},
      {"aaa", ModificationType::Decrease, "aa", "a"},  // left to right, not overlapping
      {"tetap", ModificationType::Decrease, "", "tetap"},
      {"lama", ModificationType::Toggle, "baru", "baru"},
  };
  for (const TextCase& c : cases) {
    Variable v("s", VariableType::String, false);
    v.SetValue(c.start);
    auto node = ModifyOn(v);
    node->_modifyType = c.type;
    node->_stringValue = c.value;
    node->ExecuteModification();
    EXPECT_EQ(Target().GetStringValue(), c.expected) << c.start;
  }
}

TEST_F(DialogVariablesTest, BoolIncreaseSetsAndToggleFlips) {
  Variable v("b", VariableType::Bool, false);
  auto node = ModifyOn(v);
  node->_modifyType = ModificationType::Increase;
  node->_boolValue = true;
  node->ExecuteModification();
  EXPECT_TRUE(Target().GetBoolValue());
  // The node's bool value is still true here, so the false below shows that Toggle flips the
  // current value and ignores the node's own.
  node->_modifyType = ModificationType::Toggle;
  node->ExecuteModification();
  EXPECT_FALSE(Target().GetBoolValue());
  EXPECT_EQ(node->GetModificationDescription(), "Toggled");
  // Nothing is executed for this step; the description is built from the node's settings, and Set
  // names its value where Toggle does not.
  node->_modifyType = ModificationType::Set;
  EXPECT_EQ(node->GetModificationDescription(), "Set to True");
}

TEST_F(DialogVariablesTest, AMissingVariableChangesNothingAndSaysSo) {
  auto node = ModifyOn(Variable("ada", VariableType::Int, false));
  // Renaming the node after the set was built makes its lookup fail while the graph and the set
  // are still there.
  node->_variableName = "hilang";
  DialogVariablesHandler handler(graph_->VariablesConfig);
  handler.ExecuteModifyVariableNode(node.get());
  handler.ExecuteModifyVariableNode(nullptr);
  EXPECT_TRUE(log().Contains("Variable 'hilang' not found"));
  EXPECT_TRUE(log().Contains("ModifyVariableNode is null"));
  // The modification type was not assigned, so the text also shows that Set is the default; the
  // missing variable turns the value into "null".
  EXPECT_EQ(node->GetModificationDescription(), "Set to null");
}

}  // namespace
