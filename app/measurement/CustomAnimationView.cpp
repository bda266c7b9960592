/*
 * Stacks three pictures and pulses the middle one; keyAnimation doubles as the running flag, set
 * by showAnimation and cleared by stopAnimation, so a stopped pulse can be started again.
 */
#include "app/measurement/CustomAnimationView.h"

#include <limits>

std::shared_ptr<CustomAnimationView> CustomAnimationView::make(const ui::Rect& frame) {
  return std::make_shared<CustomAnimationView>(frame);
}

CustomAnimationView::CustomAnimationView(const ui::Rect& frame) : ui::View(frame) {
  double w = frame.width;
  double h = frame.height;
  imgView = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, h});
  imgView->setImage(ui::imageNamed("wrist"));
  middleView = std::make_shared<ui::ImageView>(ui::Rect{(w - 20) / 2, (h - 20) / 2, 20, 20});
  middleView->setImage(ui::imageNamed("bigGreenRound"));
  littleView = std::make_shared<ui::ImageView>(ui::Rect{(w - 20) / 2, (h - 20) / 2, 20, 20});
  littleView->setImage(ui::imageNamed("smallGreenRound"));
  // Added back to front, so the small dot stays visible over the swelling one.
  for (auto& v : {imgView, middleView, littleView}) {
    v->setContentMode(ui::ContentMode::ScaleAspectFit);
    addSubview(v);
  }
}

void CustomAnimationView::showAnimation() {
  if (keyAnimation) return;
  ui::Animation pulse;
  pulse.keyPath = "transform.scale";
  // The 20-point dot peaks at 7 times its size, 140 points, and ends at 1 where it began, so
  // repeats join without a jump.
  pulse.values = {1, 2, 3, 4, 5, 6, 7, 6, 5, 4, 3, 2, 1};
  pulse.duration = 2.5;
  pulse.repeatCount = std::numeric_limits<float>::max();
  keyAnimation = pulse;
  middleView->addAnimation("keyAnimation", pulse);
}

void CustomAnimationView::stopAnimation() {
  // The key must match the one given in showAnimation, or the pulse would run on.
  middleView->removeAnimation("keyAnimation");
  keyAnimation.reset();
}
