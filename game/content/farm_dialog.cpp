// Nenek Sumi's house at the field's edge, with Nenek Sumi and Pak Darto, the eviction officer, in
// front of it: tapping either with the bare hand starts the house-eviction negotiation. Its
// dialog plays on the runner of "DialogSystem" and shows on "DialogCanvas" (the speaker's name,
// the sentence, the portrait, and the answer buttons "Jawaban1" to "Jawaban3"); while it runs
// the player stands still looking at Nenek Sumi. What the negotiation's six outcomes do to the
// farm is wired here.

#include <functional>
#include <memory>
#include <string>

#include "engine/core/game_object.h"
#include "engine/files/resources.h"
#include "engine/input/key_code.h"
#include "engine/physics/collider.h"
#include "engine/render/renderers.h"
#include "engine/text/format.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/farm_scene.h"
#include "game/content/sounds.h"
#include "game/core/notification_ui.h"
#include "game/dialog/dialog_behaviour.h"
#include "game/dialog/dialog_displayer.h"
#include "game/dialog/dialog_penggusuran_rumah.h"
#include "game/economy/money_manager.h"
#include "game/player/dialog_camera_lock.h"
#include "game/player/interactable_data.h"

namespace palmgrove {

namespace {

using Quillmoor::AnswerPanel;
using Quillmoor::DialogBehaviour;
using Quillmoor::DialogDisplayer;
using Quillmoor::DialogKeyList;
using Quillmoor::SentencePanel;

constexpr Vector3 kHousePosition{11, 0, 15};
constexpr Vector3 kNenekPosition{8.5f, 0, 11};
constexpr Vector3 kDartoPosition{7.2f, 0, 11.6f};
constexpr const char* kNegotiationDialog = "Dialogs/PenggusuranRumah";

const Color kPanelColour{0.08f, 0.1f, 0.08f, 0.9f};
const Color kAnswerColour{0.25f, 0.45f, 0.25f, 1};
const Color kNameColour{1.0f, 0.92f, 0.6f, 1};

void Toast(const std::string& text) {
  if (NotificationUI* toast = NotificationUI::Instance()) toast->ShowNotification(text);
}

void BuildHouse() {
  GameObject* house = CreateGameObject("RumahNenek");
  house->transform().SetPosition(kHousePosition);
  AddMesh(*house, MeshShape::Box, {0.82f, 0.72f, 0.55f, 1}, {5, 3, 4}, {0, 1.5f, 0});
  house->AddComponent<BoxCollider>([](BoxCollider& c) {
    c.size = {5, 3, 4};
    c.center = {0, 1.5f, 0};
  });
  // A pitched roof of two boards, and a door and windows on the side facing the field.
  const Color roof{0.55f, 0.22f, 0.14f, 1};
  for (float side : {-1.0f, 1.0f}) {
    GameObject* board = Child(*house, "Atap", {side * 1.25f, 3.6f, 0});
    board->transform().SetLocalEulerAngles({0, 0, -side * 32});
    AddMesh(*board, MeshShape::Box, roof, {3.1f, 0.12f, 4.5f});
  }
  AddMesh(*Child(*house, "Pintu", {0, 0, -2.01f}), MeshShape::Box, {0.35f, 0.22f, 0.12f, 1}, {1, 2, 0.05f}, {0, 1, 0});
  for (float x : {-1.6f, 1.6f}) {
    AddMesh(*Child(*house, "Jendela", {x, 0, -2.01f}), MeshShape::Box, {0.5f, 0.7f, 0.8f, 1}, {0.9f, 0.8f, 0.05f},
            {0, 1.7f, 0});
  }
}

struct Person {
  const char* name;
  const char* shownName;
  Vector3 position;
  Color clothes;
  Color hair;
};

// A standing figure facing the player's start, tapped as a whole. Returns its head.
Transform* BuildPerson(const Person& p, const std::function<void()>& talk) {
  GameObject* root = CreateGameObject(p.name);
  root->transform().SetPosition(p.position);
  root->transform().SetEulerAngles({0, 180, 0});
  AddMesh(*root, MeshShape::Capsule, p.clothes, {0.55f, 0.62f, 0.45f}, {0, 0.62f, 0});
  GameObject* head = Child(*root, "Kepala", {0, 1.42f, 0});
  AddMesh(*head, MeshShape::Sphere, {0.76f, 0.58f, 0.44f, 1}, {0.3f, 0.34f, 0.3f});
  AddMesh(*Child(*head, "Rambut", {0, 0.07f, 0.03f}), MeshShape::Sphere, p.hair, {0.31f, 0.26f, 0.3f});
  root->AddComponent<CapsuleCollider>([](CapsuleCollider& c) {
    c.radius = 0.32f;
    c.height = 1.7f;
    c.center = {0, 0.85f, 0};
  });
  root->AddComponent<InteractableData>([&](InteractableData& d) {
    d.objectName = p.shownName;
    d.onInteract.AddPersistentListener(talk);
  });
  return &head->transform();
}

Text* Label(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position, Vector2 size, float fontSize) {
  return UiChild(parent, name, anchor, position, size)->AddComponent<Text>([&](Text& t) { t.fontSize = fontSize; });
}

// One answer: a wide button with its caption. The pool names them "Jawaban1" and on.
Template AnswerButtonTemplate() {
  return Template{"JawabanButton", [](GameObject& root) {
                    root.AddComponent<UiRect>([](UiRect& r) {
                      r.Place({0.5f, 1}, {0, 0}, {860, 52});
                      r.pivot = {0.5f, 1};
                    });
                    root.AddComponent<Image>([](Image& i) { i.color = kAnswerColour; });
                    root.AddComponent<Button>();
                    Label(root, "JawabanLabel", {0.5f, 0.5f}, {0, 0}, {820, 48}, 22);
                  }};
}

// The dialog's screen: a strip at the bottom with the portrait, "name : sentence" and a hint,
// the answer buttons stacked above it. Hidden until a dialog starts. The strip lets clicks
// through to the game, where the left button continues.
struct DialogScreen {
  GameObject* canvas;
  GameObject* hint;
  SentencePanel* sentence;
  AnswerPanel* answers;
};

DialogScreen BuildDialogScreen() {
  GameObject* canvas = CreateGameObject("DialogCanvas");
  canvas->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 20; });
  canvas->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });

  GameObject* panel = UiChild(*canvas, "DialogPanel", {0.5f, 0}, {0, 20}, {1120, 210});
  panel->AddComponent<Image>([](Image& i) {
    i.color = kPanelColour;
    i.raycastTarget = false;
  });
  GameObject* portraitFrame = UiChild(*panel, "DialogPortraitFrame", {0, 0.5f}, {16, 0}, {176, 176});
  portraitFrame->AddComponent<Image>([](Image& i) {
    i.color = {0.9f, 0.8f, 0.55f, 1};
    i.raycastTarget = false;
  });
  Image* portrait = UiChild(*portraitFrame, "DialogPortrait", {0.5f, 0.5f}, {0, 0}, {164, 164})->AddComponent<Image>(
      [](Image& i) { i.raycastTarget = false; });
  Text* sentence = Label(*panel, "DialogText", {0, 1}, {212, -18}, {880, 150}, 27);
  sentence->alignment = TextAlignment::TopLeft;
  Text* hint = Label(*panel, "DialogLanjut", {1, 0}, {-18, 10}, {520, 26}, 17);
  hint->text = "Klik atau Spasi untuk lanjut \xE2\x96\xB6";
  hint->color = {1, 1, 1, 0.6f};

  GameObject* answers = UiChild(*canvas, "DialogAnswers", {0.5f, 0}, {0, 240}, {860, 180});
  answers->AddComponent<VerticalLayoutGroup>([](VerticalLayoutGroup& l) { l.spacing = 8; });

  auto* sentencePanel = canvas->AddComponent<SentencePanel>([&](SentencePanel& p) {
    p._dialogText = sentence;
    p._dialogCharacterImage = portrait;
  });
  auto* answerPanel = answers->AddComponent<AnswerPanel>([&](AnswerPanel& p) {
    p._answerButtonPrefab = AnswerButtonTemplate();
    p._parentTransform = &answers->transform();
    p.buttonNamePrefix = "Jawaban";
  });
  canvas->SetActive(false);
  return {canvas, &hint->gameObject(), sentencePanel, answerPanel};
}

// What the negotiation's outcomes do on the farm: a deal costs the deal's money (the dialog then
// hears that it succeeded), every outcome says itself in a toast.
void WireOutcomes(DialogPenggusuranRumah& negotiation, DialogBehaviour& runner) {
  const Ref<DialogBehaviour> dialog(&runner);
  const int deal = negotiation.dealAmount;
  negotiation.onNegotiationSuccess.AddPersistentListener([dialog, deal] {
    MoneyManager* money = MoneyManager::Instance();
    if (!money || !money->SpendMoney(deal)) return;
    if (DialogBehaviour* r = dialog.get()) r->SetVariableValue("dealBerhasil", true);
    Toast(Format("Rumah Nenek Sumi dibeli seharga Rp {0:N0}", deal));
  });
  negotiation.onNegotiationPending.AddPersistentListener([] { Toast("Negosiasi ditunda: menunggu persetujuan atasan"); });
  negotiation.onNegotiationFailed.AddPersistentListener([] { Toast("Negosiasi gagal: Nenek Sumi menolak"); });
  negotiation.onForceEvictionPostponed.AddPersistentListener([] { Toast("Penggusuran ditunda seminggu"); });
  negotiation.onForceEvictionCancelled.AddPersistentListener([] { Toast("Penggusuran dibatalkan"); });
  negotiation.onForceEvictionExecuted.AddPersistentListener([] { Toast("Rumah Nenek Sumi digusur paksa"); });
}

}  // namespace

void BuildFarmDialog() {
  BuildHouse();
  const DialogScreen screen = BuildDialogScreen();

  GameObject* system = CreateGameObject("DialogSystem");
  auto* runner = system->AddComponent<DialogBehaviour>([](DialogBehaviour& r) {
    r._dialogCharDelay = 0.03f;
    r._nextSentenceKeyCodes = std::make_shared<DialogKeyList>(
        DialogKeyList{MouseButton::Left, KeyCode::Space, KeyCode::Return});
    r._typingSfx = Sounds::Get("dialog_typing");
    r._typingSfxVolume = 0.5f;
  });
  system->AddComponent<DialogDisplayer>([&](DialogDisplayer& d) {
    d._dialogBehaviour = runner;
    d._dialogSentencePanel = screen.sentence;
    d._dialogAnswerPanel = screen.answers;
  });
  auto* negotiation = system->AddComponent<DialogPenggusuranRumah>([&](DialogPenggusuranRumah& n) {
    n.dialogBehaviour = runner;
    n.jsonFile = Resources::LoadText(kNegotiationDialog);
  });
  WireOutcomes(*negotiation, *runner);

  const Ref<DialogPenggusuranRumah> talks(negotiation);
  const auto talk = [talks] {
    if (DialogPenggusuranRumah* n = talks.get(); n && !n->IsDialogRunning()) n->StartDialog();
  };
  Transform* nenek = BuildPerson({"NenekSumi", "Nenek Sumi", kNenekPosition, {0.5f, 0.25f, 0.38f, 1}, {0.8f, 0.8f, 0.8f, 1}}, talk);
  BuildPerson({"PakDarto", "Pak Darto (petugas penggusuran)", kDartoPosition, {0.58f, 0.52f, 0.33f, 1},
               {0.25f, 0.2f, 0.12f, 1}},
              talk);

  // While the dialog runs: its screen shows and the player stands still, looking at Nenek Sumi;
  // the hand's prompt gives way to it.
  auto* lock = system->AddComponent<DialogCameraLock>([&](DialogCameraLock& l) { l.cameraLockTarget = nenek; });
  const Ref<GameObject> canvas(screen.canvas);
  const Ref<GameObject> prompt(GameObject::Find("InteractionPrompt"));
  const Ref<DialogCameraLock> lockRef(lock);
  runner->_onDialogStarted.AddPersistentListener([canvas, prompt, lockRef] {
    if (canvas) canvas->SetActive(true);
    if (prompt) prompt->SetActive(false);
    if (lockRef) lockRef->OnDialogStarted();
  });
  runner->_onDialogFinished.AddPersistentListener([canvas, prompt, lockRef] {
    if (canvas) canvas->SetActive(false);
    if (prompt) prompt->SetActive(true);
    if (lockRef) lockRef->OnDialogFinished();
  });
  // The hint to continue shows with sentences, not while the answers wait for a click.
  const Ref<GameObject> hint(screen.hint);
  runner->SentenceNodeActivated.Add([hint] {
    if (hint) hint->SetActive(true);
  });
  runner->AnswerNodeActivated.Add([hint] {
    if (hint) hint->SetActive(false);
  });
}

}  // namespace palmgrove
