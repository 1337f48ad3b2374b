/*
 * Creates the farm's audio and saving objects: the audio manager, an SFX object whose child
 * sources hold the interface sounds, the preferences object and the save manager.
 * BuildFarmServices makes the five sources first, so that the SFX component's callback can take
 * finished references; the save manager gets its fruit template and its interval in a callback
 * too.
 */
#include "engine/audio/audio_source.h"
#include "engine/core/game_object.h"
#include "engine/settings/settings.h"
#include "game/content/farm_scene.h"
#include "game/content/palm_templates.h"
#include "game/content/sounds.h"
#include "game/core/audio_manager.h"
#include "game/core/save_manager_prefs.h"
#include "game/core/sfx.h"
#include "game/save/save_manager.h"

namespace palmgrove {

namespace {
constexpr double kMaxAutoSaveInterval = 24 * 3600;  // s; more is a typing mistake

// The role is both the key of the clip and the tail of the child's name: "cash" gives SFX_cash.
Ref<AudioSource> InterfaceSource(GameObject& parent, const char* role) {
  GameObject* go = CreateGameObject(std::string("SFX_") + role);
  go->transform().SetParent(&parent.transform(), false);
  return go->AddComponent<AudioSource>([role](AudioSource& s) {
    s.clip = Sounds::Get(role);
    s.playOnAwake = false;
    s.spatialBlend = 0;
  });
}
}  // namespace

void BuildFarmServices() {
  CreateGameObject("AudioManager")->AddComponent<AudioManager>();

  GameObject* sfxObject = CreateGameObject("SFX");
  auto cash = InterfaceSource(*sfxObject, "cash");
  auto gagal = InterfaceSource(*sfxObject, "gagal");
  auto pop = InterfaceSource(*sfxObject, "pop");
  auto kling = InterfaceSource(*sfxObject, "kling");
  auto eat = InterfaceSource(*sfxObject, "eat");
  sfxObject->AddComponent<SFX>([&](SFX& sfx) {
    sfx.cash = cash;
    sfx.gagal = gagal;
    sfx.pop = pop;
    sfx.kling = kling;
    sfx.eat = eat;
  });

  CreateGameObject("SaveManagerPrefs")->AddComponent<SaveManagerPrefs>();

  // "save.autoSaveInterval" (settings.json, or PALMGROVE_SAVE_AUTOSAVEINTERVAL): seconds of game
  // time between two saves of the farm files; 0 saves only at exit.
  const auto interval = Settings::GetNumber("save.autoSaveInterval", 0, kMaxAutoSaveInterval);
  CreateGameObject("SaveManager")->AddComponent<SaveManager>([&](SaveManager& m) {
    m.fallenFruitPrefab = FallenFruitTemplate();
    // A missing number leaves the component's own interval in place; 0 is still applied, since the
    // test asks whether a number is there.
    if (interval) m.autoSaveInterval = static_cast<float>(*interval);
  });
}

}  // namespace palmgrove
