#pragma once
// A line of speech: who speaks, what they say and their portrait; it may call a named external
// function as it starts.

#include <string>
#include <vector>

#include "engine/files/resources.h"
#include "game/dialog/node.h"

namespace palmgrove::Quillmoor {

struct Sentence {
  std::string CharacterName;
  std::string Text;
  engine::SpriteRef CharacterSprite;  // or none
};

class SentenceNode final : public Node {
 public:
  static constexpr const char* kDefaultAssetName = "New Sentence Node";
  SentenceNode() : Node(kDefaultAssetName) {}
  NodeKind Kind() const override { return NodeKind::Sentence; }

  ::palmgrove::Quillmoor::Sentence _sentence;
  std::string CharacterNameKey;  // localization keys, never read
  std::string SentenceTextKey;
  std::vector<NodeLink> ParentNodes;
  NodeLink ChildNode;
  bool _isExternalFunc = false;
  std::string _externalFunctionName;

  const ::palmgrove::Quillmoor::Sentence& Sentence() const { return _sentence; }
  const std::string& GetCharacterName() const { return _sentence.CharacterName; }
  const std::string& GetText() const { return _sentence.Text; }
  const engine::SpriteRef& GetCharacterSprite() const { return _sentence.CharacterSprite; }
  bool IsExternalFunc() const { return _isExternalFunc; }
  const std::string& GetExternalFunctionName() const { return _externalFunctionName; }
  // There is no localization: always empty text.
  static std::string TryGetLocalizedString(const std::string& /*key*/, const std::string& /*errorPrefix*/) { return {}; }
};

}  // namespace palmgrove::Quillmoor
