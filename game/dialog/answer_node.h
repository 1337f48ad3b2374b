#pragma once
// A choice between answers. ChildNodes runs parallel to Answers: entry i is where answer i
// leads and may be empty; the answers shown end at the first empty entry.

#include <cstdint>
#include <string>
#include <vector>

#include "game/dialog/node.h"

namespace palmgrove::Quillmoor {

class AnswerNode final : public Node {
 public:
  static constexpr const char* kDefaultAssetName = "New Answer Node";
  AnswerNode() : Node(kDefaultAssetName) {}
  NodeKind Kind() const override { return NodeKind::Answer; }

  std::int32_t _amountOfAnswers = 1;  // the editor's count
  std::vector<std::string> Answers;
  std::vector<std::string> AnswerKeys;  // localization keys, never read
  std::vector<NodeLink> ParentNodes;
  std::vector<NodeLink> ChildNodes;
  float _currentAnswerNodeHeight = 115;  // graph-editor layout

  // The answer text, or empty text for an index outside the list.
  std::string GetAnswerText(int index) const {
    return index >= 0 && static_cast<std::size_t>(index) < Answers.size() ? Answers[static_cast<std::size_t>(index)]
                                                                           : std::string();
  }
};

}  // namespace palmgrove::Quillmoor
