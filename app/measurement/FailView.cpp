/*
 * Builds the white no-result overlay and reports a tap on its repeat button to a delegate.
 * Creation goes through make(), because build() needs shared_from_this(), which works only once a
 * shared_ptr owns the view. The delegate is held weakly, so the overlay does not keep its owner
 * alive, and a tap after the owner is gone merely closes the overlay.
 */
#include "app/measurement/FailView.h"

#include "platform/base/Log.h"
#include "platform/text/Localization.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<FailView> FailView::make(const ui::Rect& frame,
                                         std::weak_ptr<FailViewDelegate> delegate) {
  auto v = std::make_shared<FailView>(frame);
  v->delegate = std::move(delegate);
  v->build();
  return v;
}

FailView::FailView(const ui::Rect& frame) : ui::View(frame) {}

void FailView::build() {
  double W = ui::Screen::width();
  double H = height();
  // Below the 60 point title the height is split in three: picture, advice, button. For H = 510, D
  // is 150 and S is 75, so the picture ends at 210 and the button starts at 510 - 150 + 37.5 =
  // 397.5, centred in the last third.
  double D = (H - 60) / 3;
  double S = D / 2;
  setBackgroundColor(ui::Color::white());
  setFloating(true);  // over the result view until it is closed or Repeat is tapped

  auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, W, 60});
  title->setText(text::localized("MeasurementFail_NoData"));
  title->setTextColor(ui::Color::rgb(227, 18, 61));
  title->setFont(ui::Font::system(40));
  title->setTextAlignment(ui::TextAlign::Center);
  title->setAdjustsFontSizeToFitWidth(true);
  addSubview(title);

  auto picture = std::make_shared<ui::ImageView>(ui::Rect{0, 60, W, D});
  picture->setImage(ui::imageNamed("Measure_Fail"));
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  addSubview(picture);

  struct Line {
    const char* key;
    ui::Color color;
    double size;
  };
  const Line lines[] = {{"MeasurementFail_message_1", ui::Color::black(), 20},
                        {"MeasurementFail_message_2", ui::Color::rgb(123, 124, 127), 17},
                        {"MeasurementFail_message_3", ui::Color::rgb(123, 124, 127), 17},
                        {"MeasurementFail_message_4", ui::Color::rgb(123, 124, 127), 17}};
  double y = D + 60;
  for (const auto& l : lines) {
    auto label = std::make_shared<ui::Label>(ui::Rect{40, y, W - 80, 0});
    label->setText(text::localized(l.key));
    label->setTextColor(l.color);
    label->setFont(ui::Font::system(l.size));
    label->setTextAlignment(ui::TextAlign::Left);
    label->setNumberOfLines(0);
    // The huge height leaves only the width as a limit, so the wrapped text reports its full
    // height and the next line can start at its bottom.
    ui::Size fit = label->sizeThatFits({W - 80, 1e6});
    label->setFrame({40, y, W - 80, fit.height});
    addSubview(label);
    y = label->bottom();
  }

  repeatButton = std::make_shared<ui::Button>(ui::Rect{(W - S) / 2, H - D + (D - S) / 2, S, S});
  repeatButton->setTitle(text::localized("button_repeat"));
  repeatButton->setBackgroundImage(ui::imageNamed("repeat1"));
  // The view owns the button and the button owns this handler; a strong pointer here would close a
  // cycle and the view would never be freed.
  std::weak_ptr<FailView> weak = std::static_pointer_cast<FailView>(shared_from_this());
  repeatButton->addTarget([weak](ui::Control& sender) {
    if (auto v = weak.lock()) v->RepeatButtonMethod(sender);
  });
  addSubview(repeatButton);
}

void FailView::show(ui::View& parent) {
  // The old parent may hold the last other reference, so this one keeps the view alive between
  // removal and adding.
  auto keep = shared_from_this();
  removeFromSuperview();
  parent.addSubview(keep);
}

void FailView::hide() {
  removeFromSuperview();
}

void FailView::RepeatButtonMethod(ui::Control& sender) {
  (void)sender;
  auto keep = shared_from_this();
  base::log("RepeatButtonMethod");
  // The overlay is taken down before the delegate is told, so a delegate that shows it again from
  // CloseFailView is not undone here.
  removeFromSuperview();
  if (auto d = delegate.lock()) d->CloseFailView();
}

void FailView::Animation() {
  ui::Animation grow;
  grow.keyPath = "transform.scale";
  grow.values = {0.5, 0.6, 0.7, 0.8, 0.9, 1.0};
  grow.duration = 0.3;
  addAnimation("key", grow);
}
