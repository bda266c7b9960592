#include "app/core/PopupPresentation.h"

#include "platform/ui/Window.h"

namespace popup {

ui::Animation popIn(bool evenKeyTimes) {
  ui::Animation pop;
  pop.keyPath = "transform.scale";
  pop.values = {1.0, 1.1, 1.2, 1.1, 1.0, 0.9};
  if (evenKeyTimes) pop.keyTimes = {0, 0.2, 0.4, 0.6, 0.8, 1.0};
  pop.duration = 0.3;
  return pop;
}

std::shared_ptr<ui::View> makeCover(const ui::Rect& frame, double white) {
  auto cover = std::make_shared<ui::View>(frame);
  cover->setBackgroundColor(ui::Color::white(white, 0.5));
  return cover;
}

void present(ui::Window& window, const std::shared_ptr<ui::View>& cover,
             const std::shared_ptr<ui::View>& view, bool evenKeyTimes) {
  window.addSubview(cover);
  window.addSubview(view);
  // The popup takes no tap while it pops in: the second tap of a double tap on the button
  // that opened it lands on the cover, not on whatever button of the popup lies under it.
  view->setUserInteractionEnabled(false);
  ui::Animation pop = popIn(evenKeyTimes);
  std::weak_ptr<ui::View> weak = view;
  pop.onStop = [weak](bool) {
    if (auto v = weak.lock()) v->setUserInteractionEnabled(true);
  };
  view->addAnimation("key", pop);
}

void dismiss(ui::View& view, std::shared_ptr<ui::View>& cover) {
  auto keep = view.shared_from_this();
  view.removeFromSuperview();
  if (cover) cover->removeFromSuperview();
  cover.reset();
}

}  // namespace popup
