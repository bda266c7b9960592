/*
 * Builds a dialog of five stars, a count line and two answer buttons, and reports the answer to a
 * delegate. A star tap only updates the count and the highlighting; the answer buttons hand that
 * count over and close the dialog. Creation goes through initWithStartsFrame(), because the
 * subviews are added in a second step after construction.
 */
#include "app/measurement/StartsView.h"

#include "app/core/NetworkService.h"
#include "app/core/PopupPresentation.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Window.h"

std::shared_ptr<StartsView> StartsView::initWithStartsFrame(const ui::Rect& frame) {
  ui::Rect f = frame;
  // A 200-high frame on a 568-high screen becomes 300 high at y = 134. Only y and the height
  // change; a frame higher than 300 keeps its own place.
  if (f.height <= 300) {
    f.height = 300;
    f.y = (ui::Screen::height() - 300) / 2;
  }
  auto v = std::make_shared<StartsView>(f);
  // build() calls shared_from_this(), which needs a shared_ptr that already owns the view, so it
  // cannot run inside the constructor.
  v->build();
  return v;
}

StartsView::StartsView(const ui::Rect& frame) : ui::View(frame) {}

void StartsView::build() {
  double w = width();
  double h = height();
  setBackgroundColor(ui::Color::white());
  layer.cornerRadius = 10;
  layer.masksToBounds = true;

  auto strip = std::make_shared<ui::ImageView>(ui::imageNamed("GrayTitleImage"));
  strip->setFrame({0, 0, w, 40});
  addSubview(strip);
  auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, w, 40});
  title->setText(text::localized("StartsTitle"));
  title->setTextColor(ui::Color::white());
  title->setTextAlignment(ui::TextAlign::Center);
  addSubview(title);

  auto message = std::make_shared<ui::Label>(ui::Rect{20, 40, w - 40, h / 3});
  message->setText(text::localized("StartsMessage"));
  message->setTextColor(ui::Color::rgb(123, 124, 127));
  message->setFont(ui::Font::system(23));
  message->setTextAlignment(ui::TextAlign::Center);
  message->setNumberOfLines(4);
  addSubview(message);

  double starsY = message->bottom();
  // Centres five slots of 45 points, each a 40-point star and a 5-point gap. With w = 300 the
  // first star starts at 37.5.
  double left = (w - 5 * 45) / 2;
  for (int i = 0; i < 5; ++i) {
    auto star = std::make_shared<ui::Button>(ui::Rect{left + 45.0 * i, starsY, 40, 40});
    star->setImage(ui::imageNamed("GrayStart"), ui::Normal);
    star->setImage(ui::imageNamed("YellowStart"), ui::Selected);
    star->setTag(i);
    // The view owns the star and the star owns this handler, so a strong pointer here would be a
    // cycle that keeps the dialog alive.
    std::weak_ptr<StartsView> weak = std::static_pointer_cast<StartsView>(shared_from_this());
    star->addTarget([weak](ui::Control& sender) {
      if (auto s = weak.lock()) s->StartsButtonMethod(sender);
    });
    addSubview(star);
    buttonArray.push_back(star);
  }
  button_1 = buttonArray[0];
  button_2 = buttonArray[1];
  button_3 = buttonArray[2];
  button_4 = buttonArray[3];
  button_5 = buttonArray[4];

  startsCountLabel = std::make_shared<ui::Label>(ui::Rect{0, starsY + 50, w, 21});
  startsCountLabel->setText("0 " + text::localized("StartsCount"));
  startsCountLabel->setTextAlignment(ui::TextAlign::Center);
  addSubview(startsCountLabel);

  // Leaves 10 points at both sides and between the buttons. With w = 300 each is 135 wide, at x =
  // 10 and x = 155.
  double bw = (w - 30) / 2;
  struct Spec {
    const char* key;
    const char* image;
    int tag;
    double x;
  };
  for (const Spec& s : {Spec{"StartsRATENOW", "GreenButton", 0, 10},
                        Spec{"StartsNOTNOW", "GrayButton", 1, 20 + bw}}) {
    auto b = std::make_shared<ui::Button>(ui::Rect{s.x, h - 60, bw, 40});
    b->setTitle(text::localized(s.key));
    b->setBackgroundImage(ui::imageNamed(s.image));
    b->setTag(s.tag);
    std::weak_ptr<StartsView> weak = std::static_pointer_cast<StartsView>(shared_from_this());
    b->addTarget([weak](ui::Control& sender) {
      if (auto v = weak.lock()) v->ButtonMethod(sender);
    });
    addSubview(b);
  }
}

void StartsView::showStartsView() {
  auto window = ui::Application::shared()->keyWindow();
  backView = popup::makeCover(ui::Screen::bounds());
  if (window) {
    popup::present(*window, backView, shared_from_this());
  } else {
    addAnimation("key", popup::popIn());
  }
}

void StartsView::hideStartsView() {
  // Leaving the superview may drop the last outside reference; this one keeps backView valid for
  // the next lines.
  auto keep = shared_from_this();
  removeFromSuperview();
  if (backView) backView->removeFromSuperview();
}

void StartsView::selectButton(ui::Button& button, bool selected) {
  button.setSelected(selected);
}

void StartsView::StartsButtonMethod(ui::Control& sender) {
  int t = sender.tag();
  startsCountLabel->setText(std::to_string(t + 1) + " " +
                            text::localizedCount("StartsCount", t + 1));
  count = t + 1;
  // Lights the tapped star and those before it: tag 2 selects buttons 0 to 2 and makes the count
  // 3. Tapping the same star again changes nothing, so the count does not return to 0.
  for (size_t i = 0; i < buttonArray.size(); ++i)
    selectButton(*buttonArray[i], t >= static_cast<int>(i));
}

void StartsView::ButtonMethod(ui::Control& sender) {
  auto keep = shared_from_this();
  auto net = NetworkService::shareServeUtil();
  // Entry 0 becomes "1" for either answer, before the delegate runs; an empty array needs the
  // entry added first.
  if (net->ExpandedArray.empty())
    net->ExpandedArray.push_back("1");
  else
    net->ExpandedArray[0] = "1";
  // The delegate hears the answer while the dialog is still up. The count is 0 if no star was
  // tapped, and a delegate that is gone is skipped.
  if (auto d = delegate_.lock()) d->StartsViewDidSelectedButtonAtIndex(sender.tag(), count);
  hideStartsView();
}
