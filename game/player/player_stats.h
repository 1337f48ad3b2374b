#pragma once
// The player's two vitals: stamina, which sprinting drains and which refills by itself, and one
// combined hunger-and-thirst meter ("Daya Tahan") that empties over ten minutes of play and is
// refilled by eating and drinking. An empty meter means starving: half speed and no sprint,
// until the player eats or drinks again. Starving never kills.

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/ui/widgets.h"
#include "game/engine_aliases.h"

namespace palmgrove {

class FirstPersonController;

class PlayerStats : public Behaviour {
 public:
  float maxStamina = 100;
  float staminaDrainRate = 20;  // per second of sprinting
  float timeToFullStamina = 7;  // seconds from empty to full
  bool regenOnlyWhenNotSprinting = true;
  float maxHungerThirst = 100;
  float timeToEmptyHungerThirst = 600;  // seconds for a full meter to empty
  Ref<Image> staminaFillImage;
  Ref<Image> hungerThirstFillImage;
  WiredEvent<> onPlayerDeath;  // never raised: starving does not kill
  WiredEvent<> onStartKelaparan;
  WiredEvent<> onStopKelaparan;

  void Start() override;
  void Update() override;

  // Stamina.
  bool HasStamina() const { return currentStamina > 0 && !isStarving; }
  void DrainStamina(float amount);
  void SetSprinting(bool sprinting) { isSprinting = sprinting; }
  bool IsSprinting() const { return isSprinting; }
  bool IsStaminaFull() const { return currentStamina >= maxStamina; }
  float GetStaminaPercentage() const;
  float GetCurrentStamina() const { return currentStamina; }
  void RefillStamina();

  // Hunger and thirst.
  float GetHungerThirstPercentage() const;
  float GetCurrentHungerThirst() const { return currentHungerThirst; }
  void TambahDayaTahan(float amount);
  void Eat(float amount);
  void Drink(float amount);
  void RefillHungerThirst();
  bool IsKelaparan() const { return isStarving; }
  bool IsDead() const { return false; }

  // Developer action: both vitals full.
  void RevivePlayer();
  // The save manager's restore: both clamped to 0..maximum, starving re-evaluated silently.
  void LoadFromSave(float stamina, float hungerThirst);

 private:
  // The stored vitals over the full ones; a vital whose entry is missing or damaged stays full.
  void TakeStoredVitals();
  void EvaluateKelaparanState(bool raiseEvents);
  void UpdateStaminaBar() const;
  void UpdateHungerThirstBar() const;

  float currentStamina = 0;
  float staminaRegenRate = 0;  // per second
  float currentHungerThirst = 0;
  float hungerThirstDrainRate = 0;  // per second
  bool isSprinting = false;         // written by the controller
  bool isStarving = false;
  Ref<FirstPersonController> playerController;
};

}  // namespace palmgrove
