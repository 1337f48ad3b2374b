#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "game/content/farm_scene.h"
#include "game/content/missions.h"
#include "game/content/sounds.h"
#include "game/economy/money_manager.h"
#include "game/missions/mission_manager.h"

namespace palmgrove {

namespace {
GameObject* UiChild(GameObject& parent, const char* name, Vector2 anchor, Vector2 position, Vector2 size) {
  GameObject* go = CreateGameObject(name);
  go->transform().SetParent(&parent.transform(), false);
  go->AddComponent<UiRect>([&](UiRect& r) {
    r.pivot = anchor;
    r.Place(anchor, position, size);
  });
  return go;
}
}  // namespace

void BuildFarmEconomy() {
  GameObject* canvas = CreateGameObject("EkonomiCanvas");
  canvas->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 10; });
  canvas->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });

  // The balance in the top-right corner of the screen.
  Text* moneyLabel = UiChild(*canvas, "UangText", {1, 1}, {-24, -20}, {320, 48})->AddComponent<Text>([](Text& t) {
    t.fontSize = 32;
    t.color = Color{1.0f, 0.92f, 0.35f, 1.0f};
  });
  CreateGameObject("MoneyManager")->AddComponent<MoneyManager>([&](MoneyManager& m) {
    m.daftarUangText.emplace_back(moneyLabel);
  });

  CreateGameObject("MissionManager")->AddComponent<MissionManager>([](MissionManager& m) {
    m.daftarMisi = GameMissions();
    m.missionCompleteSfx = Sounds::Get("kling");
    m.missionClaimSfx = Sounds::Get("cash");
  });
}

}  // namespace palmgrove
