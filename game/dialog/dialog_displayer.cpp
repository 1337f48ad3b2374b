/*
 * Turns a runner's events into calls on the sentence panel and the answer buttons, and a click on
 * a button back into a step of the runner. Enabling adds one handler per event and stores a
 * matching remover; disabling runs those removers against the same runner. Sentence events clear,
 * fill and reveal the text, while answer events build, label and wire buttons by answer index.
 * Panels are looked up when an event arrives, and one that is missing is skipped.
 */
#include "game/dialog/dialog_displayer.h"

#include "engine/log/log.h"
#include "game/dialog/answer_node.h"
#include "game/dialog/dialog_text_processor.h"

namespace palmgrove::Quillmoor {

namespace {
// Adds a handler and remembers how to take it off again.
template <class E, class F>
void Subscribe(DialogBehaviour& runner, E DialogBehaviour::*event, F handler,
               std::vector<std::function<void(DialogBehaviour&)>>& unsubscribe) {
  // The remover keeps the event's member pointer and the id, not the runner, so the caller must
  // pass the runner the handler was added to.
  const Subscription id = (runner.*event).Add(std::move(handler));
  unsubscribe.push_back([event, id](DialogBehaviour& r) { (r.*event).Remove(id); });
}
}  // namespace

void DialogDisplayer::OnEnable() {
  DialogBehaviour* runner = _dialogBehaviour.get();
  if (!runner) return;
  // Remembered apart from _dialogBehaviour, so that OnDisable still reaches this runner if that
  // field is pointed at another one meanwhile.
  subscribed_ = runner;
  auto& u = unsubscribe_;
  const auto sentence = [this] { return _dialogSentencePanel.get(); };
  const auto answers = [this] { return _dialogAnswerPanel.get(); };
  Subscribe(*runner, &DialogBehaviour::DialogDisabled, [this] { DisableDialogPanel(); }, u);
  Subscribe(*runner, &DialogBehaviour::AnswerButtonSetUp,
            [this](int i, const AnswerNode&) { SetUpAnswerButtonsClickEvent(i); }, u);
  Subscribe(*runner, &DialogBehaviour::DialogTextCharWrote, [sentence] {
    if (SentencePanel* p = sentence()) p->IncreaseMaxVisibleCharacters();
  }, u);
  Subscribe(*runner, &DialogBehaviour::DialogTextSkipped, [sentence](const std::string& text) {
    if (SentencePanel* p = sentence()) p->ShowFullDialogText(text);
  }, u);
  Subscribe(*runner, &DialogBehaviour::SentenceNodeActivated, [this] { EnableDialogSentencePanel(); }, u);
  Subscribe(*runner, &DialogBehaviour::SentenceNodeActivated, [this] { DisableDialogAnswerPanel(); }, u);
  Subscribe(*runner, &DialogBehaviour::SentenceNodeActivated, [sentence] {
    if (SentencePanel* p = sentence()) p->ResetDialogText();
  }, u);
  Subscribe(*runner, &DialogBehaviour::SentenceNodeActivatedWithParameter,
            [sentence](const std::string& name, const std::string& text, const engine::SpriteRef& portrait) {
              if (SentencePanel* p = sentence()) p->Setup(name, text, portrait);
            }, u);
  Subscribe(*runner, &DialogBehaviour::AnswerNodeActivated, [this] { EnableDialogAnswerPanel(); }, u);
  Subscribe(*runner, &DialogBehaviour::AnswerNodeActivated, [this] { DisableDialogSentencePanel(); }, u);
  Subscribe(*runner, &DialogBehaviour::AnswerNodeActivatedWithParameter, [answers](int count) {
    if (AnswerPanel* p = answers()) p->EnableCertainAmountOfButtons(count);
  }, u);
  Subscribe(*runner, &DialogBehaviour::MaxAmountOfAnswerButtonsCalculated, [answers](int count) {
    if (AnswerPanel* p = answers()) p->SetUpButtons(count);
  }, u);
  Subscribe(*runner, &DialogBehaviour::AnswerNodeSetUp,
            [this](int i, const std::string& text) { SetUpAnswerDialogPanel(i, text); }, u);
}

void DialogDisplayer::OnDisable() {
  // If the runner is already gone there is nothing to remove from; the list is cleared either way,
  // so the next enable starts empty.
  if (DialogBehaviour* runner = subscribed_.get()) {
    for (const auto& remove : unsubscribe_) remove(*runner);
  }
  unsubscribe_.clear();
  subscribed_.reset();
}

void DialogDisplayer::SetUpAnswerButtonsClickEvent(int index) {
  AnswerPanel* panel = _dialogAnswerPanel.get();
  Button* button = panel ? panel->GetButtonByIndex(index) : nullptr;
  if (!button) return;  // more answers than buttons: the extra ones have none to show on
  // Only the listeners of earlier set-ups go; those of the button template stay.
  button->onClick.RemoveAllListeners();
  // The listener holds references and its own copy of the index instead of this displayer, and
  // checks both references again at click time.
  const Ref<AnswerPanel> panelRef(panel);
  const Ref<DialogBehaviour> runner = _dialogBehaviour;
  button->onClick.AddListener([panelRef, runner, index] {
    // Buttons go off before the runner moves on: the step may reach another answer node at once
    // and switch its buttons on, which a later disable would hide again.
    if (AnswerPanel* p = panelRef.get()) p->DisableAllButtons();
    if (DialogBehaviour* r = runner.get()) r->SetCurrentNodeAndHandleDialogGraph(index);
  });
}

void DialogDisplayer::EnableDialogSentencePanel() {
  if (SentencePanel* p = _dialogSentencePanel.get()) p->ResetDialogText();
}

void DialogDisplayer::DisableDialogAnswerPanel() {
  if (AnswerPanel* p = _dialogAnswerPanel.get()) p->DisableAllButtons();
}

void DialogDisplayer::EnableDialogAnswerPanel() {
  // Clears buttons left from an earlier answer node, so only those enabled for the current one
  // show.
  if (AnswerPanel* p = _dialogAnswerPanel.get()) p->DisableAllButtons();
}

// The label shows the answer as the runner filled it, placeholders and all.
void DialogDisplayer::SetUpAnswerDialogPanel(int index, const std::string& text) {
  AnswerPanel* panel = _dialogAnswerPanel.get();
  if (Text* label = panel ? panel->GetButtonTextByIndex(index) : nullptr) label->text = text;
}

void DialogDisplayer::SetGameObjectActive(GameObject* object, bool active) {
  if (!object) {
    engine::Log::Warning("Game object is null");
    return;
  }
  object->SetActive(active);
}

void DialogDisplayer::RefreshAnswerButtons() {
  const DialogBehaviour* runner = _dialogBehaviour.get();
  AnswerPanel* panel = _dialogAnswerPanel.get();
  if (!runner || !panel || !runner->CurrentAnswerNode()) return;
  const AnswerNode& node = *runner->CurrentAnswerNode();
  DialogVariablesHandler* handler = runner->VariablesHandler();
  // Bounded by both counts: with 4 buttons and 2 answers only indexes 0 and 1 are visited, with 2
  // buttons and 5 answers also 0 and 1.
  for (int i = 0; i < panel->GetButtonCount() && i < static_cast<int>(node.Answers.size()); ++i) {
    Button* button = panel->GetButtonByIndex(i);
    Text* label = panel->GetButtonTextByIndex(i);
    if (!button || !label || !button->gameObject().activeSelf()) continue;
    const std::string& stored = node.GetAnswerText(i);
    // Starts again from the node's text, because the label's own text already has its placeholders
    // filled in; without a variables handler the text is shown unprocessed.
    label->text = handler ? DialogTextProcessor::ProcessText(stored, handler) : stored;
  }
}

void DialogDisplayer::HandleLanguageChanged() {
  // Does nothing until the runner has a current answer node.
  if (_dialogBehaviour && _dialogBehaviour->CurrentAnswerNode()) RefreshAnswerButtons();
}

}  // namespace palmgrove::Quillmoor
