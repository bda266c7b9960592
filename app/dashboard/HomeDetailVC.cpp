#include "app/dashboard/HomeDetailVC.h"

#include "platform/text/Localization.h"

void HomeDetailVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  double w = ui::Screen::width();
  view()->setBackgroundColor(ui::Color::white());
  setTitle(text::localized("homeDetail_title"));
  if (isLeft) {
    backButton = std::make_shared<ui::Button>(ui::Rect{10, 27, 30, 30});
    backButton->setImage(ui::imageNamed("leftArrow"));
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    backButton->addTarget([weak](ui::Control&) {
      if (auto self = weak.lock()) self->dismissViewController(true);
    });
    view()->addSubview(backButton);
  }
  titleLabel = std::make_shared<ui::Label>(ui::Rect{50, 20, w - 100, 44});
  titleLabel->setText(title());
  titleLabel->setTextAlignment(ui::TextAlign::Center);
  view()->addSubview(titleLabel);
  recordLabel = std::make_shared<ui::Label>(ui::Rect{20, 100, w - 40, 60});
  recordLabel->setNumberOfLines(0);
  recordLabel->setTextAlignment(ui::TextAlign::Center);
  if (model) {
    recordLabel->setText(model->measuretype + " " + model->measureData + "\n" + model->measuredate);
  }
  view()->addSubview(recordLabel);
}
