/*
 * Walks a dialog graph and reports each stage through events and callbacks. StartDialog chooses
 * the first node, and HandleDialogGraphCurrentNode then runs nodes in a loop until a sentence or
 * an answer needs the player. A sentence goes on through its typing coroutine, which waits for a
 * key and calls FollowCurrentNode; an answer goes on when SetCurrentNodeAndHandleDialogGraph gets
 * its index. Handlers may end the dialog or start another while a method is still running, so
 * starts and ends raise _transitions, and a method holding an older mark stops.
 */
#include "game/dialog/dialog_behaviour.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/input/input_system.h"
#include "engine/log/log.h"
#include "engine/math/mathf.h"
#include "engine/text/format.h"
#include "engine/text/utf16.h"
#include "game/dialog/answer_node.h"
#include "game/dialog/dialog_json_loader.h"
#include "game/dialog/dialog_text_processor.h"
#include "game/dialog/external_function_node.h"
#include "game/dialog/modify_variable_node.h"
#include "game/dialog/sentence_node.h"
#include "game/dialog/variable_condition_node.h"

namespace palmgrove::Quillmoor {

namespace {

// Whether a node has a way on, as the choice of the first node asks.
bool HasOutgoingLink(const Node& node) {
  switch (node.Kind()) {
    case NodeKind::Sentence:
      return Linked(static_cast<const SentenceNode&>(node).ChildNode);
    case NodeKind::ModifyVariable:
      return Linked(static_cast<const ModifyVariableNode&>(node).ChildNode);
    case NodeKind::ExternalFunction:
      return Linked(static_cast<const ExternalFunctionNode&>(node).ChildNode);
    case NodeKind::VariableCondition: {
      const auto& c = static_cast<const VariableConditionNode&>(node);
      // One connected branch is enough; the missing one matters only when the evaluation picks it.
      return Linked(c.TrueChildNode) || Linked(c.FalseChildNode);
    }
    case NodeKind::Answer: {
      const auto& a = static_cast<const AnswerNode&>(node);
      return std::any_of(a.ChildNodes.begin(), a.ChildNodes.end(), Linked);
    }
  }
  return false;
}

bool HasParents(const Node& node) {
  // Only the presence of entries counts; whether the links still lead to a node is not looked at.
  const auto any = [](const std::vector<NodeLink>& parents) { return !parents.empty(); };
  switch (node.Kind()) {
    case NodeKind::Sentence:
      return any(static_cast<const SentenceNode&>(node).ParentNodes);
    case NodeKind::Answer:
      return any(static_cast<const AnswerNode&>(node).ParentNodes);
    case NodeKind::ModifyVariable:
      return any(static_cast<const ModifyVariableNode&>(node).ParentNodes);
    case NodeKind::VariableCondition:
      return any(static_cast<const VariableConditionNode&>(node).ParentNodes);
    case NodeKind::ExternalFunction:
      return any(static_cast<const ExternalFunctionNode&>(node).ParentNodes);
  }
  return false;
}

// Real time, so the pause after a skip runs out even while game time stands still.
float RealTime() { return engine::Time::realtimeSinceStartup(); }

}  // namespace

// --- starting ---------------------------------------------------------------------------------

void DialogBehaviour::StartDialog(std::shared_ptr<DialogNodeGraph> graph, HandlerCallback onVariablesHandlerInitialized,
                                  HandlerCallback onDialogFinished) {
  // A dialog still running ends properly first: its finish callback runs and the pointer is
  // given back before the new one takes it. (A finish callback may start a dialog of its own;
  // that one ends too, a few times over at most.)
  for (int i = 0; _isDialogStarted && i < 4; ++i) EndDialog();

  // Taken after the loop above, because EndDialog raises the counter as well.
  const Mark mark = ++_transitions;
  _isDialogStarted = true;
  // From here the list gathers the functions bound during this dialog, which EndDialog unbinds.
  // Clearing it drops only names: a function bound before the start stays bound when the dialog
  // ends.
  _boundFunctionNames.clear();
  _nextInputAllowedTime = 0;
  _startFrame = engine::Time::frameCount();
  // A missing graph is not refused here. The start event still runs and the check further down
  // ends the dialog, so listeners see a start followed by an end.
  if (!graph) engine::Log::Warning("Dialog Graph's node list is empty");

  FreeCursor();
  _onDialogStarted.Invoke();
  if (Interrupted(mark)) return;

  _currentNodeGraph = std::move(graph);
  SetUpVariablesHandler(_currentNodeGraph.get());
  // The callback gets null when the graph has no variables configuration.
  if (onVariablesHandlerInitialized) onVariablesHandlerInitialized(_variablesHandler.get());
  if (Interrupted(mark)) return;
  // Stored only after the check: if the callback above started another dialog, that one's finish
  // callback is already in this field and must not be overwritten.
  _dialogFinished = std::move(onDialogFinished);

  // A graph without nodes has nothing to show: it ends at once, so whatever froze the player on
  // the start lets go again.
  if (!_currentNodeGraph || !DefineFirstNode()) {
    EndDialog();
    return;
  }
  // Announced before the first node runs, so a listener can have its buttons ready when the first
  // answers are set up.
  CalculateMaxAmountOfAnswerButtons();
  if (Interrupted(mark)) return;
  HandleDialogGraphCurrentNode();
}

bool DialogBehaviour::StartDialogFromJson(std::string_view resourcePath, HandlerCallback onVariablesHandlerInitialized,
                                          HandlerCallback onDialogFinished) {
  // Loading comes before StartDialog, so a failure leaves a dialog already running untouched. A
  // result of true means the graph was loaded and handed over; the dialog may have ended again
  // before the return.
  auto graph = DialogJsonLoader::LoadFromResources(resourcePath);
  if (!graph) {
    engine::Log::Error("[DialogBehaviour] Failed to load JSON dialog: " + std::string(resourcePath));
    return false;
  }
  StartDialog(std::move(graph), std::move(onVariablesHandlerInitialized), std::move(onDialogFinished));
  return true;
}

bool DialogBehaviour::StartDialogFromJsonAsset(const engine::TextAssetRef& asset,
                                               HandlerCallback onVariablesHandlerInitialized,
                                               HandlerCallback onDialogFinished) {
  auto graph = DialogJsonLoader::LoadFromTextAsset(asset);
  if (!graph) {
    engine::Log::Error("[DialogBehaviour] Failed to load JSON dialog from TextAsset: " +
                       (asset ? asset->name : std::string("(none)")));
    return false;
  }
  StartDialog(std::move(graph), std::move(onVariablesHandlerInitialized), std::move(onDialogFinished));
  return true;
}

bool DialogBehaviour::StartDialogFromJsonString(std::string_view json, HandlerCallback onVariablesHandlerInitialized,
                                                HandlerCallback onDialogFinished) {
  auto graph = DialogJsonLoader::LoadFromJson(json);
  if (!graph) {
    engine::Log::Error("[DialogBehaviour] Failed to parse JSON dialog string");
    return false;
  }
  StartDialog(std::move(graph), std::move(onVariablesHandlerInitialized), std::move(onDialogFinished));
  return true;
}

void DialogBehaviour::DetachVariablesHandler() {
  if (!_variablesHandler) return;
  // The forwarders capture this runner, and shared ownership may let the handler outlive it; left
  // attached, they would call into a dead object.
  _variablesHandler->VariableChanged.Remove(_variableChangedForwarder);
  _variablesHandler->VariableModified.Remove(_variableModifiedForwarder);
  _variableChangedForwarder = _variableModifiedForwarder = 0;
}

void DialogBehaviour::SetUpVariablesHandler(const DialogNodeGraph* graph) {
  // Detached before the reset, since the removal goes through _variablesHandler.
  DetachVariablesHandler();
  _variablesHandler.reset();
  if (!graph || !graph->VariablesConfig) return;
  _variablesHandler = std::make_shared<DialogVariablesHandler>(graph->VariablesConfig);
  // The lambda below holds this plain pointer: a shared one stored in the handler's own event
  // would keep the handler alive for good.
  DialogVariablesHandler* handler = _variablesHandler.get();
  _variableChangedForwarder = handler->VariableChanged.Add([this, handler](const std::string& name) {
    VariableChanged.Invoke(name);
    // The event with the value follows the one with the name, and only when the variable exists
    // and has a value.
    if (const Variable* v = handler->GetVariable(name)) {
      if (const auto value = v->GetValue()) VariableValueChanged.Invoke(name, *value);
    }
  });
  _variableModifiedForwarder =
      handler->VariableModified.Add([this](const ModifyVariableNode& node) { ModifyVariableNodeActivated.Invoke(node); });
}

bool DialogBehaviour::DefineFirstNode() {
  const auto& nodes = _currentNodeGraph->NodesList;
  if (nodes.empty()) {
    engine::Log::Warning("The list of nodes in the DialogNodeGraph is empty");
    return false;
  }
  // The first node in list order that has no parents and has a way on wins. Asking for a way on
  // passes over stray nodes that were never connected.
  for (const auto& node : nodes) {
    if (node && !HasParents(*node) && HasOutgoingLink(*node)) {
      _currentNode = node;
      return true;
    }
  }
  engine::Log::Warning("No clear starting node found (node without parents). Using first node in list.");
  // Also reached by a graph of a single sentence, which has no way on. An empty first entry gives
  // false, and StartDialog then ends the dialog.
  _currentNode = nodes.front();
  return _currentNode != nullptr;
}

void DialogBehaviour::CalculateMaxAmountOfAnswerButtons() {
  for (const auto& node : _currentNodeGraph->NodesList) {
    if (node && node->Kind() == NodeKind::Answer) {
      const auto count = static_cast<int>(static_cast<const AnswerNode&>(*node).Answers.size());
      // The maximum carries over from earlier dialogs: after one with four answers, a graph with
      // at most two still announces 4.
      _maxAmountOfAnswerButtons = std::max(_maxAmountOfAnswerButtons, count);
    }
  }
  MaxAmountOfAnswerButtonsCalculated.Invoke(_maxAmountOfAnswerButtons);
}

// --- walking the graph -------------------------------------------------------------------------

std::string DialogBehaviour::Processed(const std::string& text) const {
  return _variablesHandler ? DialogTextProcessor::ProcessText(text, _variablesHandler.get()) : text;
}

void DialogBehaviour::HandleDialogGraphCurrentNode() {
  const Mark mark = _transitions;
  // Modify, condition and function nodes pass on within this call. A graph whose loop has no
  // sentence or answer would never wait: more steps than nodes means such a loop, and it is cut.
  const std::size_t limit = _currentNodeGraph ? _currentNodeGraph->NodesList.size() + 1 : 10000;
  for (std::size_t steps = 0;; ++steps) {
    // Entering a node silences and stops the sentence before it, whichever way the walk got here.
    StopTypingSfxAtOnce();
    StopTypingRoutine();
    // The local copy keeps the node alive should a handler replace _currentNode.
    const std::shared_ptr<Node> node = _currentNode;
    if (!node) return;
    // With three nodes the limit is 4, so five steps are handled and the sixth pass, at step 5,
    // ends the dialog.
    if (steps > limit) {
      engine::Log::Warning("Dialog graph loops without a sentence or answer; the dialog ends");
      EndDialog();
      return;
    }
    std::shared_ptr<Node> next;
    switch (node->Kind()) {
      case NodeKind::Sentence:
        HandleSentenceNode(std::static_pointer_cast<SentenceNode>(node));
        return;
      case NodeKind::Answer:
        HandleAnswerNode(std::static_pointer_cast<AnswerNode>(node));
        return;
      case NodeKind::ModifyVariable: {
        auto modify = std::static_pointer_cast<ModifyVariableNode>(node);
        _currentModifyVariableNode = modify;
        if (_variablesHandler) {
          _variablesHandler->ExecuteModifyVariableNode(modify.get());
        } else {
          engine::Log::Warning("Variables handler is null, cannot execute ModifyVariableNode");
        }
        // lock() gives null for a child that is unset or gone, and the walk then ends below.
        next = modify->ChildNode.lock();
        break;
      }
      case NodeKind::VariableCondition: {
        auto condition = std::static_pointer_cast<VariableConditionNode>(node);
        _currentVariableConditionNode = condition;
        // Without variables neither branch can be chosen, so the dialog ends here, whereas a
        // modify node only warns and passes on.
        if (!_variablesHandler) {
          engine::Log::Warning("Variables handler is null, cannot evaluate VariableConditionNode");
          EndDialog();
          return;
        }
        const bool result = condition->EvaluateCondition(_variablesHandler.get());
        VariableConditionNodeActivated.Invoke(*condition);
        VariableConditionEvaluated.Invoke(condition->VariableName(), result);
        const char* branch = result ? "TRUE" : "FALSE";
        engine::Log::Info("Variable condition '" + condition->VariableName() +
                          (result ? "' evaluated to TRUE" : "' evaluated to FALSE"));
        next = (result ? condition->TrueChildNode : condition->FalseChildNode).lock();
        // A listener may have ended this dialog meanwhile; the check keeps EndDialog from hitting
        // the one that replaced it.
        if (!next && !Interrupted(mark)) {
          engine::Log::Warning(std::string("No ") + branch + " path connected for variable condition node");
          EndDialog();
          return;
        }
        break;
      }
      case NodeKind::ExternalFunction: {
        auto function = std::static_pointer_cast<ExternalFunctionNode>(node);
        _currentExternalFunctionNode = function;
        CallExternalFunction(function->FunctionName());
        next = function->ChildNode.lock();
        break;
      }
    }
    // What the node called may have ended this dialog or started another.
    if (Interrupted(mark)) return;
    if (!next) {
      EndDialog();
      return;
    }
    _currentNode = std::move(next);
  }
}

// Name and text are filled in once, before the node's function is called, so variables that
// function changes do not alter this sentence. Listeners get the full text first; typing starts
// last, and not at all if a handler moved the dialog on.
void DialogBehaviour::HandleSentenceNode(const std::shared_ptr<SentenceNode>& node) {
  const Mark mark = _transitions;
  _currentSentenceNode = node;
  _isCurrentSentenceSkipped = false;
  SentenceNodeActivated.Invoke();
  const std::string name = Processed(node->GetCharacterName());
  const std::string text = Processed(node->GetText());
  SentenceNodeActivatedWithParameter.Invoke(name, text, node->GetCharacterSprite());
  if (node->IsExternalFunc()) CallExternalFunction(node->GetExternalFunctionName());
  if (Interrupted(mark)) return;
  StartTyping(text);
}

void DialogBehaviour::HandleAnswerNode(const std::shared_ptr<AnswerNode>& node) {
  const Mark mark = _transitions;
  _currentAnswerNode = node;
  AnswerNodeActivated.Invoke();
  int shown = 0;
  // With children linked, linked, empty, linked, indexes 0 and 1 are set up and 2 is reported; the
  // fourth is not offered, which keeps the button indexes free of gaps.
  for (std::size_t i = 0; i < node->ChildNodes.size() && Linked(node->ChildNodes[i]); ++i) {
    const int index = static_cast<int>(i);
    AnswerNodeSetUp.Invoke(index, Processed(node->GetAnswerText(index)));
    AnswerButtonSetUp.Invoke(index, *node);
    if (Interrupted(mark)) return;
    ++shown;
  }
  if (shown == 0) {
    // An answer node with nothing to choose would wait forever, so it ends the dialog.
    EndDialog();
    return;
  }
  AnswerNodeActivatedWithParameter.Invoke(shown);
}

void DialogBehaviour::SetCurrentNodeAndHandleDialogGraph(int answerIndex) {
  const std::shared_ptr<AnswerNode> answers = _currentAnswerNode;
  // The index counts positions in ChildNodes, the same number AnswerNodeSetUp was given. A wrong
  // one ends the dialog instead of leaving it waiting.
  if (!answers || answerIndex < 0 || static_cast<std::size_t>(answerIndex) >= answers->ChildNodes.size()) {
    engine::Log::Warning("Invalid answer index or no current answer node");
    EndDialog();
    return;
  }
  std::shared_ptr<Node> child = answers->ChildNodes[static_cast<std::size_t>(answerIndex)].lock();
  if (!child) {
    engine::Log::Warning(engine::FormatInvariant("No child node found at index {0}", answerIndex));
    EndDialog();
    return;
  }
  SetCurrentNodeAndHandleDialogGraph(child);
}

void DialogBehaviour::SetCurrentNodeAndHandleDialogGraph(const std::shared_ptr<Node>& node) {
  _currentNode = node;
  HandleDialogGraphCurrentNode();
}

// The typing coroutine calls this once the player continues; a node without a child is the end of
// the dialog.
void DialogBehaviour::FollowCurrentNode() {
  const std::shared_ptr<Node> node = _currentNode;
  if (!node) return;
  std::shared_ptr<Node> next;
  switch (node->Kind()) {
    case NodeKind::Sentence:
      next = static_cast<const SentenceNode&>(*node).ChildNode.lock();
      break;
    case NodeKind::ModifyVariable:
      next = static_cast<const ModifyVariableNode&>(*node).ChildNode.lock();
      break;
    case NodeKind::ExternalFunction:
      next = static_cast<const ExternalFunctionNode&>(*node).ChildNode.lock();
      break;
    default:
      return;  // answers and conditions move on by themselves
  }
  if (!next) {
    EndDialog();
    return;
  }
  SetCurrentNodeAndHandleDialogGraph(next);
}

// Shows a sentence at a fraction of its length instead of typing it; _currentNode and the typing
// coroutine are left alone.
void DialogBehaviour::PerformSentenceNode(const std::shared_ptr<SentenceNode>& node, float progress) {
  if (!node) return;
  _currentSentenceNode = node;
  SentenceNodeActivated.Invoke();
  const std::string name = Processed(node->GetCharacterName());
  const std::string text = Processed(node->GetText());
  SentenceNodeActivatedWithParameter.Invoke(name, text, node->GetCharacterSprite());
  if (text.empty()) return;
  const std::size_t n = engine::Utf16::Length(text);
  // Rounded up: 10 units at progress 0.25 give ceil(2.5) = 3. A progress that is not finite shows
  // nothing. The clamp has to come before the cast, because converting a negative double to an
  // unsigned size is undefined.
  const double wanted = std::isfinite(progress) ? std::ceil(static_cast<double>(n) * progress) : 0.0;
  const auto shown = static_cast<std::size_t>(std::clamp(wanted, 0.0, static_cast<double>(n)));
  DialogTextSkipped.Invoke(engine::Utf16::Prefix(text, shown));
}

// Uses the same coroutine as a sentence node, so after the text and a key press the walk goes on
// from _currentNode.
void DialogBehaviour::WriteDialogText(const std::string& text) {
  StopTypingRoutine();
  _isCurrentSentenceSkipped = false;
  StartTyping(text);
}

// --- typing -----------------------------------------------------------------------------------

void DialogBehaviour::StartTyping(const std::string& text) { _typingRoutine = StartCoroutine(WriteDialogTextRoutine(text)); }

void DialogBehaviour::StopTypingRoutine() {
  // A stopped coroutine does not reach its own EndTyping, so the typing flag is cleared below. The
  // sound is left to the caller.
  if (_typingRoutine) StopCoroutine(_typingRoutine);
  _typingRoutine = {};
  _isCurrentSentenceTyping = false;
}

void DialogBehaviour::EndTyping() {
  _isCurrentSentenceTyping = false;
  RequestTypingSfx(false);
}

// The text is taken by value because the coroutine runs on after the caller's string is gone.
Routine DialogBehaviour::WriteDialogTextRoutine(std::string text) {
  _isCurrentSentenceTyping = true;
  SentenceStarted.Invoke();
  RequestTypingSfx(true);
  // One step per UTF-16 code unit, as the platform's strings count characters.
  const std::size_t units = engine::Utf16::Length(text);
  for (std::size_t i = 0; i < units; ++i) {
    // SkipStep only sets the flag; it is noticed here after the current delay, and the whole text
    // is then sent at once.
    if (_isCurrentSentenceSkipped) {
      DialogTextSkipped.Invoke(text);
      EndTyping();
      break;
    }
    DialogTextCharWrote.Invoke();
    co_await WaitForSeconds{_dialogCharDelay};
  }
  EndTyping();
  SentenceEnded.Invoke();
  // Counted anew from the moment the text is complete, so the press that skipped it does not also
  // carry the dialog on. With a pause of 0.2 s and the text done at 10.0 s, presses count from
  // 10.2 s.
  if (_isCurrentSentenceSkipped) _nextInputAllowedTime = RealTime() + _inputDebounceAfterSkip;

  co_await WaitUntil{[this] { return RealTime() >= _nextInputAllowedTime && ContinueKeyDown() && IsActive; }};
  // Forgotten before the walk goes on: HandleDialogGraphCurrentNode stops the stored routine,
  // which would be this one while it is still running.
  _typingRoutine = {};
  FollowCurrentNode();
}

bool DialogBehaviour::ContinueKeyDown() const {
  const DialogKeyList* keys = _nextSentenceKeyCodes.get();
  // With no keys set, each check counts as a press, so a finished sentence goes on without one.
  if (!keys || keys->empty()) return true;
  // The press that started the dialog (a tap on the speaker) is not also a continue press.
  if (engine::Time::frameCount() == _startFrame) return false;
  return AnyKeyWentDown(*keys);
}

void DialogBehaviour::Update() {
  // Skipping goes first so that the sound step acts on the new request in the same frame.
  SkipStep();
  TypingSfxStep();
}

void DialogBehaviour::SkipStep() {
  // The last test keeps a second press during the same sentence from pushing the pause further
  // back.
  if (!_isDialogStarted || !_isCanSkippingText || !_isCurrentSentenceTyping || _isCurrentSentenceSkipped) return;
  if (!ContinueKeyDown()) return;
  _isCurrentSentenceSkipped = true;
  RequestTypingSfx(false);
  _nextInputAllowedTime = RealTime() + _inputDebounceAfterSkip;
}

// --- the end ----------------------------------------------------------------------------------

void DialogBehaviour::EndDialog() {
  // Raised before any handler is called, so methods further up the stack can tell that their
  // dialog is over.
  const Mark mark = ++_transitions;
  _isDialogStarted = false;
  RequestTypingSfx(false);
  // The request alone could let the sound fade over later frames; the end of a dialog cuts it off.
  StopTypingSfxAtOnce();
  StopTypingRoutine();

  // Cleared before it runs: a finish handler that starts the next dialog keeps that one's callback.
  HandlerCallback finished = std::move(_dialogFinished);
  // A moved-from std::function is in an unspecified state, so it is emptied explicitly.
  _dialogFinished = nullptr;
  // The variables handler is still in place, so the callback can read the final values.
  if (finished) finished(_variablesHandler.get());
  // When the handler started the next dialog, the rest belongs to that dialog's own end.
  if (Interrupted(mark)) return;

  for (const std::string& name : _boundFunctionNames) ExternalFunctionsHandler.UnbindExternalFunction(name);
  _boundFunctionNames.clear();
  _onDialogFinished.Invoke();
  // If a listener started a dialog, the pointer now belongs to that one and has to stay free.
  if (Interrupted(mark)) return;
  RestoreCursor();
}

void DialogBehaviour::FreeCursor() {
  engine::InputSystem& input = engine::Input::System();
  _cursorWasVisible = input.cursorVisible();
  _cursorLockState = input.cursorLocked();
  input.SetPointerFree(this, true);
}

// Giving back this runner's own hold restores the pointer as the other owners want it, which is
// how it was at the start unless one of them changed meanwhile.
void DialogBehaviour::RestoreCursor() { engine::Input::System().SetPointerFree(this, false); }

void DialogBehaviour::OnDestroy() {
  DetachVariablesHandler();
  // At shutdown there may be no runtime left to give the pointer back to.
  if (engine::Runtime::HasCurrent()) RestoreCursor();
}

// --- functions and settings -------------------------------------------------------------------

void DialogBehaviour::CallExternalFunction(std::string_view name) { ExternalFunctionsHandler.CallExternalFunction(name); }

void DialogBehaviour::BindExternalFunction(const std::string& name, ExternalFunction function) {
  ExternalFunctionsHandler.BindExternalFunction(name, std::move(function));
  // A name is listed once however often it is bound, so the end unbinds it once.
  if (std::find(_boundFunctionNames.begin(), _boundFunctionNames.end(), name) == _boundFunctionNames.end()) {
    _boundFunctionNames.push_back(name);
  }
}

Subscription DialogBehaviour::AddListenerToDialogFinishedEvent(std::function<void()> action) {
  return _onDialogFinished.AddListener(std::move(action));
}

void DialogBehaviour::Disable() {
  // Disabling does not itself end the dialog: the finish callback is not run and the pointer is
  // not given back here.
  StopTypingSfxAtOnce();
  DialogDisabled.Invoke();
}

void DialogBehaviour::SetVariableValue(std::string_view name, const DialogValue& value) {
  // Without a handler, as before the first dialog or with a graph that has no variables
  // configuration, the value is dropped silently. The same holds for the overloads below.
  if (_variablesHandler) _variablesHandler->SetVariableValue(name, value);
}
void DialogBehaviour::SetVariableValue(std::string_view name, bool value) {
  if (_variablesHandler) _variablesHandler->SetVariableValueDirect(name, value);
}
void DialogBehaviour::SetVariableValue(std::string_view name, std::int32_t value) {
  if (_variablesHandler) _variablesHandler->SetVariableValueDirect(name, value);
}
void DialogBehaviour::SetVariableValue(std::string_view name, float value) {
  if (_variablesHandler) _variablesHandler->SetVariableValueDirect(name, value);
}
void DialogBehaviour::SetVariableValue(std::string_view name, const std::string& value) {
  if (_variablesHandler) _variablesHandler->SetVariableValueDirect(name, value);
}

// --- the typing sound -------------------------------------------------------------------------

AudioSource* DialogBehaviour::EnsureTypingSfxSource() {
  // Set up once and then reused; when the source is gone, a new one is added and set up again.
  if (_typingSfxInitialized && _typingSfxSource) return _typingSfxSource.get();
  if (!_typingSfxSource) {
    _typingSfxSource = gameObject().AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
  }
  AudioSource* source = _typingSfxSource.get();
  source->playOnAwake = false;
  source->loop = true;
  source->spatialBlend = 0;
  // Starts silent, so the first sound can fade in.
  source->volume = 0;
  source->clip = _typingSfx;
  _typingSfxInitialized = true;
  return source;
}

void DialogBehaviour::TypingSfxStep() {
  if (!_typingSfx) return;
  AudioSource* source = EnsureTypingSfxSource();
  const bool wanted = _typingSfxRequested && _typingSfxVolume > 0;
  const float target = wanted ? _typingSfxVolume : 0.0f;
  if (wanted) {
    if (source->clip != _typingSfx) source->clip = _typingSfx;
    source->loop = true;
    if (!source->clipPlaying()) source->Play();
  }
  // A rising volume uses the fade-in time, anything else the fade-out time.
  const float fade = target > source->volume ? _typingSfxFadeInTime : _typingSfxFadeOutTime;
  if (fade <= 0) {
    source->volume = target;
  } else {
    // Volume 0.5, a fade of 0.25 s and a frame of 0.02 s give a step of 0.04, so the full way
    // takes about 13 frames. Unscaled time lets the fade run while the game is paused.
    const float step = _typingSfxVolume * engine::Time::unscaledDeltaTime() / fade;
    source->volume = engine::Mathf::MoveTowards(source->volume, target, step);
  }
  // The source plays on through the fade-out and stops only when practically silent.
  if (target == 0 && source->volume <= 0.0001f && source->isPlaying()) source->Stop();
}

void DialogBehaviour::RequestTypingSfx(bool on) {
  _typingSfxRequested = on;
  // With no fade-out time the sound ends now instead of at the next Update.
  if (!on && _typingSfxFadeOutTime <= 0) StopTypingSfxAtOnce();
}

void DialogBehaviour::StopTypingSfxAtOnce() {
  // Looks only at an existing source, since silence is no reason to create one. The volume goes to
  // zero so that the next sound fades in from the start.
  AudioSource* source = _typingSfxSource.get();
  if (!source) return;
  if (source->isPlaying()) source->Stop();
  source->volume = 0;
}

}  // namespace palmgrove::Quillmoor
