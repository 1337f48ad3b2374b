/*
 * Feeds JSON texts to the dialog loader and checks the node graph that comes back, or the null and
 * the log line when a text is refused. Most tests pass a node array through a helper that wraps it
 * into a full document, then look up nodes by id as the concrete type they expect. Bad entries are
 * dropped one by one with a log line, while a text without usable nodes gives no graph at all. The
 * last tests read from resource folders instead of strings, so portraits are looked up as well.
 */
#include "game/dialog/dialog_json_loader.h"

#include <gtest/gtest.h>

#include <fstream>

#include "game/dialog/answer_node.h"
#include "game/dialog/modify_variable_node.h"
#include "game/dialog/sentence_node.h"
#include "game/dialog/variable_condition_node.h"
#include "support/test_runtime.h"

using namespace palmgrove::Quillmoor;

namespace {

// The runtime base supplies the log, a data folder and the engine systems the tests use.
class DialogJsonLoaderTest : public testing_support::RuntimeTest {
 protected:
  // A node keeps its JSON id as its name. The result is null both when no node has the id and when
  // the node is of another type, so one null check covers presence and type together.
  template <class T>
  static std::shared_ptr<T> NodeOf(const DialogNodeGraph& graph, const std::string& id) {
    for (const auto& n : graph.NodesList) {
      if (n->name == id) return std::dynamic_pointer_cast<T>(n);
    }
    return nullptr;
  }
  // Both arguments must be JSON arrays as text, since they are pasted in unchanged. The default
  // "[]" stands for a dialog without variables.
  static std::shared_ptr<DialogNodeGraph> Load(const std::string& nodes, const std::string& variables = "[]") {
    return DialogJsonLoader::LoadFromJson("{\"variables\":" + variables + ",\"nodes\":" + nodes + "}");
  }
};

TEST_F(DialogJsonLoaderTest, NodeTypesMatchInAnyLetterCaseButNotWithAHyphen) {
  const auto graph = Load(R"([
    {"id":"m1","type":"MODIFY_VARIABLE"}, {"id":"m2","type":"Modify"}, {"id":"m3","type":"modifyvariable"},
    {"id":"c1","type":"Condition"}, {"id":"e1","type":"EXTERNAL"}, {"id":"s1","type":"Sentence"},
    {"id":"x1","type":"modify-variable"}, {"id":"x2"}])");
  ASSERT_NE(graph, nullptr);
  EXPECT_NE(NodeOf<ModifyVariableNode>(*graph, "m1"), nullptr);
  EXPECT_NE(NodeOf<ModifyVariableNode>(*graph, "m2"), nullptr);
  EXPECT_NE(NodeOf<ModifyVariableNode>(*graph, "m3"), nullptr);
  EXPECT_NE(NodeOf<VariableConditionNode>(*graph, "c1"), nullptr);
  // Eight entries go in and two are dropped, x1 for its hyphen and x2 for its missing type, which
  // leaves 6. An unknown type costs only its own node, not the graph.
  EXPECT_EQ(graph->NodesList.size(), 6u);
  EXPECT_TRUE(log().Contains("[DialogJsonLoader] Unknown node type: modify-variable (id: x1)"));
  // The two spaces are intended: a missing type is reported as an empty text between them.
  EXPECT_TRUE(log().Contains("[DialogJsonLoader] Unknown node type:  (id: x2)"));
  EXPECT_EQ(graph->name, "JsonDialogGraph");
}

// The one value text is tried as bool, int, float and string separately, and a slot it does not
// parse as keeps false or zero.
TEST_F(DialogJsonLoaderTest, ValueTextsFillEverySlotTheyParseAs) {
  const auto graph = Load(R"([
    {"id":"five","type":"modify","value":"5","modifyType":"ADD"},
    {"id":"half","type":"modify","value":"2.5","modifyType":"multiply"},
    {"id":"yes","type":"modify","value":" True ","modifyType":"toggle"},
    {"id":"none","type":"condition","conditionType":"=>"},
    {"id":"ge","type":"condition","conditionType":"GreaterOrEqual","targetValue":"-3"}])");
  ASSERT_NE(graph, nullptr);
  const auto five = NodeOf<ModifyVariableNode>(*graph, "five");
  EXPECT_EQ(five->_boolValue, false);
  EXPECT_EQ(five->_intValue, 5);
  EXPECT_FLOAT_EQ(five->_floatValue, 5.0f);
  EXPECT_EQ(five->_stringValue, "5");
  EXPECT_EQ(five->Modification(), ModificationType::Increase);
  const auto half = NodeOf<ModifyVariableNode>(*graph, "half");
  // "2.5" is not cut down to 2: it does not parse as an integer, so the slot stays 0.
  EXPECT_EQ(half->_intValue, 0);
  EXPECT_FLOAT_EQ(half->_floatValue, 2.5f);
  EXPECT_EQ(half->_stringValue, "2.5");
  // An unknown modification such as "multiply" falls back to Set, while "ADD" above is accepted as
  // another word for Increase.
  EXPECT_EQ(half->Modification(), ModificationType::Set);
  const auto yes = NodeOf<ModifyVariableNode>(*graph, "yes");
  // Blanks around the word and a capital letter do not stop it from reading as true.
  EXPECT_TRUE(yes->_boolValue);
  EXPECT_EQ(yes->Modification(), ModificationType::Toggle);
  // "=>" is not a known comparison, so the condition falls back to Equal.
  EXPECT_EQ(NodeOf<VariableConditionNode>(*graph, "none")->Condition(), ConditionType::Equal);
  const auto ge = NodeOf<VariableConditionNode>(*graph, "ge");
  EXPECT_EQ(ge->Condition(), ConditionType::GreaterOrEqual);
  EXPECT_EQ(ge->_intTargetValue, -3);
}

TEST_F(DialogJsonLoaderTest, VariablesTakeTheirTypeAndDefaultAndDropBadNames) {
  const auto graph = Load(R"([{"id":"s","type":"sentence"}])", R"([
    {"name":"koin","type":"Integer","defaultValue":"7","saveToPrefs":true},
    {"name":"jarak","type":"double","defaultValue":"1.5"},
    {"name":"aktif","type":"boolean","defaultValue":"ya"},
    {"name":"","type":"int"}, {"name":"koin","type":"int","defaultValue":"9"}])");
  ASSERT_NE(graph, nullptr);
  ASSERT_NE(graph->VariablesConfig, nullptr);
  const VariablesConfig& set = *graph->VariablesConfig;
  EXPECT_EQ(set.name, "JsonDialogVariables");
  // Five entries give three variables: the nameless one and the second "koin" are dropped. The
  // first "koin" wins, so its value below is 7 and not 9.
  ASSERT_EQ(set.Variables().size(), 3u);
  EXPECT_EQ(set.GetVariable("koin")->GetIntValue(), 7);
  EXPECT_TRUE(set.GetVariable("koin")->SaveToPrefs());
  EXPECT_EQ(set.GetVariable("jarak")->Type(), VariableType::String) << "double is no accepted type";
  EXPECT_EQ(set.GetVariable("jarak")->GetStringValue(), "1.5");
  // "ya" does not parse as a boolean, so the variable starts as false.
  EXPECT_FALSE(set.GetVariable("aktif")->GetBoolValue());
  EXPECT_EQ(Load(R"([{"id":"s","type":"sentence"}])")->VariablesConfig, nullptr) << "no variables: no set";
}

TEST_F(DialogJsonLoaderTest, LinksAndParentsFollowTheIds) {
  const auto graph = Load(R"([
    {"id":"q","type":"answer","answers":[{"text":"Ya","childId":"s"},{"text":"Tidak"},{"text":"Lagi","childId":"s"}]},
    {"id":"s","type":"sentence","childId":"s"},
    {"id":"c","type":"condition","trueChildId":"s","falseChildId":"hilang"}])");
  ASSERT_NE(graph, nullptr);
  const auto q = NodeOf<AnswerNode>(*graph, "q");
  const auto s = NodeOf<SentenceNode>(*graph, "s");
  const auto c = NodeOf<VariableConditionNode>(*graph, "c");
  // There is one child entry for each answer, linked or not. "Tidak" has no child but keeps index
  // 1, so "Lagi" stays at index 2; leaving the entry out would shift the later answers onto wrong
  // children.
  ASSERT_EQ(q->ChildNodes.size(), 3u);
  // q names s before s appears in the text, so a link does not depend on the order of the nodes.
  EXPECT_EQ(q->ChildNodes[0].lock(), s);
  EXPECT_FALSE(Linked(q->ChildNodes[1])) << "an answer without childId leaves an empty entry";
  EXPECT_EQ(s->ChildNode.lock(), s) << "a node may link to itself";
  EXPECT_EQ(c->TrueChildNode.lock(), s);
  // The id "hilang" belongs to no node. That branch stays unlinked and the rest of the graph still
  // loads.
  EXPECT_FALSE(Linked(c->FalseChildNode));
  // Parents are listed once each: q (twice linked), s itself, c.
  ASSERT_EQ(s->ParentNodes.size(), 3u);
  // Parents come in the order of the nodes in the text: q, s, c.
  EXPECT_EQ(s->ParentNodes[0].lock(), q);
  EXPECT_EQ(s->ParentNodes[1].lock(), s);
  EXPECT_EQ(s->ParentNodes[2].lock(), c);
}

TEST_F(DialogJsonLoaderTest, TwoLoadsOfOneTextAreIndependent) {
  const std::string text = R"({"variables":[{"name":"n","type":"int","defaultValue":"1"}],
                               "nodes":[{"id":"s","type":"sentence"}]})";
  const auto a = DialogJsonLoader::LoadFromJson(text);
  const auto b = DialogJsonLoader::LoadFromJson(text);
  // If both graphs shared one set of variables, the second would now read 5 instead of its default
  // 1.
  a->VariablesConfig->GetVariable("n")->SetValue(std::int32_t{5});
  EXPECT_EQ(b->VariablesConfig->GetVariable("n")->GetIntValue(), 1);
}

TEST_F(DialogJsonLoaderTest, RefusesTextsWithoutNodesOrThatAreNoJson) {
  EXPECT_EQ(DialogJsonLoader::LoadFromJson(""), nullptr);
  EXPECT_TRUE(log().Contains("[DialogJsonLoader] JSON string is empty"));
  // A parse error is caught inside the loader: the caller gets null and a log line, not an
  // exception.
  EXPECT_EQ(DialogJsonLoader::LoadFromJson("{\"nodes\": [}"), nullptr);
  EXPECT_TRUE(log().ContainsPart("[DialogJsonLoader] Failed to parse JSON: [json.exception.parse_error"));
  // All five are valid JSON but have no usable node list: the key is missing, the list is empty,
  // the root is an array or null, or "nodes" is a string.
  for (const char* empty : {"{}", "{\"nodes\":[]}", "[1,2]", "null", "{\"nodes\":\"x\"}"}) {
    // Every case expects the same line, so the log is emptied first; otherwise the line from the
    // previous case would satisfy the check.
    log().Clear();
    EXPECT_EQ(DialogJsonLoader::LoadFromJson(empty), nullptr) << empty;
    EXPECT_TRUE(log().Contains("[DialogJsonLoader] JSON has no nodes")) << empty;
  }
  EXPECT_EQ(DialogJsonLoader::LoadFromTextAsset(nullptr), nullptr);
  EXPECT_TRUE(log().Contains("[DialogJsonLoader] TextAsset is null"));
}

TEST_F(DialogJsonLoaderTest, IdsMustBePresentAndUnique) {
  const auto graph = Load(R"([{"type":"sentence","text":"tanpa id"},
    {"id":"a","type":"sentence","text":"pertama","childId":"a"},{"id":"a","type":"sentence","text":"kedua"}])");
  // Three entries leave one: the first has no id, and the third repeats "a", where the earlier
  // node is kept.
  ASSERT_EQ(graph->NodesList.size(), 1u);
  EXPECT_EQ(NodeOf<SentenceNode>(*graph, "a")->GetText(), "pertama");
  EXPECT_TRUE(log().Contains("[DialogJsonLoader] Duplicate node id skipped: a"));
}

TEST_F(DialogJsonLoaderTest, ResourcesAndPortraitsComeFromTheResourcesFolder) {
  const auto dir = dataDir() / "res";
  std::filesystem::create_directories(dir / "Portraits");
  // The file holds three letters and no picture, yet the sprite is found, so the load does not
  // depend on the image data.
  std::ofstream(dir / "Portraits" / "Sumi.png") << "png";
  std::ofstream(dir / "Salam.json") << R"({"nodes":[
      {"id":"a","type":"sentence","characterSprite":"Portraits/Sumi","childId":"b"},
      {"id":"b","type":"sentence","characterSprite":"Portraits/Hilang"}]})";
  rt().System<engine::ResourceStore>().SetRoot(dir);
  // The name is given without its extension; the loader adds ".json" itself.
  const auto graph = DialogJsonLoader::LoadFromResources("Salam");
  ASSERT_NE(graph, nullptr);
  ASSERT_NE(NodeOf<SentenceNode>(*graph, "a")->GetCharacterSprite(), nullptr);
  EXPECT_EQ(NodeOf<SentenceNode>(*graph, "a")->GetCharacterSprite()->name, "Portraits/Sumi");
  // A missing portrait leaves the sprite empty and is logged, but the sentence stays in the graph.
  EXPECT_EQ(NodeOf<SentenceNode>(*graph, "b")->GetCharacterSprite(), nullptr);
  EXPECT_TRUE(log().Contains("[DialogJsonLoader] Sprite not found: Portraits/Hilang"));
  // A path that climbs above the root gives null, with the same report as a file that does not
  // exist.
  EXPECT_EQ(DialogJsonLoader::LoadFromResources("../Salam"), nullptr);
  EXPECT_TRUE(log().Contains("[DialogJsonLoader] File not found: Resources/../Salam.json"));
}

TEST_F(DialogJsonLoaderTest, TheNegotiationLoadsWithItsVariablesAndEveryLink) {
  const auto graph = DialogJsonLoader::LoadFromResources("Dialogs/PenggusuranRumah");
  ASSERT_NE(graph, nullptr);
  EXPECT_FALSE(log().ContainsPart("[DialogJsonLoader]")) << "no node skipped, no portrait missing";
  ASSERT_NE(graph->VariablesConfig, nullptr);
  EXPECT_TRUE(graph->VariablesConfig->HasVariable("dealBerhasil"));
  for (const auto& node : graph->NodesList) {
    // The cast passes over the other node types, so a portrait is demanded of sentences only.
    if (const auto s = std::dynamic_pointer_cast<SentenceNode>(node)) {
      EXPECT_NE(s->GetCharacterSprite(), nullptr) << s->name;
    }
  }
}

}  // namespace
