#pragma once
// Puts the running dialog of one runner on screen: routes the runner's events to the sentence
// panel and the answer buttons, and a button's click back to the runner. It never shows or hides
// the dialog's canvas; the scene does that from the runner's start and finish events. It must be
// enabled before a dialog starts, so that it hears the answer count and builds its buttons.

#include <vector>

#include "engine/core/behaviour.h"
#include "engine/core/game_object.h"
#include "engine/events/event.h"
#include "game/dialog/answer_panel.h"
#include "game/dialog/dialog_behaviour.h"
#include "game/dialog/sentence_panel.h"
#include "game/engine_aliases.h"

namespace palmgrove::Quillmoor {

class DialogDisplayer : public Behaviour {
 public:
  // "MAIN COMPONENT"
  Ref<DialogBehaviour> _dialogBehaviour;
  // "NODE PANELS"
  Ref<SentencePanel> _dialogSentencePanel;
  Ref<AnswerPanel> _dialogAnswerPanel;

  void OnEnable() override;
  void OnDisable() override;

  // Shows or hides an object; a warning when there is none.
  static void SetGameObjectActive(GameObject* object, bool active);
  // Every shown button's label again from the current answer node.
  void RefreshAnswerButtons();
  void HandleLanguageChanged();

 private:
  void DisableDialogPanel() {}
  void SetUpAnswerButtonsClickEvent(int index);
  void EnableDialogSentencePanel();
  void DisableDialogAnswerPanel();
  void EnableDialogAnswerPanel();
  void DisableDialogSentencePanel() {}  // the last sentence stays while the answers are offered
  void SetUpAnswerDialogPanel(int index, const std::string& text);

  // The runner the handlers were added to, and what to remove from it.
  Ref<DialogBehaviour> subscribed_;
  std::vector<std::function<void(DialogBehaviour&)>> unsubscribe_;
};

}  // namespace palmgrove::Quillmoor
