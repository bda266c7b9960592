#pragma once

// The pulsing picture shown while a measurement runs: a wrist with two green dots, the larger
// of which swells and shrinks until it is stopped.

#include <memory>
#include <optional>

#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

class CustomAnimationView : public ui::View {
 public:
  static std::shared_ptr<CustomAnimationView> make(const ui::Rect& frame);
  explicit CustomAnimationView(const ui::Rect& frame);

  // Starts the pulse; does nothing while one runs.
  void showAnimation();
  void stopAnimation();
  bool isAnimating() const { return keyAnimation.has_value(); }

  std::shared_ptr<ui::ImageView> imgView, middleView, littleView;
  std::optional<ui::Animation> keyAnimation;

  std::string kindName() const override { return "CustomAnimationView"; }
};
