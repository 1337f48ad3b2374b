// The title: a camera looking at a palm that spins on a patch of ground, the game's name, a
// motivational line under it, and three buttons. The screen fades in from black as the scene
// opens; when the fade ends the "cinematic" is over and a fresh line shows.

#include "game/content/title_scene.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/render/camera.h"
#include "engine/render/renderers.h"
#include "engine/settings/settings.h"
#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/content/builders.h"
#include "game/content/game_setup.h"
#include "game/core/screen_fader.h"
#include "game/extras/auto_hide.h"
#include "game/extras/game_manager.h"
#include "game/extras/motivasi_sawit.h"
#include "game/extras/rotateobject.h"
#include "game/extras/scene.h"

namespace palmgrove {

namespace {

void BuildStage() {
  GameObject* camera = CreateGameObject("Main Camera");
  camera->SetTag("MainCamera");
  camera->transform().SetPosition({0, 2.2f, -7});
  camera->transform().LookAt({0, 2.4f, 0});
  camera->AddComponent<Camera>([](Camera& c) { c.backgroundColor = {0.55f, 0.78f, 0.95f, 1}; });

  GameObject* light = CreateGameObject("Matahari");
  light->transform().SetEulerAngles({50, -30, 0});
  light->AddComponent<Light>();

  GameObject* ground = CreateGameObject("Tanah");
  AddMesh(*ground, MeshShape::Cylinder, {0.36f, 0.55f, 0.25f, 1}, {9, 0.05f, 9});

  // A grown palm turning slowly: a trunk and a crown of fronds.
  GameObject* stand = CreateGameObject("PohonPutar");
  stand->AddComponent<Rotateobject>([](Rotateobject& r) { r.speed = 12; });
  GameObject* trunk = Child(*stand, "Batang");
  AddMesh(*trunk, MeshShape::Cylinder, {0.45f, 0.33f, 0.2f, 1}, {0.45f, 1.6f, 0.45f}, {0, 1.6f, 0});
  constexpr int kFronds = 8;
  for (int i = 0; i < kFronds; ++i) {
    GameObject* frond = Child(*stand, "Pelepah_" + std::to_string(i + 1), {0, 3.2f, 0});
    frond->transform().SetLocalEulerAngles({-20, 360.0f * static_cast<float>(i) / kFronds, 0});
    AddMesh(*frond, MeshShape::Box, {0.2f, 0.5f, 0.15f, 1}, {0.5f, 0.05f, 2.4f}, {0, 0, 1.2f});
  }
}

// Runs the opening once the scene's objects are awake: black at first, then the fade.
class TitleOpening : public Behaviour {
 public:
  Ref<ScreenFader> fader;
  Ref<GameManager> director;

  void Start() override {
    ScreenFader* f = fader.get();
    if (!f) return;
    f->SetBlackScreen();
    Ref<GameManager> after = director;
    f->FadeOut(std::nullopt, [after] {
      if (GameManager* d = after.get()) d->AfterCinematic();
    });
  }
};

void BuildMenu() {
  GameObject* menu = CreateGameObject("MenuUtama");
  menu->AddComponent<Canvas>([](Canvas& c) { c.sortingOrder = 10; });
  menu->AddComponent<UiRect>([](UiRect& r) { r.Stretch(); });
  const Ref<palmgrove::Scene> scene = menu->AddComponent<palmgrove::Scene>();

  Label(*menu, "JudulGame", {0.5f, 1}, {0, -90}, {900, 90}, 72, "Kebun Sawit");
  Text* quote = Label(*menu, "KutipanMotivasi", {0.5f, 1}, {0, -170}, {1100, 50}, 26);
  const Ref<MotivasiSawit> motivasi = menu->AddComponent<MotivasiSawit>([&](MotivasiSawit& m) { m.textUI = quote; });

  Text* hint = Label(*menu, "PetunjukMulai", {0.5f, 0}, {0, 60}, {900, 40}, 22, "Klik Mainkan untuk mulai berkebun.");
  hint->gameObject().AddComponent<AutoHide>([](AutoHide& a) { a.hideDelay = 6; });

  Button* play = CaptionedButton(*menu, "MainkanButton", {0.5f, 0.5f}, {0, -40}, {320, 70}, "Mainkan");
  play->onClick.AddPersistentListener([scene] {
    if (scene) scene->OpenScene(kFarmScene);
  });
  const std::string link = Settings::GetOr("menu.linkUrl", kDefaultMenuLink);
  Button* community = CaptionedButton(*menu, "KomunitasButton", {0.5f, 0.5f}, {0, -130}, {320, 70}, "Komunitas");
  community->onClick.AddPersistentListener([scene, link] {
    if (scene) scene->openURL(link);
  });
  Button* quit = CaptionedButton(*menu, "KeluarButton", {0.5f, 0.5f}, {0, -220}, {320, 70}, "Keluar");
  quit->onClick.AddPersistentListener([scene] {
    if (scene) scene->QuitGame();
  });

  // The opening: from black to the scene; when it ends, a fresh line.
  GameObject* opening = CreateGameObject("GameManager");
  auto* director = opening->AddComponent<GameManager>();
  director->onAfterCinematic.AddPersistentListener([motivasi] {
    if (motivasi) motivasi->RefreshQuote();
  });
  auto* fader = CreateGameObject("ScreenFader")->AddComponent<ScreenFader>([](ScreenFader& f) { f.defaultDuration = 1.2f; });
  opening->AddComponent<TitleOpening>([&](TitleOpening& t) {
    t.fader = fader;
    t.director = director;
  });
}

}  // namespace

void BuildTitleScene() {
  BuildStage();
  BuildMenu();
}

}  // namespace palmgrove
