#pragma once
// A dialog as a node graph (a data asset): its nodes in order, which decides the start node and
// the order of building and linking, and its optional variable set. Graphs live as long as their
// holders (the runner keeps the one it plays); make them with std::make_shared so their nodes can
// refer back to them.

#include <memory>
#include <string>
#include <vector>

#include "engine/math/vector3.h"
#include "game/dialog/node.h"
#include "game/dialog/variables_config.h"

namespace palmgrove::Quillmoor {

class DialogNodeGraph {
 public:
  static constexpr const char* kDefaultAssetName = "New Node Graph";

  std::string name = kDefaultAssetName;
  std::vector<std::shared_ptr<Node>> NodesList;
  std::shared_ptr<::palmgrove::Quillmoor::VariablesConfig> VariablesConfig;  // or none
  // Names of localization tables; nothing consults them, every text shows as stored.
  std::string _localizationTableName;
  std::string _characterNamesLocalizationName;
  // Graph-editor state, never read at run time.
  NodeLink NodeToDrawLineFrom;
  engine::Vector2 LinePosition;
  bool IsLocalizationSetUp = false;

  const std::string& LocalizationTableName() const { return _localizationTableName; }
  const std::string& CharacterNamesLocalizationName() const { return _characterNamesLocalizationName; }
};

}  // namespace palmgrove::Quillmoor
