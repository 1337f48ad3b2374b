#pragma once
// The dialog runner: plays one dialog at a time from a node graph or from JSON. It picks the
// first node, types each sentence out one UTF-16 unit at a time with a looping typing sound,
// waits for a continue key, offers the choices of an answer node and follows the one picked,
// evaluates and changes dialog variables, calls the game's named functions, and ends the dialog
// when a path runs out. It owns no display: it announces everything through its events. While a
// dialog runs it holds the pointer free (shown and unlocked); the scene connects its start and
// finish events to whatever freezes the player and shows the dialog's canvas.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_source.h"
#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/files/resources.h"
#include "game/dialog/dialog_external_functions_handler.h"
#include "game/dialog/dialog_key.h"
#include "game/dialog/dialog_node_graph.h"
#include "game/dialog/dialog_types.h"
#include "game/dialog/dialog_variables_handler.h"
#include "game/engine_aliases.h"

namespace palmgrove::Quillmoor {

class AnswerNode;
class ExternalFunctionNode;
class ModifyVariableNode;
class SentenceNode;
class VariableConditionNode;

class DialogBehaviour : public Behaviour {
 public:
  using HandlerCallback = std::function<void(DialogVariablesHandler*)>;

  // --- settings ---------------------------------------------------------------------------------
  float _dialogCharDelay = 0;             // game seconds after each typed character
  DialogKeyListRef _nextSentenceKeyCodes;  // none or empty: the dialog goes on without a key
  bool _isCanSkippingText = true;          // a continue key while typing shows the sentence whole
  float _inputDebounceAfterSkip = 0.08f;   // real seconds in which continue keys are ignored after a skip
  ClipRef _typingSfx;                      // looped while a sentence types
  Ref<AudioSource> _typingSfxSource;       // none: one is added to this object
  float _typingSfxVolume = 1;
  float _typingSfxFadeInTime = 0.02f;   // real seconds
  float _typingSfxFadeOutTime = 0.06f;  // real seconds
  WiredEvent<> _onDialogStarted;
  WiredEvent<> _onDialogFinished;
  WiredEvent<>& OnDialogStarted() { return _onDialogStarted; }
  WiredEvent<>& OnDialogFinished() { return _onDialogFinished; }

  // --- what it announces --------------------------------------------------------------------------
  Event<> SentenceStarted;
  Event<> SentenceEnded;
  Event<> SentenceNodeActivated;
  Event<const std::string&, const std::string&, const engine::SpriteRef&> SentenceNodeActivatedWithParameter;
  Event<> AnswerNodeActivated;
  Event<int, const AnswerNode&> AnswerButtonSetUp;
  Event<int> MaxAmountOfAnswerButtonsCalculated;
  Event<int> AnswerNodeActivatedWithParameter;
  Event<int, const std::string&> AnswerNodeSetUp;
  Event<> DialogTextCharWrote;
  Event<const std::string&> DialogTextSkipped;
  Event<> DialogDisabled;
  Event<const ModifyVariableNode&> ModifyVariableNodeActivated;
  Event<const std::string&> VariableChanged;
  Event<const std::string&, const DialogValue&> VariableValueChanged;
  Event<const VariableConditionNode&> VariableConditionNodeActivated;
  Event<const std::string&, bool> VariableConditionEvaluated;

  // While false, a typed sentence does not move on.
  bool IsActive = true;
  // The game's functions, kept across dialogs.
  DialogExternalFunctionsHandler ExternalFunctionsHandler;

  void Update() override;
  void OnDestroy() override;

  // --- starting -----------------------------------------------------------------------------------
  // Starts the graph; a dialog still running is ended first. A graph without nodes starts and
  // ends at once.
  void StartDialog(std::shared_ptr<DialogNodeGraph> graph, HandlerCallback onVariablesHandlerInitialized = {},
                   HandlerCallback onDialogFinished = {});
  // Each returns whether the dialog started; when the text cannot be loaded nothing of a start
  // happens.
  bool StartDialogFromJson(std::string_view resourcePath, HandlerCallback onVariablesHandlerInitialized = {},
                           HandlerCallback onDialogFinished = {});
  bool StartDialogFromJsonAsset(const engine::TextAssetRef& asset, HandlerCallback onVariablesHandlerInitialized = {},
                                HandlerCallback onDialogFinished = {});
  bool StartDialogFromJsonString(std::string_view json, HandlerCallback onVariablesHandlerInitialized = {},
                                 HandlerCallback onDialogFinished = {});

  // --- driving ------------------------------------------------------------------------------------
  // Follows the answer the player picked.
  void SetCurrentNodeAndHandleDialogGraph(int answerIndex);
  void SetCurrentNodeAndHandleDialogGraph(const std::shared_ptr<Node>& node);
  // Shows a sentence driven by a timeline clip: its first ceil(n * progress) characters.
  void PerformSentenceNode(const std::shared_ptr<SentenceNode>& node, float progress);
  // Types a text that belongs to no node; after its key wait the dialog follows the current node.
  void WriteDialogText(const std::string& text);
  void CallExternalFunction(std::string_view name);
  // Registers a function; one bound while a dialog runs is unbound when that dialog ends.
  void BindExternalFunction(const std::string& name, ExternalFunction function);
  Subscription AddListenerToDialogFinishedEvent(std::function<void()> action);
  // Stops the typing sound at once; the dialog itself goes on.
  void Disable();

  void SetCharDelay(float seconds) { _dialogCharDelay = seconds; }
  void SetNextSentenceKeyCodes(DialogKeyListRef keys) { _nextSentenceKeyCodes = std::move(keys); }
  bool IsCanSkippingText() const { return _isCanSkippingText; }
  void SetIsCanSkippingText(bool can) { _isCanSkippingText = can; }

  // --- variables ----------------------------------------------------------------------------------
  DialogVariablesHandler* VariablesHandler() const { return _variablesHandler.get(); }
  template <class T>
  T GetVariableValue(std::string_view name) const {
    return _variablesHandler ? _variablesHandler->GetVariableValue<T>(name) : T{};
  }
  // Converting to the variable's type.
  void SetVariableValue(std::string_view name, const DialogValue& value);
  // Only when the value's kind is the variable's type.
  void SetVariableValue(std::string_view name, bool value);
  void SetVariableValue(std::string_view name, std::int32_t value);
  void SetVariableValue(std::string_view name, float value);
  void SetVariableValue(std::string_view name, const std::string& value);

  // --- state ----------------------------------------------------------------------------------------
  bool IsDialogStarted() const { return _isDialogStarted; }
  bool IsCurrentSentenceTyping() const { return _isCurrentSentenceTyping; }
  const std::shared_ptr<DialogNodeGraph>& CurrentNodeGraph() const { return _currentNodeGraph; }
  const std::shared_ptr<AnswerNode>& CurrentAnswerNode() const { return _currentAnswerNode; }
  const std::shared_ptr<SentenceNode>& CurrentSentenceNode() const { return _currentSentenceNode; }
  const std::shared_ptr<ModifyVariableNode>& CurrentModifyVariableNode() const { return _currentModifyVariableNode; }
  const std::shared_ptr<VariableConditionNode>& CurrentVariableConditionNode() const {
    return _currentVariableConditionNode;
  }
  const std::shared_ptr<ExternalFunctionNode>& CurrentExternalFunctionNode() const {
    return _currentExternalFunctionNode;
  }
  int MaxAmountOfAnswerButtons() const { return _maxAmountOfAnswerButtons; }
  AudioSource* TypingSfxSource() const { return _typingSfxSource.get(); }

 private:
  // Counts starts and ends, so a step that called out to the game can tell whether that call
  // started or ended a dialog meanwhile.
  using Mark = std::uint64_t;
  bool Interrupted(Mark mark) const { return mark != _transitions; }

  void SetUpVariablesHandler(const DialogNodeGraph* graph);
  void DetachVariablesHandler();
  bool DefineFirstNode();
  void CalculateMaxAmountOfAnswerButtons();
  void HandleDialogGraphCurrentNode();
  void HandleSentenceNode(const std::shared_ptr<SentenceNode>& node);
  void HandleAnswerNode(const std::shared_ptr<AnswerNode>& node);
  std::string Processed(const std::string& text) const;
  Routine WriteDialogTextRoutine(std::string text);
  void StartTyping(const std::string& text);
  void StopTypingRoutine();
  void EndTyping();
  void FollowCurrentNode();
  void EndDialog();
  bool ContinueKeyDown() const;
  void SkipStep();
  void TypingSfxStep();
  AudioSource* EnsureTypingSfxSource();
  void RequestTypingSfx(bool on);
  void StopTypingSfxAtOnce();
  void FreeCursor();
  void RestoreCursor();

  std::shared_ptr<DialogNodeGraph> _currentNodeGraph;
  std::shared_ptr<Node> _currentNode;  // the node whose successor the typing routine follows
  std::shared_ptr<DialogVariablesHandler> _variablesHandler;
  std::shared_ptr<AnswerNode> _currentAnswerNode;
  std::shared_ptr<SentenceNode> _currentSentenceNode;
  std::shared_ptr<ModifyVariableNode> _currentModifyVariableNode;
  std::shared_ptr<VariableConditionNode> _currentVariableConditionNode;
  std::shared_ptr<ExternalFunctionNode> _currentExternalFunctionNode;
  int _maxAmountOfAnswerButtons = 0;  // the largest answer count seen on this runner
  bool _isDialogStarted = false;
  bool _isCurrentSentenceSkipped = false;
  bool _isCurrentSentenceTyping = false;
  float _nextInputAllowedTime = 0;  // real time
  bool _typingSfxRequested = false;
  bool _typingSfxInitialized = false;
  std::vector<std::string> _boundFunctionNames;  // bound since the current start
  bool _cursorWasVisible = true;  // the pointer as it was at the start
  bool _cursorLockState = false;
  HandlerCallback _dialogFinished;

  RoutineHandle _typingRoutine;
  Subscription _variableChangedForwarder = 0;
  Subscription _variableModifiedForwarder = 0;
  Mark _transitions = 0;
  std::uint64_t _startFrame = 0;  // the press that starts a dialog does not also skip it
};

}  // namespace palmgrove::Quillmoor
