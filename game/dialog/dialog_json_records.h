/*
 * Holds one dialog as nested records between parsing and graph building: a root with nodes and
 * variables, and answers inside the nodes. Each Visit pairs JSON keys with fields and is a
 * template, so one list of pairs serves whatever visitor is passed in. A field that is missing
 * from Visit is not filled from JSON.
 */
#pragma once
// The dialog JSON format as plain records: keys in declaration order, absent keys at their
// defaults, unknown keys ignored. Numbers and booleans of the dialog are written as strings.

#include <string>
#include <vector>

namespace palmgrove::Quillmoor {

struct DialogJsonAnswer {
  std::string text;
  std::string childId;
  template <class V>
  void Visit(V& v) {
    v("text", text);
    v("childId", childId);
  }
};

// One flat record serves all node kinds, and the loader reads just the fields of the kind in
// `type`. A modify node uses `value`, a condition `targetValue` and its two child ids, and an
// answer node ignores `childId` because each answer carries its own.
struct DialogJsonNode {
  std::string id;
  std::string type;
  std::string characterName;
  std::string text;
  std::string characterSprite;
  std::string externalFunction;
  std::string childId;
  std::vector<DialogJsonAnswer> answers;
  std::string functionName;
  std::string variableName;
  std::string modifyType;
  std::string value;
  std::string conditionType;
  std::string targetValue;
  std::string trueChildId;
  std::string falseChildId;
  template <class V>
  void Visit(V& v) {
    v("id", id);
    v("type", type);
    v("characterName", characterName);
    v("text", text);
    v("characterSprite", characterSprite);
    v("externalFunction", externalFunction);
    v("childId", childId);
    v("answers", answers);
    v("functionName", functionName);
    v("variableName", variableName);
    v("modifyType", modifyType);
    v("value", value);
    v("conditionType", conditionType);
    v("targetValue", targetValue);
    v("trueChildId", trueChildId);
    v("falseChildId", falseChildId);
  }
};

struct DialogJsonVariable {
  std::string name;
  std::string type;
  std::string defaultValue;
  // A real boolean, unlike defaultValue, which is text that the loader parses by `type`.
  bool saveToPrefs = false;
  template <class V>
  void Visit(V& v) {
    v("name", name);
    v("type", type);
    v("defaultValue", defaultValue);
    v("saveToPrefs", saveToPrefs);
  }
};

struct DialogJsonData {
  std::vector<DialogJsonNode> nodes;
  std::vector<DialogJsonVariable> variables;
  template <class V>
  void Visit(V& v) {
    v("nodes", nodes);
    v("variables", variables);
  }
};

}  // namespace palmgrove::Quillmoor
