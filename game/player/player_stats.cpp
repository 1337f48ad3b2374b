/*
 * Start fills both vitals, derives their per-second rates and lays any stored values over the full
 * ones; Update then regenerates stamina and drains the hunger meter each frame. Changes to the
 * hunger meter lead to EvaluateKelaparanState, which turns an empty meter into the isStarving
 * flag, the controller's speed penalty and the start and stop events. The fill bars are refreshed
 * after a change, not polled. Eating and drinking also write the vitals to the store and count as
 * mission progress.
 */
#include "game/player/player_stats.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/runtime.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "engine/math/color.h"
#include "engine/text/format.h"
#include "game/core/save_manager_prefs.h"
#include "game/core/secure_prefs.h"
#include "game/missions/mission_manager.h"
#include "game/player/first_person_controller.h"
#include "game/player/player_strength_stats.h"

namespace palmgrove {

namespace {
// Least length of the two phases in Start, so that a setting of 0 or less cannot divide by zero or
// give a negative rate. With a maximum of 100 it limits a rate to 10000 per second.
constexpr float kMinPhaseSeconds = 0.01f;

// A stored or passed value within 0..maximum; a value that is not a number reads as empty.
float ClampVital(float value, float maximum) {
  // std::clamp would hand a NaN straight back, because each comparison with it is false.
  if (std::isnan(value)) return 0.0f;
  // std::clamp needs an upper bound no lower than the lower one; the inner max ensures that, so a
  // negative maximum gives 0.
  return std::clamp(value, 0.0f, std::max(0.0f, maximum));
}

float Fraction(float value, float maximum) { return maximum > 0 ? value / maximum : 0.0f; }

// Both limits belong to the lower band: exactly 20 is still red, exactly 50 still yellow.
Color HungerColour(float percent) {
  if (percent <= 20) return {1, 0.2f, 0.2f, 1};
  if (percent <= 50) return {1, 0.8f, 0.2f, 1};
  return {0.2f, 1, 0.2f, 1};
}
}  // namespace

void PlayerStats::Start() {
  playerController = GetComponent<FirstPersonController>();
  if (!playerController) playerController = FirstPersonController::Instance();

  currentStamina = maxStamina;
  currentHungerThirst = maxHungerThirst;
  // With the defaults this is 100 / 7, about 14.3 stamina per second, and below it 100 / 600,
  // about 0.17 of the meter per second.
  staminaRegenRate = maxStamina / std::max(timeToFullStamina, kMinPhaseSeconds);
  hungerThirstDrainRate = maxHungerThirst / std::max(timeToEmptyHungerThirst, kMinPhaseSeconds);

  if (SaveManagerPrefs::HasSavedPlayerStats()) {
    TakeStoredVitals();
    Log::Info(Format("[PlayerStats] Loaded dari save - DayaTahan: {0:F1}/{1}", currentHungerThirst, maxHungerThirst));
  }

  // A restored state is no change in play, so the flag and the speed penalty are set without
  // raising the events.
  EvaluateKelaparanState(false);
  UpdateStaminaBar();
  UpdateHungerThirstBar();
}

void PlayerStats::Update() {
  const float dt = Time::deltaTime();
  // Derives the rate again while it is still zero; the test on the time keeps the division valid.
  if (staminaRegenRate <= 0 && timeToFullStamina > 0) staminaRegenRate = maxStamina / timeToFullStamina;

  if (currentStamina < maxStamina && (!regenOnlyWhenNotSprinting || !isSprinting)) {
    currentStamina = std::min(currentStamina + staminaRegenRate * dt, maxStamina);
    UpdateStaminaBar();
  }

  if (currentHungerThirst > 0) {
    // Stops at exactly 0, the value that EvaluateKelaparanState takes as starving.
    currentHungerThirst = std::max(0.0f, currentHungerThirst - hungerThirstDrainRate * dt);
    UpdateHungerThirstBar();
  }

  EvaluateKelaparanState(true);
}

// --- stamina -----------------------------------------------------------------------------

void PlayerStats::DrainStamina(float amount) {
  // With a NaN, std::max would return its first argument, 0, and empty the stamina at once.
  if (std::isnan(amount)) return;
  currentStamina = std::max(0.0f, currentStamina - amount);
  UpdateStaminaBar();
}

float PlayerStats::GetStaminaPercentage() const { return Fraction(currentStamina, maxStamina) * 100.0f; }

void PlayerStats::RefillStamina() {
  currentStamina = maxStamina;
  UpdateStaminaBar();
}

// --- hunger and thirst -------------------------------------------------------------------

float PlayerStats::GetHungerThirstPercentage() const { return Fraction(currentHungerThirst, maxHungerThirst) * 100.0f; }

void PlayerStats::TambahDayaTahan(float amount) {
  if (!(amount > 0)) return;  // nothing, a negative amount, or not a number
  const float before = currentHungerThirst;
  currentHungerThirst = std::min(currentHungerThirst + amount, maxHungerThirst);
  UpdateHungerThirstBar();
  // Runs after the meter has risen, so a meal taken while starving ends the state and raises the
  // stop event in this call rather than in the next Update.
  EvaluateKelaparanState(true);

  // The stored vitals carry the strength too, so they are written with the scene's values.
  const PlayerStrengthStats* strength = FindObjectOfType<PlayerStrengthStats>();
  // Without a strength component, level 1 and power 1 are written.
  SaveManagerPrefs::SavePlayerStats(currentStamina, currentHungerThirst, strength ? strength->StrengthLevel() : 1,
                                    strength ? strength->Power() : 1.0f);
  Log::Info(Format("[PlayerStats] Daya Tahan: {0:F1} + {1:F1} = {2:F1}/{3}", before, amount, currentHungerThirst,
                   maxHungerThirst));
}

// A meal counts for the missions even when it fills nothing.
void PlayerStats::Eat(float amount) {
  // Refuses amounts that are not positive; the mission progress below is added all the same.
  TambahDayaTahan(amount);
  if (MissionManager* missions = MissionManager::Instance()) missions->AddProgress(MissionType::MakanMakanan, 1);
}

void PlayerStats::Drink(float amount) {
  TambahDayaTahan(amount);
  if (MissionManager* missions = MissionManager::Instance()) missions->AddProgress(MissionType::MinumAir, 1);
}

void PlayerStats::RefillHungerThirst() {
  currentHungerThirst = maxHungerThirst;
  EvaluateKelaparanState(true);
  UpdateHungerThirstBar();
}

void PlayerStats::RevivePlayer() {
  currentStamina = maxStamina;
  currentHungerThirst = maxHungerThirst;
  EvaluateKelaparanState(true);
  UpdateStaminaBar();
  UpdateHungerThirstBar();
  Log::Info("[PlayerStats] Player stats direstore.");
}

void PlayerStats::TakeStoredVitals() {
  float stamina = 0;
  float hungerThirst = 0;
  int level = 1;
  float power = 1;
  // Strength is the strength component's to restore; only the vitals are taken here.
  SaveManagerPrefs::LoadPlayerStats(stamina, hungerThirst, level, power);
  // The store reads a missing or damaged entry as 0, which would start the player starving or
  // out of breath: such a vital keeps its full value, as in a fresh game.
  if (SecurePrefs::HasKey(SaveManagerPrefs::PLAYER_STAMINA_KEY)) currentStamina = ClampVital(stamina, maxStamina);
  if (SecurePrefs::HasKey(SaveManagerPrefs::PLAYER_HUNGER_THIRST_KEY)) {
    currentHungerThirst = ClampVital(hungerThirst, maxHungerThirst);
  }
}

// Takes both values as given, without the key test of TakeStoredVitals: a NaN or a negative value
// becomes 0, and a hunger value of 0 starts the player starving.
void PlayerStats::LoadFromSave(float stamina, float hungerThirst) {
  currentStamina = ClampVital(stamina, maxStamina);
  currentHungerThirst = ClampVital(hungerThirst, maxHungerThirst);
  EvaluateKelaparanState(false);
  UpdateStaminaBar();
  UpdateHungerThirstBar();
}

// --- starving ----------------------------------------------------------------------------

void PlayerStats::EvaluateKelaparanState(bool raiseEvents) {
  const bool starving = currentHungerThirst <= 0;
  FirstPersonController* controller = playerController.get();
  if (starving == isStarving) {
    // The penalty is sent again even without a change, and through Update that means every frame,
    // so the controller's setting keeps following isStarving.
    if (controller) controller->SetHungerSpeedPenalty(isStarving);
    return;
  }
  // Set before the events go out, so a listener that asks IsKelaparan or HasStamina already gets
  // the new answer.
  isStarving = starving;
  if (controller) controller->SetHungerSpeedPenalty(starving);
  if (starving) {
    // Ends the sprint here as well, so that the flag no longer holds back stamina regeneration in
    // Update.
    isSprinting = false;
    if (raiseEvents) onStartKelaparan.Invoke();
    Log::Info("[PlayerStats] Mulai kelaparan: speed 50%, sprint dinonaktifkan.");
  } else {
    if (raiseEvents) onStopKelaparan.Invoke();
    Log::Info("[PlayerStats] Keluar dari kelaparan.");
  }
}

// --- bars --------------------------------------------------------------------------------

void PlayerStats::UpdateStaminaBar() const {
  if (Image* bar = staminaFillImage.get()) bar->SetFillAmount(Fraction(currentStamina, maxStamina));
}

void PlayerStats::UpdateHungerThirstBar() const {
  Image* bar = hungerThirstFillImage.get();
  if (!bar) return;
  const float fraction = Fraction(currentHungerThirst, maxHungerThirst);
  bar->SetFillAmount(fraction);
  bar->color = HungerColour(fraction * 100.0f);
}

}  // namespace palmgrove
