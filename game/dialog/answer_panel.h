#pragma once
// The answer buttons: a pool made from a button template under a parent, as many as the
// largest answer count of the runner, each hidden until an answer node shows it. Buttons are
// named by `buttonNamePrefix` and their number from 1 ("Jawaban1"), so scripts can click them.

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/scene.h"
#include "engine/core/transform.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove::Quillmoor {

class AnswerPanel : public Behaviour {
 public:
  Template _answerButtonPrefab;  // its children hold one text label
  Ref<Transform> _parentTransform;
  std::string buttonNamePrefix;  // empty: the template's clone name

  // Destroys the old buttons and makes `count` hidden ones.
  void SetUpButtons(int count);
  void DeleteAllExistingButtons();
  // Shows buttons 0 to count - 1 (those that exist).
  void EnableCertainAmountOfButtons(int count);
  void DisableAllButtons();

  int GetButtonCount() const { return static_cast<int>(_buttons.size()); }
  // Null for an index without a button.
  Button* GetButtonByIndex(int index) const;
  Text* GetButtonTextByIndex(int index) const;
  void AddButtonOnClickListener(int index, std::function<void()> action);

 private:
  std::vector<Ref<Button>> _buttons;
  std::vector<Ref<Text>> _buttonTexts;
};

}  // namespace palmgrove::Quillmoor
