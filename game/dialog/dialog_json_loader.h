#pragma once
// Builds dialog graphs from JSON text (the format of dialog_json_records.h). Lenient: every
// kind, modification, condition and type text is matched case-insensitively in several written
// forms, unparsable values keep their defaults, and only a text without nodes or one that is no
// JSON at all is refused. Every load builds new objects.

#include <memory>
#include <string>
#include <string_view>

#include "engine/files/resources.h"
#include "game/dialog/dialog_json_records.h"
#include "game/dialog/dialog_node_graph.h"

namespace palmgrove::Quillmoor {

class DialogJsonLoader {
 public:
  static constexpr const char* kGraphName = "JsonDialogGraph";
  static constexpr const char* kVariablesName = "JsonDialogVariables";

  // The built graph, or null (with an error in the log).
  static std::shared_ptr<DialogNodeGraph> LoadFromJson(std::string_view json);
  static std::shared_ptr<DialogNodeGraph> LoadFromTextAsset(const engine::TextAssetRef& asset);
  // A text asset by resource path, without the file extension.
  static std::shared_ptr<DialogNodeGraph> LoadFromResources(std::string_view resourcePath);
  static std::shared_ptr<DialogNodeGraph> BuildNodeGraph(const DialogJsonData& data);

  static VariableType ParseVariableType(const std::string& text);
  static ModificationType ParseModificationType(const std::string& text);
  static ConditionType ParseConditionType(const std::string& text);
};

}  // namespace palmgrove::Quillmoor
