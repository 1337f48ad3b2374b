/*
 * Draws the health an obstacle reports and animates the bar around it. Initialize and UpdateHealth
 * store the numbers and redraw through UpdateFill; UpdateHealth then starts the death animation,
 * or shows the bar, restarts its hide timer and may pulse it. Pop-up, shrink, pulse and death all
 * write the same local scale, which is why routine handles are checked or stopped before another
 * animation starts. LateUpdate works apart from them, on position and rotation only.
 */
#include "game/obstacles/health_bar_sprite.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"

namespace palmgrove {

namespace {
// The sprite every bar is drawn with: one white pixel, one unit square.
constexpr const char* kWhiteSprite = "white";
constexpr Color kBackgroundColour{0.2f, 0.2f, 0.2f, 0.8f};

// Null when either the child or its renderer is missing, which makes Start create the sprite
// instead.
SpriteRenderer* ChildSprite(const Transform& bar, const char* name) {
  const Transform* child = bar.Find(name);
  return child ? child->gameObject().GetComponent<SpriteRenderer>() : nullptr;
}

void SetAlpha(SpriteRenderer* sprite, Color colour, float alpha) {
  if (!sprite) return;
  colour.a = alpha;
  sprite->color = colour;
}
}  // namespace

void HealthBarSprite::Start() {
  mainCamera = Camera::main();
  // Has to be read before the scale is zeroed below, since PopUp and PulseRoutine both return to
  // it.
  originalScale = transform().localScale();
  if (!backgroundBar) backgroundBar = ChildSprite(transform(), "Background");
  if (!fillBar) fillBar = ChildSprite(transform(), "Fill");
  if (!backgroundBar) backgroundBar = MakeSprite("Background", kBackgroundColour, 0);
  if (!fillBar) fillBar = MakeSprite("Fill", fullHealthColor, 1);
  // The obstacle may have initialised the bar already, before a fill of its own was made.
  if (targetObject) UpdateFill();
  SetRenderersEnabled(false);
  transform().SetLocalScale(Vector3::zero());
  isVisible = false;
}

SpriteRenderer* HealthBarSprite::MakeSprite(const char* name, const Color& colour, int order) {
  GameObject* go = CreateGameObject(name);
  go->transform().SetParent(&transform(), false);
  return go->AddComponent<SpriteRenderer>([&](SpriteRenderer& s) {
    s.sprite = kWhiteSprite;
    s.width = 1;
    s.height = 1;
    s.color = colour;
    s.overlay = true;
    s.sortingOrder = order;
  });
}

// Only the renderers are switched. The object stays active, so its routines and LateUpdate are not
// tied to whether the bar can be seen.
void HealthBarSprite::SetRenderersEnabled(bool on) {
  if (SpriteRenderer* back = backgroundBar.get()) back->SetEnabled(on);
  if (SpriteRenderer* fill = fillBar.get()) fill->SetEnabled(on);
}

// --- health ----------------------------------------------------------------------------------

void HealthBarSprite::Initialize(Transform* target, float maximum, float current) {
  targetObject = target;
  currentHealth = current;
  maxHealth = maximum;
  UpdateFill();
}

void HealthBarSprite::SetMaxHealth(float maximum) {
  maxHealth = maximum;
  UpdateFill();
}

float HealthBarSprite::GetHealthPercent() const { return maxHealth > 0 ? currentHealth / maxHealth : 0.0f; }

void HealthBarSprite::UpdateHealth(float health) {
  // The inner max keeps the upper bound from falling below the lower one when the maximum is
  // negative.
  currentHealth = Mathf::Clamp(health, 0.0f, std::max(0.0f, maxHealth));
  UpdateFill();
  // The other routines are stopped because they would fight DeathRoutine over the scale or hide
  // the bar midway. With the death animation off, a health of 0 is handled below like any other
  // hit.
  if (currentHealth <= 0 && enableDeathAnimation) {
    StopCoroutine(pulseRoutine);
    StopCoroutine(autoHideRoutine);
    StopCoroutine(showHideRoutine);
    StartCoroutine(DeathRoutine());
    return;
  }
  if (currentHealth >= maxHealth) return;
  // Show comes first because it cancels the hide timer, which would undo a restart made before it.
  // It also starts the pop-up that makes Pulse skip the first hit.
  Show();
  if (enableAutoHide) RestartAutoHide();
  if (enableHitAnimation && health < maxHealth) Pulse();
}

// The fill shrinks toward its left end and runs from the low colour to the full one above the
// threshold.
void HealthBarSprite::UpdateFill() {
  SpriteRenderer* fill = fillBar.get();
  if (!fill) return;
  const float p = GetHealthPercent();
  Transform& t = fill->transform();
  Vector3 scale = t.localScale();
  scale.x = p;
  t.SetLocalScale(scale);
  Vector3 position = t.localPosition();
  // Scaling works about the centre, so the fill is moved left by half of what it lost. With
  // barWidth 1 and p 0.4 the centre goes to -0.3, and the fill spans -0.5 to -0.1.
  position.x = (1 - p) * -0.5f * barWidth;
  t.SetLocalPosition(position);
  if (p <= healthThreshold) {
    fill->color = lowHealthColor;
  } else {
    // With a threshold of 0.3, p 0.65 gives 0.35 / 0.7 = 0.5, halfway between the two colours. A
    // threshold of 1 sends every p up to 1 to the branch above, so the divisor is not 0 for them.
    const float s = Mathf::Clamp01((p - healthThreshold) / (1 - healthThreshold));
    fill->color = Color::Lerp(lowHealthColor, fullHealthColor, s);
  }
}

// --- showing and hiding --------------------------------------------------------------------

bool HealthBarSprite::ShowOrHideRunning() const { return IsRoutineRunning(showHideRoutine); }

// A show or hide already under way is left to finish. isVisible turns true as the pop-up starts,
// not when it ends.
void HealthBarSprite::Show() {
  if (isVisible || ShowOrHideRunning()) return;
  StopCoroutine(autoHideRoutine);
  SetRenderersEnabled(true);
  showHideRoutine = StartCoroutine(PopUp());
  isVisible = true;
}

// May cut off a pop-up: ShrinkAway starts from whatever scale the bar has reached, so the size
// does not jump first.
void HealthBarSprite::Hide() {
  if (!isVisible) return;
  StopCoroutine(autoHideRoutine);
  StopCoroutine(showHideRoutine);
  showHideRoutine = StartCoroutine(ShrinkAway());
  isVisible = false;
}

void HealthBarSprite::Pulse() {
  // The first hit pops the bar up and does not pulse it as well.
  if (!isVisible || ShowOrHideRunning()) return;
  // Stops the earlier pulse so that quick hits do not leave two routines writing the scale.
  StopCoroutine(pulseRoutine);
  pulseRoutine = StartCoroutine(PulseRoutine());
}

// Each hit starts the wait afresh: with a delay of 5 s, hits at 0 s and 3 s hide the bar at about
// 8 s.
void HealthBarSprite::RestartAutoHide() {
  StopCoroutine(autoHideRoutine);
  autoHideRoutine = StartCoroutine(AutoHideTimer());
}

Routine HealthBarSprite::PopUp() {
  float elapsed = 0;
  while (elapsed < showScaleDuration) {
    elapsed += Time::deltaTime();
    // The default curve peaks at 1.1 midway, so 0.2 s into the 0.4 s the bar stands 10% above its
    // rest size.
    transform().SetLocalScale(originalScale * showScaleCurve.Evaluate(Mathf::Clamp01(elapsed / showScaleDuration)));
    co_await NextFrame{};
  }
  transform().SetLocalScale(originalScale);
}

Routine HealthBarSprite::ShrinkAway() {
  const Vector3 start = transform().localScale();
  float elapsed = 0;
  while (elapsed < hideScaleDuration) {
    elapsed += Time::deltaTime();
    transform().SetLocalScale(start * hideScaleCurve.Evaluate(Mathf::Clamp01(elapsed / hideScaleDuration)));
    co_await NextFrame{};
  }
  transform().SetLocalScale(Vector3::zero());
  // Switched off only after the shrink, which would otherwise be invisible.
  SetRenderersEnabled(false);
}

// Goes out to the larger scale in the first half and back in the second. It works from
// originalScale rather than the current scale, so a pulse restarted midway does not grow the bar
// further.
Routine HealthBarSprite::PulseRoutine() {
  const Vector3 rest = originalScale;
  const Vector3 big = rest * hitScaleAmount;
  const float half = hitScaleDuration / 2;
  float elapsed = 0;
  while (elapsed < half) {
    elapsed += Time::deltaTime();
    const float t = Mathf::Clamp01(elapsed / half);
    transform().SetLocalScale(rest + (big - rest) * hitScaleCurve.Evaluate(t));
    co_await NextFrame{};
  }
  elapsed = 0;
  while (elapsed < half) {
    elapsed += Time::deltaTime();
    const float t = Mathf::Clamp01(elapsed / half);
    transform().SetLocalScale(big + (rest - big) * hitScaleCurve.Evaluate(t));
    co_await NextFrame{};
  }
  transform().SetLocalScale(rest);
}

Routine HealthBarSprite::AutoHideTimer() {
  co_await WaitForSeconds{autoHideDelay};
  // The state is checked again after the wait, as the bar may have been hidden or begun an
  // animation meanwhile.
  if (isVisible && !ShowOrHideRunning()) Hide();
}

Routine HealthBarSprite::DeathRoutine() {
  const Vector3 startScale = transform().localScale();
  // The starting colours are kept so that each alpha fades from its own value: a background at 0.8
  // is at 0.4 halfway through. Reading the live colour every frame would compound the fade.
  const Color backColour = backgroundBar ? backgroundBar->color : Color::clear();
  const Color fillColour = fillBar ? fillBar->color : Color::clear();
  float elapsed = 0;
  // The fade sets the length of the routine; a longer deathScaleDuration is cut short when the
  // object is destroyed.
  while (elapsed < deathFadeDuration) {
    elapsed += Time::deltaTime();
    const float k = Mathf::Clamp01(elapsed / deathFadeDuration);
    SetAlpha(backgroundBar.get(), backColour, backColour.a * (1 - k));
    SetAlpha(fillBar.get(), fillColour, fillColour.a * (1 - k));
    if (elapsed < deathScaleDuration) {
      transform().SetLocalScale(startScale * (1 - Mathf::Clamp01(elapsed / deathScaleDuration)));
    }
    co_await NextFrame{};
  }
  Destroy(&gameObject());
}

// --- following -------------------------------------------------------------------------------

void HealthBarSprite::LateUpdate() {
  // Share of the remaining gap closed this frame: about a sixth at 60 frames per second, and all
  // of it from a frame of 0.1 s up. The clamp prevents overshooting.
  const float follow = Mathf::Clamp01(Time::deltaTime() * 10);
  Transform& t = transform();
  if (const Transform* target = targetObject.get()) {
    t.SetPosition(Vector3::Lerp(t.position(), target->position() + offset, follow));
  }
  if (!billboardToCamera) return;
  const Camera* camera = mainCamera.get();
  if (!camera) return;
  const Vector3 away = t.position() - camera->transform().position();
  // With the camera practically on the bar there is no direction to turn to, so the last rotation
  // stays.
  if (away.sqrMagnitude() <= 1e-8f) return;
  t.SetRotation(Quaternion::Slerp(t.rotation(), Quaternion::LookRotation(away, Vector3::up()), follow));
}

}  // namespace palmgrove
