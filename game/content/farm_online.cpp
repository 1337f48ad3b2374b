// The online layer of the farm: the presence heartbeat with the players-online label, the
// username panel of a first launch, the ban screen, the launch gate and the reachability
// watcher. The statistics client and the Discord notifier make themselves.

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/farm_scene.h"
#include "game/online/internet_checker.h"
#include "game/online/online_player_count_text.h"
#include "game/online/player_online_heartbeat_manager.h"
#include "game/online/username_register_client.h"

namespace palmgrove {

namespace {
const Color kPanelColor{0.12f, 0.14f, 0.12f, 0.92f};
const Color kFieldColor{0.95f, 0.95f, 0.9f, 1};
const Color kOnlineColor{0.7f, 0.95f, 0.7f, 1};

// A HUD panel below the toasts: it holds nobody still and frees no pointer, so the farm plays
// on around it; in PC control the player holds LeftAlt to click it, as every HUD button.
void BuildUsernamePanel(GameObject& canvas) {
  GameObject* panel = UiChild(canvas, "UsernamePanel", {0.5f, 1}, {0, -96}, {560, 150});
  Background(*panel, kPanelColor);
  Label(*panel, "UsernameJudulText", {0.5f, 1}, {0, -10}, {540, 36}, 24, "Buat username untuk bermain online");
  GameObject* field = UiChild(*panel, "UsernameInput", {0, 0}, {20, 20}, {350, 52});
  Background(*field, kFieldColor);
  InputField* input = field->AddComponent<InputField>();
  Button* daftar = CaptionedButton(*panel, "DaftarButton", {1, 0}, {-20, 20}, {150, 52}, "Daftar");
  panel->SetActive(false);  // shown on the first frame when no username is saved

  UsernameRegisterClient* client =
      CreateGameObject("UsernameRegisterClient")->AddComponent<UsernameRegisterClient>([&](UsernameRegisterClient& c) {
        c.usernameInput = input;
        c.usernamePanel = panel;
      });
  // The field gives the keyboard back first: after a refused name the keys walk again.
  const Ref<UsernameRegisterClient> registration(client);
  const Ref<InputField> typing(input);
  daftar->onClick.AddPersistentListener([registration, typing] {
    if (typing && typing->isFocused()) typing->EndEdit();
    if (registration) registration->Submit();
  });
}
}  // namespace

void BuildFarmOnline() {
  PlayerOnlineHeartbeatManager* heartbeat =
      CreateGameObject("PlayerOnlineHeartbeatManager")->AddComponent<PlayerOnlineHeartbeatManager>();

  // Below the screens the player opens (the shop, Tas, Misi, the bag): they cover the panel.
  GameObject* canvas = CreateGameObject("OnlineCanvas");
  canvas->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 5; });
  canvas->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });

  // Under the balance and the truck's fruit count, in the top-right corner.
  Text* label = Label(*canvas, "OnlineCountText", {1, 1}, {-24, -176}, {320, 34}, 22);
  label->color = kOnlineColor;
  label->gameObject().AddComponent<OnlinePlayerCountText>([&](OnlinePlayerCountText& t) {
    t.heartbeatManager = heartbeat;
    t.targetText = label;
  });

  BuildUsernamePanel(*canvas);
  BuildFarmBanScreen();
  BuildFarmLaunchGate();
  // The reachability watcher: the scene connects nothing to it yet.
  CreateGameObject("InternetChecker")->AddComponent<InternetChecker>();
}

}  // namespace palmgrove
