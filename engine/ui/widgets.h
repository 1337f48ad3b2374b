#pragma once
// UI widgets as components that hold their state. A click, scripted or from the pointer, goes
// through the same rule: the object is active in the hierarchy and the widget interactable
// (itself and every canvas group above it).

#include <functional>
#include <string>
#include <vector>

#include "engine/core/behaviour.h"
#include "engine/events/event.h"
#include "engine/math/color.h"
#include "engine/ui/pointer.h"

namespace engine {

enum class ImageType { Simple, Filled };
enum class FillMethod { Horizontal, Vertical, Radial360 };

class Image : public Behaviour {
 public:
  std::string sprite;  // a name; the window draws a flat colour for sprites it does not know
  Color color = Color::white();
  ImageType type = ImageType::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  float fillAmount = 1;  // 0..1, for filled images
  bool raycastTarget = true;
  void SetFillAmount(float v) { fillAmount = v < 0 ? 0 : (v > 1 ? 1 : v); }
};

// Shared by the clickable widgets.
class Selectable : public Behaviour {
 public:
  bool interactable = true;
  Color normalColor = Color::white();
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
  // The object is active, the widget and its canvas groups allow it.
  bool IsInteractable() const;
};

class Button : public Selectable, public PointerClickTarget {
 public:
  // The scene's wired listeners and the code's run-time listeners, kept apart.
  WiredEvent<> onClick;
  bool OnPointerClick() override;
  // Counts clicks that went through (for tests and the window's feedback).
  int clickCount = 0;
};

class Toggle : public Selectable, public PointerClickTarget {
 public:
  WiredEvent<bool> onValueChanged;
  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on) { isOn_ = on; }
  bool OnPointerClick() override;

 private:
  bool isOn_ = false;
};

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  WiredEvent<float> onValueChanged;
  void SetRange(float min, float max, bool whole) {
    minValue = min;
    maxValue = max;
    wholeNumbers = whole;
  }
  float value() const { return value_; }
  float normalizedValue() const;
  // Clamps (and rounds for whole numbers), then notifies when the value changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  // A drag or key press on the slider, under the click rule.
  bool UserSetValue(float v);

 private:
  float Clamp(float v) const;
  float value_ = 0;
};

class Dropdown : public Selectable {
 public:
  std::vector<std::string> options;
  WiredEvent<int> onValueChanged;
  int value() const { return value_; }
  void SetValue(int v);
  void SetValueWithoutNotify(int v);
  void ClearOptions() { options.clear(); }
  void AddOptions(const std::vector<std::string>& more) { options.insert(options.end(), more.begin(), more.end()); }
  bool UserSelect(int index);
  void RefreshShownValue() {}

 private:
  int value_ = 0;
};

enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name };

class InputField : public Selectable, public PointerClickTarget {
 public:
  int characterLimit = 0;  // 0: no limit
  ContentType contentType = ContentType::Standard;
  WiredEvent<std::string> onValueChanged;
  WiredEvent<std::string> onEndEdit;
  const std::string& text() const { return text_; }
  void SetText(const std::string& t);
  void SetTextWithoutNotify(const std::string& t);
  // Typing: replaces the selected text, else appends what the field accepts (limit, content
  // type), and notifies.
  void Type(const std::string& typed);
  // Removes the selected text, else the last character.
  void Backspace();
  // Ends editing (Return, Escape or focus lost) and raises onEndEdit.
  void EndEdit();
  // Focuses the field with all its text selected, so that typing replaces it.
  bool OnPointerClick() override;
  bool isFocused() const { return focused_; }
  bool allSelected() const { return focused_ && allSelected_ && !text_.empty(); }
  // A field hidden or switched off while focused stops editing, so it cannot keep the keyboard.
  void OnDisable() override;

  static InputField* Focused();

 private:
  std::string Accept(const std::string& t) const;
  std::string text_;
  bool focused_ = false;
  bool allSelected_ = false;
};

}  // namespace engine
