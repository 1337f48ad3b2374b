/*
 * Turns dialog JSON into a linked graph of nodes by way of the plain records. The text, asset and
 * resource loads all end in LoadFromJson, which parses the text, fills the records and hands them
 * to BuildNodeGraph. That function creates the variables and then all nodes, and sets the links in
 * a second pass, because a child id may name a node that stands later in the file. Parent lists
 * are not in the format; they follow from the links. Bad single entries are skipped or fall back
 * to defaults, so a graph can come out smaller than its source.
 */
#include "game/dialog/dialog_json_loader.h"

#include <algorithm>
#include <map>

#include "engine/json/json_record.h"
#include "engine/log/log.h"
#include "engine/text/format.h"
#include "game/dialog/answer_node.h"
#include "game/engine_aliases.h"
#include "game/dialog/external_function_node.h"
#include "game/dialog/modify_variable_node.h"
#include "game/dialog/sentence_node.h"
#include "game/dialog/variable_condition_node.h"

namespace palmgrove::Quillmoor {

namespace {


// The lambda takes unsigned char because std::tolower is undefined for negative values, which the
// bytes of non-ASCII text have where char is signed.
std::string Lower(const std::string& s) {
  std::string out = s;
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Surrounding white space and letter case do not matter: " TRUE " gives true, while "1" and "yes"
// are refused. `out` is written only on success, so a caller's default survives a failed parse.
bool TryParseBool(const std::string& text, bool& out) {
  std::string_view s = text;
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  const std::string lower = Lower(std::string(s));
  if (lower != "true" && lower != "false") return false;
  out = lower == "true";
  return true;
}

// A value text fills every slot that it parses as; the variable's type decides later which counts.
// An empty text leaves them all at false, 0, 0.0 and empty text.
void FillValueSlots(const std::string& text, bool& b, std::int32_t& i, float& f, std::string& s) {
  if (text.empty()) return;
  // The parse results are ignored, as a text need not fit every slot. For " True " the bool slot
  // becomes true and the string slot gets the text with its spaces.
  TryParseBool(text, b);
  engine::TryParseInt32(text, i);
  engine::TryParseFloat(text, f);
  s = text;
}

// Parses by the variable's own type only. A text that is empty or does not parse leads to no
// SetValue call, so the variable keeps the value it was constructed with.
void SetVariableDefaultValue(Variable& variable, const std::string& text) {
  if (text.empty()) return;
  switch (variable.Type()) {
    case VariableType::Bool: {
      bool b = false;
      if (TryParseBool(text, b)) variable.SetValue(b);
      break;
    }
    case VariableType::Int: {
      std::int32_t i = 0;
      if (engine::TryParseInt32(text, i)) variable.SetValue(i);
      break;
    }
    case VariableType::Float: {
      float f = 0;
      if (engine::TryParseFloat(text, f)) variable.SetValue(f);
      break;
    }
    case VariableType::String:
      variable.SetValue(text);
      break;
  }
}

// Fills in everything but the child link, which LinkNode sets once all nodes exist. A sprite that
// cannot be loaded costs only a warning; the sentence is still built.
std::shared_ptr<Node> CreateSentenceNode(const DialogJsonNode& data) {
  auto node = std::make_shared<SentenceNode>();
  node->_sentence.CharacterName = data.characterName;
  node->_sentence.Text = data.text;
  if (!data.characterSprite.empty()) {
    node->_sentence.CharacterSprite = engine::Resources::LoadSprite(data.characterSprite);
    if (!node->_sentence.CharacterSprite) Log::Warning("[DialogJsonLoader] Sprite not found: " + data.characterSprite);
  }
  // The flag is raised only together with a non-empty name, so a raised flag means there is a
  // function name to use.
  if (!data.externalFunction.empty()) {
    node->_isExternalFunc = true;
    node->_externalFunctionName = data.externalFunction;
  }
  return node;
}

// Answers and ChildNodes grow in step, so index i means the same answer in both and LinkNode can
// fill the links by index. An answer that leads nowhere still gets its slot: with three answers
// and no childId on the second, ChildNodes has three entries and entry 1 stays unlinked.
std::shared_ptr<Node> CreateAnswerNode(const DialogJsonNode& data) {
  auto node = std::make_shared<AnswerNode>();
  for (const DialogJsonAnswer& answer : data.answers) {
    node->Answers.push_back(answer.text);
    node->ChildNodes.emplace_back();
  }
  // Taken from the finished list, so the count has to be updated too if answers are ever added or
  // dropped after this point.
  node->_amountOfAnswers = static_cast<std::int32_t>(node->Answers.size());
  return node;
}

std::shared_ptr<Node> CreateExternalFunctionNode(const DialogJsonNode& data) {
  auto node = std::make_shared<ExternalFunctionNode>();
  node->_functionName = data.functionName;
  return node;
}

std::shared_ptr<Node> CreateModifyVariableNode(const DialogJsonNode& data) {
  auto node = std::make_shared<ModifyVariableNode>();
  node->_variableName = data.variableName;
  node->_modifyType = DialogJsonLoader::ParseModificationType(data.modifyType);
  // The type of the named variable is not known here, since only this one record is at hand; hence
  // the value goes into all the slots that can read it.
  FillValueSlots(data.value, node->_boolValue, node->_intValue, node->_floatValue, node->_stringValue);
  return node;
}

std::shared_ptr<Node> CreateVariableConditionNode(const DialogJsonNode& data) {
  auto node = std::make_shared<VariableConditionNode>();
  node->_variableName = data.variableName;
  node->_conditionType = DialogJsonLoader::ParseConditionType(data.conditionType);
  // Same scheme as for a modification: the target is stored in each form it parses as.
  FillValueSlots(data.targetValue, node->_boolTargetValue, node->_intTargetValue, node->_floatTargetValue,
                 node->_stringTargetValue);
  return node;
}

// The node for the object's type; null (with a warning) for a type that is not accepted.
std::shared_ptr<Node> CreateNode(const DialogJsonNode& data) {
  // Only case is evened out, not white space: "Modify_Variable" is accepted, but "sentence " with
  // a trailing space is unknown. The warning below prints the type as it was written.
  const std::string type = Lower(data.type);
  if (type == "sentence") return CreateSentenceNode(data);
  if (type == "answer") return CreateAnswerNode(data);
  if (type == "modify_variable" || type == "modifyvariable" || type == "modify") return CreateModifyVariableNode(data);
  if (type == "variable_condition" || type == "variablecondition" || type == "condition") {
    return CreateVariableConditionNode(data);
  }
  if (type == "external_function" || type == "externalfunction" || type == "external") {
    return CreateExternalFunctionNode(data);
  }
  Log::Warning("[DialogJsonLoader] Unknown node type: " + data.type + " (id: " + data.id + ")");
  return nullptr;
}

// ParentNodes belongs to the concrete node classes, so the kind selects the cast. static_cast
// checks nothing at run time, so Kind() must agree with the object's real class. A new kind needs
// a case here and in LinkNode, or its nodes get no parents and no children.
void AddParentReference(const std::shared_ptr<Node>& child, const std::shared_ptr<Node>& parent) {
  switch (child->Kind()) {
    case NodeKind::Sentence:
      AddParent(static_cast<SentenceNode&>(*child).ParentNodes, parent);
      break;
    case NodeKind::Answer:
      AddParent(static_cast<AnswerNode&>(*child).ParentNodes, parent);
      break;
    case NodeKind::ModifyVariable:
      AddParent(static_cast<ModifyVariableNode&>(*child).ParentNodes, parent);
      break;
    case NodeKind::VariableCondition:
      AddParent(static_cast<VariableConditionNode&>(*child).ParentNodes, parent);
      break;
    case NodeKind::ExternalFunction:
      AddParent(static_cast<ExternalFunctionNode&>(*child).ParentNodes, parent);
      break;
  }
}

using NodeMap = std::map<std::string, std::shared_ptr<Node>, std::less<>>;

// Points `link` at the node of `id`, when the id names a built node, and lists the parent there.
void Link(NodeLink& link, const std::string& id, const std::shared_ptr<Node>& parent, const NodeMap& nodes) {
  // An empty id is the normal way to end a branch. An id that names no built node ends it as well,
  // without a log entry, and the link stays as it was.
  if (id.empty()) return;
  const auto it = nodes.find(id);
  if (it == nodes.end()) return;
  // Both directions are set together, so a parent is listed for exactly those links that were
  // made.
  link = it->second;
  AddParentReference(it->second, parent);
}

// `data` must be the record that `node` was built from; the kind decides which of its child ids
// are read. A condition's two branches are linked separately, so one of them may stay empty.
void LinkNode(const std::shared_ptr<Node>& node, const DialogJsonNode& data, const NodeMap& nodes) {
  switch (node->Kind()) {
    case NodeKind::Sentence:
      Link(static_cast<SentenceNode&>(*node).ChildNode, data.childId, node, nodes);
      break;
    case NodeKind::ModifyVariable:
      Link(static_cast<ModifyVariableNode&>(*node).ChildNode, data.childId, node, nodes);
      break;
    case NodeKind::ExternalFunction:
      Link(static_cast<ExternalFunctionNode&>(*node).ChildNode, data.childId, node, nodes);
      break;
    case NodeKind::VariableCondition: {
      auto& condition = static_cast<VariableConditionNode&>(*node);
      Link(condition.TrueChildNode, data.trueChildId, node, nodes);
      Link(condition.FalseChildNode, data.falseChildId, node, nodes);
      break;
    }
    case NodeKind::Answer: {
      auto& answer = static_cast<AnswerNode&>(*node);
      // CreateAnswerNode makes both lists equally long; the double bound keeps the indexing in
      // range should they ever differ.
      for (std::size_t i = 0; i < data.answers.size() && i < answer.ChildNodes.size(); ++i) {
        Link(answer.ChildNodes[i], data.answers[i].childId, node, nodes);
      }
      break;
    }
  }
}

}  // namespace

// Any other text, the empty one included, means String, so a variable without a type keeps its
// default value as plain text.
VariableType DialogJsonLoader::ParseVariableType(const std::string& text) {
  const std::string t = Lower(text);
  if (t == "bool" || t == "boolean") return VariableType::Bool;
  if (t == "int" || t == "integer") return VariableType::Int;
  if (t == "float" || t == "number") return VariableType::Float;
  return VariableType::String;
}

// Set is the fallback, so a modify node without modifyType assigns its value.
ModificationType DialogJsonLoader::ParseModificationType(const std::string& text) {
  const std::string t = Lower(text);
  if (t == "increase" || t == "add") return ModificationType::Increase;
  if (t == "decrease" || t == "subtract") return ModificationType::Decrease;
  if (t == "toggle") return ModificationType::Toggle;
  return ModificationType::Set;
}

// Equal has no spelling of its own in the list: "==", "equal" and an empty text all reach it
// through the last line, and so does any word not listed.
ConditionType DialogJsonLoader::ParseConditionType(const std::string& text) {
  const std::string t = Lower(text);
  if (t == "not_equal" || t == "notequal" || t == "!=") return ConditionType::NotEqual;
  if (t == "greater" || t == ">") return ConditionType::Greater;
  if (t == "greater_or_equal" || t == "greaterorequal" || t == ">=") return ConditionType::GreaterOrEqual;
  if (t == "less" || t == "<") return ConditionType::Less;
  if (t == "less_or_equal" || t == "lessorequal" || t == "<=") return ConditionType::LessOrEqual;
  return ConditionType::Equal;
}

// Errors end in a log entry and null, never in an exception from the parser. The checks go from
// cheap to costly: empty text, malformed text, then a record without nodes.
std::shared_ptr<DialogNodeGraph> DialogJsonLoader::LoadFromJson(std::string_view json) {
  if (json.empty()) {
    Log::Error("[DialogJsonLoader] JSON string is empty");
    return nullptr;
  }
  engine::json::Json root;
  try {
    // The arguments after the text range pass no parser callback, turn on exceptions, which the
    // catch below depends on, and let the parser skip comments in the JSON.
    root = engine::json::Json::parse(json.begin(), json.end(), nullptr, true, true);
  } catch (const engine::json::Json::exception& e) {
    Log::Error(std::string("[DialogJsonLoader] Failed to parse JSON: ") + e.what());
    return nullptr;
  }
  DialogJsonData data;
  engine::json::FromJson(root, data);  // a root that is no object reads as a record without nodes
  // Variables alone are not enough: a text with variables but no nodes is refused too.
  if (data.nodes.empty()) {
    Log::Error("[DialogJsonLoader] JSON has no nodes");
    return nullptr;
  }
  return BuildNodeGraph(data);
}

// The null check has to come before the text is read through the reference.
std::shared_ptr<DialogNodeGraph> DialogJsonLoader::LoadFromTextAsset(const engine::TextAssetRef& asset) {
  if (!asset) {
    Log::Error("[DialogJsonLoader] TextAsset is null");
    return nullptr;
  }
  return LoadFromJson(asset->text);
}

std::shared_ptr<DialogNodeGraph> DialogJsonLoader::LoadFromResources(std::string_view resourcePath) {
  const engine::TextAssetRef asset = engine::Resources::LoadText(resourcePath);
  if (!asset) {
    // The folder and the extension are added for the message only; the lookup above uses the path
    // as given.
    Log::Error("[DialogJsonLoader] File not found: Resources/" + std::string(resourcePath) + ".json");
    return nullptr;
  }
  return LoadFromJson(asset->text);
}

// Does not check for an empty record as LoadFromJson does: called directly with no usable nodes,
// it returns a graph with an empty NodesList, not null.
std::shared_ptr<DialogNodeGraph> DialogJsonLoader::BuildNodeGraph(const DialogJsonData& data) {
  auto graph = std::make_shared<DialogNodeGraph>();
  graph->name = kGraphName;

  if (!data.variables.empty()) {
    auto set = std::make_shared<VariablesConfig>();
    set->name = kVariablesName;
    for (const DialogJsonVariable& v : data.variables) {
      // The type is fixed here, before the default is read, because SetVariableDefaultValue picks
      // its parser by that type.
      Variable variable(v.name, ParseVariableType(v.type), v.saveToPrefs);
      SetVariableDefaultValue(variable, v.defaultValue);
      set->AddVariable(std::move(variable));  // an empty or repeated name is dropped
    }
    // Reached only when the data lists variables; otherwise the graph's VariablesConfig stays
    // null, and readers must expect that.
    graph->VariablesConfig = std::move(set);
  }

  // First pass: the nodes. Ids must be present and unique, so that every link is unambiguous.
  NodeMap byId;
  // Keeps the file's order, which the map, sorted by id, does not. The raw pointers aim into
  // data.nodes, which must not change while this function runs.
  std::vector<std::pair<std::shared_ptr<Node>, const DialogJsonNode*>> built;
  for (const DialogJsonNode& entry : data.nodes) {
    if (entry.id.empty()) {
      Log::Warning("[DialogJsonLoader] Node without id skipped (type: " + entry.type + ")");
      continue;
    }
    // The first entry with an id wins. If two nodes are called "a", the second is left out and
    // every link to "a" leads to the first.
    if (byId.count(entry.id)) {
      Log::Warning("[DialogJsonLoader] Duplicate node id skipped: " + entry.id);
      continue;
    }
    std::shared_ptr<Node> node = CreateNode(entry);
    // A node of unknown type is not registered, so links to its id stay empty and a later entry
    // may still use that id.
    if (!node) continue;
    node->name = entry.id;
    node->NodeGraph = graph;
    byId.emplace(entry.id, node);
    // Appended in file order, since the order of this list decides the start node.
    graph->NodesList.push_back(node);
    built.emplace_back(node, &entry);
  }
  // Second pass: the links, and the parent lists they imply.
  for (const auto& [node, source] : built) LinkNode(node, *source, byId);
  return graph;
}

}  // namespace palmgrove::Quillmoor
