/*
 * Holds the values behind the interactive widgets and tells listeners when they change. Clicks,
 * typing and user-set values pass only while IsInteractable holds; the plain setters do not ask.
 * The notifying setters ignore a value equal to the current one and store a new one before
 * invoking listeners, so a listener that sets the same value again causes no loop. Input fields
 * share one static focus reference, which lets a click on one end the editing of another.
 */
#include "engine/ui/widgets.h"

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/ui/canvas.h"

namespace engine {

bool Selectable::IsInteractable() const {
  return interactable && isActiveAndEnabled() && GroupsAllowInteraction(gameObject());
}

bool Button::OnPointerClick() {
  if (!IsInteractable()) return false;
  ++clickCount;
  onClick.Invoke();
  return true;
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  isOn_ = on;
  onValueChanged.Invoke(on);
}

bool Toggle::OnPointerClick() {
  if (!IsInteractable()) return false;
  SetIsOn(!isOn_);
  return true;
}

float Slider::Clamp(float v) const {
  // Sorting the bounds lets a slider with minValue above maxValue clamp correctly.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = v < lo ? lo : (v > hi ? hi : v);
  return wholeNumbers ? std::round(v) : v;
}

float Slider::normalizedValue() const {
  // Equal bounds would divide by zero. Reversed ones work: from 10 to 0, a value of 8 gives -2 /
  // -10 = 0.2.
  return maxValue == minValue ? 0.0f : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetValue(float v) {
  const float c = Clamp(v);
  if (c == value_) return;
  value_ = c;
  onValueChanged.Invoke(c);
}

void Slider::SetValueWithoutNotify(float v) { value_ = Clamp(v); }

bool Slider::UserSetValue(float v) {
  if (!IsInteractable()) return false;
  SetValue(v);
  return true;
}

void Dropdown::SetValue(int v) {
  const int max = static_cast<int>(options.size()) - 1;
  // With 3 options, 7 becomes 2. Without options there is no range, and the value is kept as
  // given.
  if (max >= 0) v = v < 0 ? 0 : (v > max ? max : v);
  if (v == value_) return;
  value_ = v;
  onValueChanged.Invoke(v);
}

void Dropdown::SetValueWithoutNotify(int v) {
  const int max = static_cast<int>(options.size()) - 1;
  value_ = max >= 0 ? (v < 0 ? 0 : (v > max ? max : v)) : v;
}

bool Dropdown::UserSelect(int index) {
  if (!IsInteractable()) return false;
  SetValue(index);
  return true;
}

namespace {
Ref<InputField>& FocusedField() {
  static Ref<InputField> focused;
  return focused;
}

bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }
}  // namespace

InputField* InputField::Focused() { return FocusedField().get(); }

std::string InputField::Accept(const std::string& t) const {
  std::string out;
  std::size_t count = 0;
  for (std::size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    const bool continuation = IsContinuation(c);
    if (!continuation) {
      bool ok = true;
      switch (contentType) {
        case ContentType::IntegerNumber:
          // A minus passes only as the first accepted character: a-5 becomes -5, and 5-3 becomes
          // 53.
          ok = (c >= '0' && c <= '9') || (c == '-' && out.empty());
          break;
        case ContentType::DecimalNumber:
          ok = (c >= '0' && c <= '9') || c == '.' || c == ',' || (c == '-' && out.empty());
          break;
        case ContentType::Alphanumeric:
          ok = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
          break;
        default:
          break;
      }
      if (!ok) {
        // Skip the whole character (and its continuation bytes).
        while (i + 1 < t.size() && IsContinuation(t[i + 1])) ++i;
        continue;
      }
      // The limit counts characters, not bytes, and stops at a lead byte, so none is cut in half.
      // Zero or less means no limit.
      if (characterLimit > 0 && count >= static_cast<std::size_t>(characterLimit)) break;
      ++count;
    }
    out += c;
  }
  return out;
}

void InputField::SetText(const std::string& t) {
  const std::string accepted = Accept(t);
  // Compared after filtering, so a letter typed into a number field calls no listener.
  if (accepted == text_) return;
  text_ = accepted;
  onValueChanged.Invoke(text_);
}

void InputField::SetTextWithoutNotify(const std::string& t) { text_ = Accept(t); }

void InputField::Type(const std::string& typed) {
  if (!IsInteractable()) return;
  const bool replace = allSelected();
  allSelected_ = false;
  // The joined text is filtered as a whole, so the limit and the minus rule also count what was
  // there before.
  SetText(replace ? typed : text_ + typed);
}

void InputField::Backspace() {
  if (text_.empty() || !IsInteractable()) return;
  if (allSelected()) {
    allSelected_ = false;
    text_.clear();
    onValueChanged.Invoke(text_);
    return;
  }
  // For a final é, bytes C3 A9, cut steps back from A9 to C3 and both bytes go.
  std::size_t cut = text_.size() - 1;
  while (cut > 0 && IsContinuation(text_[cut])) --cut;
  text_.resize(cut);
  onValueChanged.Invoke(text_);
}

void InputField::EndEdit() {
  focused_ = false;
  allSelected_ = false;
  // Focus is given up before the listeners run, so one that asks for the focused field no longer
  // gets this one.
  if (FocusedField().get() == this) FocusedField().reset();
  onEndEdit.Invoke(text_);
}

bool InputField::OnPointerClick() {
  if (!IsInteractable()) return false;
  // The other field ends first, so its listeners run before this one takes the focus.
  if (InputField* other = Focused(); other && other != this) other->EndEdit();
  // Only the click that brings focus selects the whole text; later clicks leave the selection
  // alone.
  if (!focused_) allSelected_ = true;
  focused_ = true;
  FocusedField() = this;
  return true;
}

void InputField::OnDisable() {
  // Otherwise the shared reference would stay on a hidden field and the keyboard would stay
  // captured.
  if (focused_) EndEdit();
}

}  // namespace engine
