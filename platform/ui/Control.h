#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/ui/View.h"

namespace ui {

// Control events (bit flags).
enum ControlEvent : unsigned {
  TouchDown = 1u << 0,
  TouchUpInside = 1u << 6,
  ValueChanged = 1u << 12,
  EditingDidBegin = 1u << 16,
  EditingChanged = 1u << 17,
  EditingDidEnd = 1u << 18,
  EditingDidEndOnExit = 1u << 19,
  AllEvents = 0xffffffffu,
};

// Control states: Normal, or any of Highlighted, Disabled, Selected.
enum ControlState : unsigned { Normal = 0, Highlighted = 1, Disabled = 2, Selected = 4 };

enum class HorizontalAlignment { Center, Left, Right, Fill };

// A view that sends actions for its events (target-action).
class Control : public View {
 public:
  using Action = std::function<void(Control& sender)>;

  explicit Control(const Rect& frame = {}) : View(frame) {}

  void addTarget(Action action, unsigned events = TouchUpInside);
  // A member function of a target held weakly: void (T::*)(Control&) or void (T::*)().
  template <class T, class M>
  void addTarget(const std::shared_ptr<T>& target, M method, unsigned events = TouchUpInside) {
    std::weak_ptr<T> weak = target;
    addTarget(
        [weak, method](Control& sender) {
          auto t = weak.lock();
          if (!t) return;
          if constexpr (std::is_invocable_v<M, T*, Control&>) {
            (t.get()->*method)(sender);
          } else {
            (void)sender;
            (t.get()->*method)();
          }
        },
        events);
  }
  void removeAllTargets() { targets_.clear(); }
  size_t targetCount(unsigned events) const;
  void sendActionsForControlEvents(unsigned events);

  bool isEnabled() const { return enabled_; }
  virtual void setEnabled(bool e) { enabled_ = e; }
  bool isSelected() const { return selected_; }
  virtual void setSelected(bool s) { selected_ = s; }
  bool isHighlighted() const { return highlighted_; }
  void setHighlighted(bool h) { highlighted_ = h; }
  unsigned state() const;
  HorizontalAlignment contentHorizontalAlignment = HorizontalAlignment::Center;

  // A finger lifted inside the control (point in its bounds): touch down, then touch up inside.
  void performTap(Point p) override;
  void touchesBegan(Point p) override { (void)p; }
  bool takesTaps() const override { return true; }

 private:
  struct Target {
    unsigned events;
    Action action;
  };
  std::vector<Target> targets_;
  bool enabled_ = true;
  bool selected_ = false;
  bool highlighted_ = false;
};

}  // namespace ui
