#pragma once

// The overlay a measurement screen shows when its count-down ends without a result: a title,
// a picture, four lines of advice and a repeat button that asks the owner to measure again.

#include <memory>

#include "platform/ui/Button.h"
#include "platform/ui/View.h"

class FailViewDelegate {
 public:
  virtual ~FailViewDelegate() = default;
  virtual void CloseFailView() {}
};

class FailView : public ui::View {
 public:
  // initWithFailView:delegate:
  static std::shared_ptr<FailView> make(const ui::Rect& frame,
                                        std::weak_ptr<FailViewDelegate> delegate);
  explicit FailView(const ui::Rect& frame);

  // Moves the overlay into the given view (removing it from wherever it was).
  void show(ui::View& parent);
  void hide();
  void RepeatButtonMethod(ui::Control& sender);
  // A short grow-in; no screen uses it.
  void Animation();

  std::weak_ptr<FailViewDelegate> delegate;
  std::shared_ptr<ui::Button> repeatButton;

  std::string kindName() const override { return "FailView"; }

 private:
  void build();
};
