/*
 * Builds the app's modal cards and runs them from display to answer. Each factory lays its parts
 * out downwards with a running y, then sets the card's height and vertical position from where the
 * content ends. show() places the card over a dimmed cover on the key window; answer buttons go
 * through report(), which tells the delegate and then hides the card, while close and completion
 * buttons only hide it. Progress values are posted to the main run loop and drive whichever bar
 * the card was built with. Cards must be owned by a shared_ptr, as showing, reporting and progress
 * all rely on it.
 */
#include "app/core/CustomAlertView.h"

#include <algorithm>

#include "app/core/PopupPresentation.h"

#include "platform/base/Log.h"
#include "platform/base/RunLoop.h"
#include "platform/draw/Text.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"

using ui::Color;
using ui::Rect;

namespace {
const Color kGreen = Color::rgb(16, 175, 35);
const Color kLightBlue = Color::rgb(156, 208, 238);
const Color kGrey = Color::gray();

// Height of a message measured in the system font of 17 points, plus 10.
double messageHeight(const std::string& text, double width) {
  return draw::measureText(text, ui::Font::system(17), width).height + 10;
}

// Common start of the kinds that answer to a delegate. The reference is weak, so a dialog does not
// keep its owner alive.
std::shared_ptr<CustomAlertView> withDelegate(const Rect& frame,
                                              std::weak_ptr<CustomViewDelegate> delegate) {
  auto v = std::make_shared<CustomAlertView>(frame);
  v->delegate = std::move(delegate);
  return v;
}

// A horizontal rule of the card.
void addRule(CustomAlertView& v, const Rect& r, const Color& color) {
  auto rule = std::make_shared<ui::View>(r);
  rule->setBackgroundColor(color);
  v.addSubview(rule);
}

// The named picture, scaled to fit `r`, as the card's imgView.
void addPicture(CustomAlertView& v, const Rect& r, const std::string& name) {
  v.imgView = std::make_shared<ui::ImageView>(r);
  v.imgView->setImage(ui::imageNamed(name));
  v.imgView->setContentMode(ui::ContentMode::ScaleAspectFit);
  v.addSubview(v.imgView);
}

// A green bar on a grey track.
std::shared_ptr<ui::ProgressView> addProgress(CustomAlertView& v, const Rect& r) {
  auto bar = std::make_shared<ui::ProgressView>(r);
  bar->progressTintColor = kGreen;
  bar->trackTintColor = kGrey;
  v.addSubview(bar);
  return bar;
}
}  // namespace

CustomAlertView::CustomAlertView(const Rect& frame) : ui::View(frame) {
  setBackgroundColor(Color::white());
  // Keeps the contents inside the rounded corners that most kinds set on the layer.
  setClipsToBounds(true);
}

std::shared_ptr<ui::Label> CustomAlertView::addLabel(const Rect& r, const std::string& text,
                                                     double size, const Color& color,
                                                     ui::TextAlign align, int lines) {
  auto l = std::make_shared<ui::Label>(r);
  l->setText(text);
  l->setFont(ui::Font::system(size));
  l->setTextColor(color);
  l->setTextAlignment(align);
  l->setNumberOfLines(lines);
  // A line count of 0 means as many lines as the text needs, so it takes the wrapping branch too.
  if (lines != 1) l->setLineBreakMode(ui::LineBreak::WordWrap);
  addSubview(l);
  return l;
}

// Runs last, when the content's bottom edge is known. Only x and width of the caller's frame
// survive; its y and height are replaced. On a 568-point screen, bottom 200, pad 15 and m 8 give y
// = (568 - 200 - 8) / 2 = 180 and a height of 215.
void CustomAlertView::finish(double bottom, double pad, double m) {
  Rect f = frame();
  setFrame({f.x, (ui::Screen::kHeight - bottom - m) / 2, f.width, bottom + pad});
}

// Returns 45, the first free y below the rule, which lies at 44 and is 1 point thick. Callers add
// their own gap to it.
double CustomAlertView::addTitleRow(const std::string& title) {
  double w = width();
  titleLabel = addLabel({10, 8, w - 20, 32}, title, 18, kGrey, ui::TextAlign::Center, 1);
  addRule(*this, {0, 44, w, 1}, kGrey);
  layer.cornerRadius = 4;
  return 45;
}

void CustomAlertView::addYesNo(double y) {
  double w = width();
  // The 45 points are three gaps of 15: left, middle and right. A card 285 wide gets buttons of
  // 120, at x 15 and x 150, ending at 270.
  double bw = (w - 45) / 2;
  cancelBtn = std::make_shared<ui::Button>(Rect(15, y, bw, 40));
  cancelBtn->setTitle(text::localized("Measurement_buttonNO"));
  cancelBtn->setBackgroundColor(Color::red());
  cancelBtn->layer.cornerRadius = 5;
  // The handlers capture a plain pointer because the card owns its buttons; a shared_ptr here
  // would form a cycle and the card would never be freed.
  cancelBtn->addTarget([this](ui::Control&) { cancelAction(); });
  confirmBtn = std::make_shared<ui::Button>(Rect(30 + bw, y, bw, 40));
  confirmBtn->setTitle(text::localized("Measurement_buttonYES"));
  confirmBtn->setBackgroundColor(kGreen);
  confirmBtn->layer.cornerRadius = 5;
  confirmBtn->addTarget([this](ui::Control&) { confirmAction(); });
  addSubview(cancelBtn);
  addSubview(confirmBtn);
}

namespace {
// Shared body of the two picture factories. It has its own title row and square, bordered buttons,
// so it uses neither addTitleRow() nor finish(), and its corners stay unrounded.
std::shared_ptr<CustomAlertView> pictureKind(const Rect& frame, const std::string& picture,
                                             const std::string& title, const std::string& message,
                                             std::weak_ptr<CustomViewDelegate> delegate) {
  auto v = withDelegate(frame, std::move(delegate));
  double w = v->width();
  addPicture(*v, {10, 10, 35, 35}, picture);
  v->titleLabel = std::make_shared<ui::Label>(Rect(55, 10, w - 65, 35));
  v->titleLabel->setText(title);
  v->titleLabel->setFont(ui::Font::system(19));
  v->titleLabel->setTextColor(kLightBlue);
  v->addSubview(v->titleLabel);
  addRule(*v, {0, 53, w, 2}, kLightBlue);
  // One line of 30 points; a longer message wraps and the card grows to show all of it.
  double msgHeight =
      std::max(30.0, draw::measureText(message, ui::Font::system(16), w - 20).height);
  v->msgLabel = std::make_shared<ui::Label>(Rect(10, 62, w - 20, msgHeight));
  v->msgLabel->setText(message);
  v->msgLabel->setFont(ui::Font::system(16));
  v->msgLabel->setNumberOfLines(0);
  v->msgLabel->setLineBreakMode(ui::LineBreak::WordWrap);
  v->addSubview(v->msgLabel);
  // The buttons follow the message's real height: a one-line message gives 62 + 30 + 8 = 100.
  double y = 62 + msgHeight + 8;
  // Each button takes half the width with no gap, so together they fill the card's bottom edge.
  auto makeButton = [&](const std::string& key, double x) {
    auto b = std::make_shared<ui::Button>(Rect(x, y, w / 2, 44));
    b->setTitle(text::localized(key));
    b->setTitleColor(Color::black());
    b->setBackgroundColor(Color::white());
    b->layer.borderColor = kGrey;
    b->layer.borderWidth = 0.5;
    v->addSubview(b);
    return b;
  };
  v->cancelBtn = makeButton("av_cancelButtonTitle", 0);
  v->confirmBtn = makeButton("confirm_btn_str", w / 2);
  // A plain pointer again, so that the buttons do not hold the card that owns them.
  CustomAlertView* raw = v.get();
  v->cancelBtn->addTarget([raw](ui::Control&) { raw->cancelAction(); });
  v->confirmBtn->addTarget([raw](ui::Control&) { raw->confirmAction(); });
  Rect f = v->frame();
  // The card ends exactly where the buttons do, with no padding: 100 + 44 = 144 points for a
  // one-line message.
  double b = y + 44;
  v->setFrame({f.x, (ui::Screen::kHeight - b) / 2, f.width, b});
  return v;
}
}  // namespace

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame_imgName(
    const Rect& frame, const std::string&, const std::string& title, const std::string& message,
    std::weak_ptr<CustomViewDelegate> delegate) {
  // The picture is fixed; the name given is not used.
  return pictureKind(frame, "zuvo-main-fatigue", title, message, std::move(delegate));
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame_imageName(
    const Rect& frame, const std::string& imageName, const std::string& title,
    const std::string& message, std::weak_ptr<CustomViewDelegate> delegate) {
  return pictureKind(frame, imageName, title, message, std::move(delegate));
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame_title(
    const Rect& frame, const std::string& title, const std::string& message,
    std::weak_ptr<CustomViewDelegate> delegate) {
  auto v = withDelegate(frame, std::move(delegate));
  double w = v->width();
  double y = v->addTitleRow(title) + 5;
  // The text is 18 points in from both sides and must be measured at that same width, w - 36, or
  // its height would not match the wrapping. If it measures 31, h is 41, the buttons start at 50 +
  // 41 + 10 = 101 and the card is 141 + 15 = 156 high.
  double h = messageHeight(message, w - 36);
  v->msgLabel = v->addLabel({18, y, w - 36, h}, message, 17, kGrey, ui::TextAlign::Center, 0);
  y += h + 10;
  v->addYesNo(y);
  v->finish(y + 40, 15, 8);
  return v;
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame_UnpairTitle(
    const Rect& frame, const std::string& title, const std::string& imgName,
    const std::string& message, std::weak_ptr<CustomViewDelegate> delegate) {
  auto v = withDelegate(frame, std::move(delegate));
  double w = v->width();
  double y = v->addTitleRow(title) + 10;
  addPicture(*v, {15, y, 65, 65}, imgName);
  // As many lines as fit beside the picture.
  v->msgLabel = v->addLabel({90, y, w - 105, 65}, message, 15, kGrey, ui::TextAlign::Left, 0);
  // Picture and text box are both 65 high whatever the message, so this card does not grow with
  // its text: buttons start at 55 + 75 = 130 and the height is 170 + 15 = 185.
  y += 65 + 10;
  v->addYesNo(y);
  v->finish(y + 40, 15, 8);
  return v;
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame_Bindtitle(
    const Rect& frame, const std::string& title, const std::string& message,
    std::weak_ptr<CustomViewDelegate> delegate) {
  auto v = withDelegate(frame, std::move(delegate));
  double w = v->width();
  double y = v->addTitleRow(title) + 10;
  addPicture(*v, {15, y, 50, 50}, "shoubiao1");
  // 75 points on the left for the picture and its gaps, 15 on the right.
  double mw = w - 90;
  double h = messageHeight(message, mw);
  v->msgLabel = v->addLabel({75, y, mw, h}, message, 17, kGrey, ui::TextAlign::Left, 0);
  // The taller of picture and message decides where the buttons go. A message of height 31 leaves
  // the picture's 50 in charge, giving y = 55 + 50 + 10 = 115; one of 72 gives 137.
  y += std::max(50.0, h) + 10;
  v->addYesNo(y);
  v->finish(y + 40, 15, 8);
  return v;
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame_Environmenttitle(
    const Rect& frame, const std::string& title, const std::string& msg,
    std::weak_ptr<CustomViewDelegate> delegate) {
  auto v = withDelegate(frame, std::move(delegate));
  double w = v->width();
  double y = v->addTitleRow(title) + 5;
  v->msgLabel = v->addLabel({10, y, w - 20, 30}, msg, 17, kGrey, ui::TextAlign::Center, 1);
  y += 40;
  CustomAlertView* raw = v.get();
  // Each call places a button at the current y and moves y on by 45, that is 35 for the button and
  // 10 for the gap. The lambda changes the outer y, so the order of the calls is the order on
  // screen.
  auto make = [&](const std::string& key, std::function<void()> act) {
    auto b = std::make_shared<ui::Button>(Rect(32, y, w - 64, 35));
    b->setTitle(text::localized(key));
    b->setBackgroundColor(kGreen);
    b->layer.cornerRadius = 5;
    b->addTarget([act](ui::Control&) { act(); });
    v->addSubview(b);
    y += 45;
    return b;
  };
  // The top button has no field of its own; only cancel and confirm can be reached through the
  // card later.
  auto other = make("other_btn_str", [raw] { raw->otherAction(); });
  v->cancelBtn = make("other_cancel_str", [raw] { raw->cancelAction(); });
  v->confirmBtn = make("other_confirm_str", [raw] { raw->confirmAction(); });
  (void)other;
  // After three buttons at 90, 135 and 180, y is 225. Taking off the last gap gives 215, the true
  // bottom edge of the third button.
  v->finish(y - 10, 15, 8);
  return v;
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame_Friwaretitle(
    const Rect& frame, const std::string& title, const std::string& message,
    std::weak_ptr<CustomViewDelegate> delegate) {
  auto v = withDelegate(frame, std::move(delegate));
  double w = v->width();
  double y = v->addTitleRow(title) + 5;
  double h = messageHeight(message, w - 36);
  v->msgLabel = v->addLabel({18, y, w - 36, h}, message, 17, kGrey, ui::TextAlign::Center, 0);
  y += h + 10;
  // This kind has no buttons. It goes away when setNumber() fills this bar or when hide() is
  // called.
  v->progressView = addProgress(*v, {18, y, w - 36, 2});
  v->finish(y + 2, 15, 8);
  return v;
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame_title(const Rect& frame,
                                                                      const std::string& title,
                                                                      const std::string&,
                                                                      const std::string&,
                                                                      const std::string&) {
  // No delegate is set for this kind, and the close button goes to closeAction(), which hides
  // without reporting.
  auto v = std::make_shared<CustomAlertView>(frame);
  v->layer.cornerRadius = 4;
  double w = v->width();
  v->titleLabel =
      v->addLabel({15, 8, w - 100, 32}, title, 17, Color::black(), ui::TextAlign::Left, 1);
  CustomAlertView* raw = v.get();
  v->cancelBtn = std::make_shared<ui::Button>(Rect(w - 80, 8, 70, 32));
  v->cancelBtn->setTitle(text::localized("btn_close"));
  v->cancelBtn->setTitleColor(Color::red());
  v->cancelBtn->addTarget([raw](ui::Control&) { raw->closeAction(); });
  v->addSubview(v->cancelBtn);
  addRule(*v, {0, 44, w, 1}, kGrey);
  double y = 50;
  // Message and picture are fixed here; of the strings passed in, only the title is shown.
  std::string msg = text::localized("msg_label_str");
  double h = draw::measureText(msg, ui::Font::system(15), w - 30).height + 10;
  v->msgLabel = v->addLabel({15, y, w - 30, h}, msg, 15, Color::black(), ui::TextAlign::Left, 0);
  y += h + 5;
  addPicture(*v, {15, y, w - 30, 100}, "iconbgd_dialogcontent");
  y += 105;
  v->changeLabel = v->addLabel({15, y, w - 30, 30}, text::localized("change_label_str"), 15,
                               Color::black(), ui::TextAlign::Center, 1);
  // The block holds the label weakly, so a copy that outlives the label does nothing when called.
  std::weak_ptr<ui::Label> change = v->changeLabel;
  v->closeBlock = [change](const std::string& text, const Color& color) {
    if (auto l = change.lock()) {
      l->setText(text);
      l->setTextColor(color);
    }
  };
  v->finish(y + 30, 10, 10);
  return v;
}

std::shared_ptr<CustomAlertView> CustomAlertView::initWithFrame_firmwaretitle(
    const Rect& frame, const std::string& title, const std::string&, const std::string&,
    const std::string& changeTitle) {
  auto v = std::make_shared<CustomAlertView>(frame);
  v->layer.cornerRadius = 4;
  double w = v->width();
  // This one test picks the message text, the bar and the bottom part. The comparison is exact, so
  // even an empty string selects the variant with the completion button.
  bool dian = changeTitle == "dian";
  v->titleLabel =
      v->addLabel({15, 8, w - 30, 32}, title, 17, Color::black(), ui::TextAlign::Left, 1);
  addRule(*v, {0, 44, w, 1}, kGrey);
  if (dian) {
    // The bar touches the title rule and takes y 45 to 47, clear of the message that starts at 52.
    // Because only this variant has it, setTimeNumber() has no visible effect on the other.
    v->progressTimeView = addProgress(*v, {0, 45, w, 2});
  }
  double y = 52;
  std::string msg = text::localized(dian ? "activate_ble" : "zuvo_replace");
  double h = draw::measureText(msg, ui::Font::system(15), w - 30).height + 10;
  v->msgLabel = v->addLabel({15, y, w - 30, h}, msg, 15, Color::black(), ui::TextAlign::Center, 0);
  y += h + 5;
  addPicture(*v, {15, y, w - 30, 100}, "FriwareUpdate");
  y += 105;
  if (dian) {
    // The dots are a placeholder that callers can replace through changeLabel; closeBlock is not
    // set for this kind.
    v->changeLabel = v->addLabel({15, y, w - 30, 30}, "..........", 15, Color::black(),
                                 ui::TextAlign::Center, 1);
    y += 30;
  } else {
    CustomAlertView* raw = v.get();
    v->but = std::make_shared<ui::Button>(Rect(15, y, w - 30, 40));
    v->but->setTitle(text::localized("cou_completed"));
    v->but->setTitleColor(Color::white());
    v->but->setBackgroundColor(kGreen);
    v->but->layer.cornerRadius = 2;
    // Completion only hides the card; it has no delegate to tell.
    v->but->addTarget([raw](ui::Control&) { raw->completedButton(); });
    v->addSubview(v->but);
    y += 40;
  }
  v->finish(y, 10, 10);
  return v;
}

void CustomAlertView::show() {
  // A card that is already up is taken down first, so a second show() does not stack another cover
  // on the first.
  hide();
  auto win = ui::Application::shared()->keyWindow();
  // Without a key window nothing is presented and no cover is made; the caller learns of it only
  // from the log.
  if (!win) {
    base::log("alert dialog not shown: no key window");
    return;
  }
  bgView_ = popup::makeCover(win->bounds(), 0.3);
  popup::present(*win, bgView_, shared_from_this(), true);
}

void CustomAlertView::hide() {
  // Does nothing when there is no cover, so hiding a card that was never shown is harmless.
  if (!bgView_) return;
  popup::dismiss(*this, bgView_);
}

void CustomAlertView::report(long index) {
  // The delegate may drop the last reference to this card during the callback; without this copy,
  // hide() would then run on a destroyed object.
  auto keep = shared_from_this();
  // The delegate is told while the card is still up, so it can read the card's tag and fields. If
  // the delegate is gone, the card is still hidden.
  if (auto d = delegate.lock()) d->customViewDidDismiss(*this, index);
  hide();
}

void CustomAlertView::cancelAction() {
  report(0);
}
void CustomAlertView::confirmAction() {
  report(1);
}
void CustomAlertView::otherAction() {
  report(2);
}
void CustomAlertView::closeAction() {
  hide();
}
void CustomAlertView::completedButton() {
  hide();
}

// The posted work holds the card weakly, so an update that arrives after the card is gone is
// dropped.
void CustomAlertView::setNumber(double value) {
  std::weak_ptr<ui::View> weak = weak_from_this();
  base::RunLoop::main().post([weak, value] {
    auto self = std::static_pointer_cast<CustomAlertView>(weak.lock());
    if (!self) return;
    self->number = value;
    // The value is stored for every kind, but without a transfer bar there is nothing to draw and
    // no automatic close.
    if (!self->progressView) return;
    self->progressView->setProgress(value);
    // The test reads the bar's own progress after the update: 0.5 leaves the card up, a full bar
    // hides it without telling the delegate.
    if (self->progressView->progress() >= 1) self->hide();
  });
}

void CustomAlertView::setTimeNumber(double value) {
  std::weak_ptr<ui::View> weak = weak_from_this();
  base::RunLoop::main().post([weak, value] {
    auto self = std::static_pointer_cast<CustomAlertView>(weak.lock());
    if (!self) return;
    self->TimeNumber = value;
    // The bar shows the complement of the value: 0.25 fills it to 0.75, and 0 fills it completely.
    // Unlike setNumber(), a full bar does not close the card.
    if (self->progressTimeView) self->progressTimeView->setProgress(1 - value);
  });
}
