/*
 * Turns a tap into a timed swing and passes the swing clip's events on to the blade. Start finds
 * the missing parts and hands the blade this axe as its owner; Update then asks TrySwing, which
 * starts the animation but does not open the blade itself. Damage and cooldown are worked out at
 * each call, so a new tool level counts from the next read.
 */
#include "game/tools/axe_tool.h"

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/log/log.h"
#include "game/tools/axe_hitbox.h"
#include "game/tools/tool_level_manager.h"
#include "game/tools/tool_tap.h"

namespace palmgrove {

void AxeTool::Start() {
  if (!animator) animator = GetComponent<Animator>();
  if (!animator) Log::Warning("[AxeTool] Animator tidak ditemukan pada objek kapak.");
  if (!axeHitbox) axeHitbox = GetComponentInChildren<AxeHitbox>(true);
  if (AxeHitbox* hitbox = axeHitbox.get()) {
    hitbox->Initialize(this);
    hitbox->DisableHitbox();
  } else {
    Log::Error("[AxeTool] AxeHitbox tidak ditemukan! Pastikan ada child object dengan script AxeHitbox.");
  }
  if (!audioSource) audioSource = GetComponent<AudioSource>();
  if (!audioSource) audioSource = gameObject().AddComponent<AudioSource>([](AudioSource& s) { s.playOnAwake = false; });
}

void AxeTool::Update() {
  if (ToolTappedThisFrame()) TrySwing();
}

void AxeTool::OnDisable() {
  if (IsDestroyPending()) return;
  if (AxeHitbox* hitbox = axeHitbox.get()) hitbox->DisableHitbox();
}

// The manager gets this axe because it scales just the one it holds; the damage field keeps its
// level-1 value.
std::int32_t AxeTool::GetDamage() const {
  const ToolLevelManager* levels = ToolLevelManager::Instance();
  return levels ? levels->AxeDamage(*this) : damage;
}

float AxeTool::GetSwingCooldown() const {
  const ToolLevelManager* levels = ToolLevelManager::Instance();
  return levels ? levels->AxeSwingCooldown(*this) : swingCooldown;
}

// Exactly the cooldown after the last swing is enough.
void AxeTool::TrySwing() {
  const float now = Time::time();
  // With a cooldown of 0.5 s and a swing at 10.0, a tap at 10.25 is dropped, not queued, and one
  // at 10.5 swings. The start value of -999 lets the first tap through.
  if (!canSwing || now - lastSwingTime < GetSwingCooldown()) return;
  lastSwingTime = now;
  if (Animator* anim = animator.get()) {
    anim->SetTrigger("Swing");
    Log::Info("[AxeTool] Animasi Swing dimainkan.");
  }
  AudioSource* source = audioSource.get();
  if (swingSfx && source) source->PlayOneShot(swingSfx);
}

void AxeTool::EnableHitbox() {
  AxeHitbox* hitbox = axeHitbox.get();
  if (!hitbox) return;
  hitbox->EnableHitbox();
  Log::Info("[AxeTool] Hitbox AKTIF");
}

void AxeTool::DisableHitbox() {
  AxeHitbox* hitbox = axeHitbox.get();
  if (!hitbox) return;
  hitbox->DisableHitbox();
  Log::Info("[AxeTool] Hitbox NONAKTIF");
}

}  // namespace palmgrove
