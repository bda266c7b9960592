/*
 * Builds the success popup around the linked e-mail and, on OK, hides it and posts kJumpToUnlink.
 * The popup knows no screen: whoever observes that name decides what follows, and without an
 * observer OK just closes it.
 */
#include "app/account/KZROkVIew.h"

#include "platform/base/NotificationCenter.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"

std::shared_ptr<KZROkVIew> KZROkVIew::initWithFrame_withName(const ui::Rect& frame,
                                                             const std::string& name) {
  std::shared_ptr<KZROkVIew> v(new KZROkVIew(frame));
  // Has to be set before initView, which puts the name into a label; a later change to kzrName
  // does not reach the label.
  v->kzrName = name;
  v->setBackgroundColor(ui::Color::clear());
  v->initView();
  return v;
}

void KZROkVIew::initView() {
  double w = bounds().width, h = bounds().height;
  kzrOkbgV = std::make_shared<ui::View>(bounds());
  kzrOkbgV->setBackgroundColor(ui::Color::white());
  addSubview(kzrOkbgV);
  // The banner spans the popup (not the screen, which is wider than the popup).
  auto banner = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, 40});
  banner->setImage(ui::imageNamed("kzrGreen"));
  kzrOkbgV->addSubview(banner);
  banner->addSubview(line({0, 0, w, 40}, text::localized("kzr_ok_title"), ui::Font::system(17),
                          ui::Color::white()));
  // For h = 504 the message spans 103-175 and the name 175-217, well above the button at 392.
  auto msg =
      line({10, h / 8 + 40, w - 20, h / 7}, text::localized("kzr_ok_msg"), ui::Font::system(15));
  kzrOkbgV->addSubview(msg);
  auto name = line({10, msg->bottom(), w - 20, h / 12}, kzrName, ui::Font::boldSystem(15));
  name->setBackgroundColor(ui::Color::white());
  kzrOkbgV->addSubview(name);
  btn = std::make_shared<ui::Button>(ui::Rect{w / 3, 7 * h / 9, w / 3, 40});
  btn->setBackgroundColor(ui::Color::white());
  btn->setBackgroundImage(ui::imageNamed("Rettangolo-arrotondato-6"));
  btn->setTitle("OK");
  btn->addTarget(std::static_pointer_cast<KZROkVIew>(shared_from_this()),
                 &KZROkVIew::clickOKButton);
  kzrOkbgV->addSubview(btn);
}

void KZROkVIew::showKZRView() {
  // The bar's height is both the top and the amount taken off, so the backdrop still ends at the
  // screen's bottom: a bar of 20 on a screen of 568 gives 20 to 568.
  double s = ui::Application::shared()->statusBarHeight();
  showOver({0, s, ui::Screen::width(), ui::Screen::height() - s});
}

void KZROkVIew::clickOKButton() {
  btn->setEnabled(false);
  hide();
  base::NotificationCenter::defaultCenter().post(kJumpToUnlink);
  btn->setEnabled(true);
}
