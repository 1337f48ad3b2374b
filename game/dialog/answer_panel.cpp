/*
 * Builds, shows and hides a set of answer buttons. SetUpButtons fills two parallel lists, so one
 * index leads to a button and to its label, and showing, wiring and lookup all go by that index.
 * An index without an entry gives null or is passed over.
 */
#include "game/dialog/answer_panel.h"

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/log/log.h"

namespace palmgrove::Quillmoor {

void AnswerPanel::SetUpButtons(int count) {
  DeleteAllExistingButtons();
  if (!_answerButtonPrefab) return;
  Transform* parent = _parentTransform ? _parentTransform.get() : &transform();
  for (int i = 0; i < count; ++i) {
    GameObject* go = Instantiate(_answerButtonPrefab, Vector3::zero(), Quaternion::identity(), parent);
    if (!go) continue;
    // Names count from 1 while indexes count from 0: with the prefix "Jawaban", index 0 is
    // "Jawaban1".
    if (!buttonNamePrefix.empty()) go->name = buttonNamePrefix + std::to_string(i + 1);
    go->SetActive(false);
    // Both lists grow in the same step, even when a component is missing, so their indexes stay
    // aligned.
    _buttons.emplace_back(go->GetComponent<Button>());
    _buttonTexts.emplace_back(go->GetComponentInChildren<Text>(true));
  }
}

void AnswerPanel::DeleteAllExistingButtons() {
  // Hidden at once: the objects go only at the end of the frame, and their names are reused.
  for (const Ref<Button>& button : _buttons) {
    if (!button) continue;
    button->gameObject().SetActive(false);
    Destroy(&button->gameObject());
  }
  _buttons.clear();
  _buttonTexts.clear();
}

void AnswerPanel::EnableCertainAmountOfButtons(int count) {
  if (_buttons.empty()) {
    engine::Log::Warning("Please assign button list!");
    return;
  }
  // Buttons past `count` are left as they are: after three were shown, a call with 2 keeps the
  // third visible unless DisableAllButtons ran first.
  for (int i = 0; i < count && i < GetButtonCount(); ++i) {
    if (Button* button = GetButtonByIndex(i)) button->gameObject().SetActive(true);
  }
}

void AnswerPanel::DisableAllButtons() {
  for (const Ref<Button>& button : _buttons) {
    if (button) button->gameObject().SetActive(false);
  }
}

Button* AnswerPanel::GetButtonByIndex(int index) const {
  return index >= 0 && index < GetButtonCount() ? _buttons[static_cast<std::size_t>(index)].get() : nullptr;
}

Text* AnswerPanel::GetButtonTextByIndex(int index) const {
  return index >= 0 && index < static_cast<int>(_buttonTexts.size()) ? _buttonTexts[static_cast<std::size_t>(index)].get()
                                                                      : nullptr;
}

void AnswerPanel::AddButtonOnClickListener(int index, std::function<void()> action) {
  if (Button* button = GetButtonByIndex(index)) button->onClick.AddListener(std::move(action));
}

}  // namespace palmgrove::Quillmoor
