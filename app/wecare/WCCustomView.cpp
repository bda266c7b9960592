/*
 * Builds the popup for a follow request, tracks which kinds of data are to be shared and posts the
 * answer to the server. A toggle keeps its state in its own button title, and btnClicked mirrors
 * it into upSever, from which nerWorking fills the request. Accept and refuse first take the
 * popup's entry out of the queue held by NetworkService, then send; a failed request puts the
 * entry back at its old place. Stacked popups share one dim view, also held by the service, which
 * comes and goes with the popup tagged 0. The views exist only after initView, so popups are made
 * through initWithFrame.
 */
#include "app/wecare/WCCustomView.h"

#include <cmath>

#include "app/core/NetworkService.h"
#include "app/core/PopupPresentation.h"
#include "app/core/QDBaseView.h"
#include "app/wecare/WeCareFormat.h"
#include "app/wecare/WeCareListRecords.h"
#include "app/wecare/WecareRecordRules.h"
#include "platform/base/Log.h"
#include "platform/base/NotificationCenter.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/Window.h"

namespace {

// These are button titles, drawn in a clear colour so that they stay invisible, and they double as
// the toggle's state. They must not be mixed up with the flags in upSever: the title "1" means
// off, while the flag "1" means shared.
constexpr const char* kOff = "1";
constexpr const char* kOn = "2";
// The label key of each toggle (tag 666 + i); the last one covers mood and fatigue.
constexpr const char* kLabels[7] = {"home_heart", "home_blood",  "home_ecg",      "warn_sleep",
                                    "home_steps", "home_breath", "Measurement_mf"};

// Queue entries are matched by integer value. An id that yields no integer gives nullopt, which
// the callers treat as matching nothing.
std::optional<int64_t> queueId(const base::Value& v) {
  return WeCareFormat::integerOf(v);
}

}  // namespace

std::shared_ptr<WCCustomView> WCCustomView::initWithFrame(const ui::Rect& frame,
                                                          const std::string& ID,
                                                          const base::Value& name,
                                                          const std::string& friendsId,
                                                          const base::Value& dic) {
  // The object is owned by a shared_ptr before initView runs, because initView calls
  // shared_from_this; the same work in the constructor would fail.
  auto v = std::make_shared<WCCustomView>(frame);
  v->setBackgroundColor(ui::Color::white());
  v->frStr = ID;
  // A name that is not a text cannot be decoded: the title shows it empty.
  v->HnameStr = name.is_string() ? name.get<std::string>() : std::string();
  v->careAry = dic;
  v->friendsId = friendsId;
  v->initView();
  return v;
}

void WCCustomView::initView() {
  const double W = width(), H = height();
  const bool small = ui::Screen::height() == 480;
  frAppstatus = "0";
  // Eight flags stand behind seven toggles: index 7 has no button of its own and follows index 6.
  upSever.assign(8, "0");
  // Turns 1 as soon as one preset switches a toggle on; the end of initView reads it to pick the
  // accept button's picture.
  tagBottom = 0;

  bgV = std::make_shared<ui::View>(bounds());
  bgV->setBackgroundColor(ui::Color::clear());
  addSubview(bgV);
  auto back = std::make_shared<ui::ImageView>(bounds());
  back->setImage(ui::imageNamed("Rettangolo-arrotondato-5-copia"));
  bgV->addSubview(back);

  const double titleH = H * 0.11387163561076605;
  titleLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, W, titleH});
  titleLabel->setFont(ui::Font::system(14));
  titleLabel->setTextColor(ui::Color::white());
  titleLabel->setTextAlignment(ui::TextAlign::Center);
  titleLabel->setText(WecareRecordRules::displayName(std::nullopt, HnameStr) + " " +
                      text::localized("warn_enzo"));
  bgV->addSubview(titleLabel);

  ui::Rect watch = small ? ui::Rect{20, titleH, 60, 40} : ui::Rect{20, titleH + 5, 60, 60};
  auto watchImage = std::make_shared<ui::ImageView>(watch);
  watchImage->setImage(ui::imageNamed("shoubiao1"));
  bgV->addSubview(watchImage);
  const double textX = watch.x + watch.width;
  const double firstY = small ? watch.y : watch.y + 5;
  for (int i = 0; i < 2; ++i) {
    auto l =
        std::make_shared<ui::Label>(ui::Rect{textX, firstY + i * (small ? 25 : 30), W - textX, 30});
    l->setTextColor(ui::Color::gray());
    l->setTextAlignment(ui::TextAlign::Left);
    l->setText(text::localized(i == 0 ? "warn_measurement" : "warn_share"));
    bgV->addSubview(l);
  }

  // The popup owns its buttons and the buttons own their handlers, so a strong capture here would
  // form a cycle and the popup would never be freed.
  std::weak_ptr<WCCustomView> weak = std::static_pointer_cast<WCCustomView>(shared_from_this());
  const double half = std::floor(W / 2);
  // The offset is taken from the picture's width, not its height. On the small screen the picture
  // is 60 wide but 40 high, so titleH + 60 - 10 starts the rows 10 below it; otherwise titleH + 5
  // + 60 + 20 starts them 20 below.
  const double rowTop = watch.y + watch.width + (small ? -10 : 20);
  toggles_.clear();
  for (int i = 0; i < 7; ++i) {
    // Indexes 0 to 3 fill the left column and 4 to 6 the right one. Index 5, for example, lands at
    // x = 10 + half in the second row, since 5 % 4 is 1.
    const double x = i < 4 ? 10 : 10 + half;
    const double y = rowTop + (i % 4) * 30;
    auto b = std::make_shared<ui::Button>(ui::Rect{x, y, 25, 25});
    // btnClicked recovers the flag index from this tag, so the creation order must match the order
    // of upSever.
    b->setTag(kToggleTag + i);
    b->setTitleColor(ui::Color::clear());
    setToggle(*b, false);
    b->addTarget([weak](ui::Control& c) {
      if (auto self = weak.lock()) self->btnClicked(static_cast<ui::Button&>(c));
    });
    bgV->addSubview(b);
    toggles_.push_back(b);
    // Preset from the follower row: only the text "1" counts; for the shared toggle only
    // "careMood" is read.
    if (WeCareFormat::isText(careAry, CareFlags::kAll[i], "1")) {
      setToggle(*b, true);
      upSever[i] = "1";
      // Fatigue takes over the mood flag here, whatever the row says about fatigue, so the pair
      // starts out equal and btnClicked keeps it so.
      if (i == 6) upSever[7] = "1";
      tagBottom = 1;
    }
    // Each column's label ends 10 short of its half, the right one clear of the screen's edge;
    // a long name shrinks a little to fit.
    auto label = std::make_shared<ui::Label>(ui::Rect{x + 25, y + 2, half - 45, 20});
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.8);
    label->setTextColor(ui::Color::black());
    label->setTextAlignment(ui::TextAlign::Left);
    label->setText(text::localized(kLabels[i]));
    bgV->addSubview(label);
  }

  // Three buttons with gaps of 10 and margins of 15. For W = 320 the width is 300 / 3 - 10 = 90,
  // which puts them at 15, 115 and 215, the last one ending at 305.
  const double bw = (W - 20) / 3 - 10;
  const double bh = small ? 30 : 40;
  const double by = H - (small ? 35 : 45);
  const struct {
    int tag;
    const char* image;
    const char* title;
  } buttons[3] = {{kLaterTag, "eRettangolo-arrotondato-6", "warn_later"},
                  {kRefuseTag, "eRettangolo-arrotondato-6-copia-2", "warn_refuse"},
                  {kAcceptTag, "eRettangolo-arrotondato-6-copia-2", "warn_accept"}};
  for (int i = 0; i < 3; ++i) {
    auto b = std::make_shared<ui::Button>(ui::Rect{std::floor(15 + i * (bw + 10)), by, bw, bh});
    b->setTag(buttons[i].tag);
    b->setBackgroundImage(ui::imageNamed(buttons[i].image));
    b->setTitle(text::localized(buttons[i].title));
    if (buttons[i].tag == kLaterTag) b->setTitleColor(ui::Color::gray());
    b->addTarget([weak](ui::Control& c) {
      if (auto self = weak.lock()) self->bottomBtnClicked(static_cast<ui::Button&>(c));
    });
    bgV->addSubview(b);
    // Overwritten on each pass, so it ends up holding the last button. Accept therefore has to
    // stay last in the array, or the highlight would go to another button.
    HBottomBtn = b;
  }
  if (tagBottom == 1)
    HBottomBtn->setBackgroundImage(ui::imageNamed("eRettangolo-arrotondato-6-copia-3"));
}

std::shared_ptr<ui::Button> WCCustomView::toggle(int index) const {
  // Flag index 7 is folded onto toggle 6. A negative index, or a call before the toggles are made,
  // gives a null pointer that callers must check.
  int t = std::min(index, 6);
  return t >= 0 && t < static_cast<int>(toggles_.size()) ? toggles_[t] : nullptr;
}

bool WCCustomView::isOn(int index) const {
  auto b = toggle(index);
  return b && b->titleForState(ui::Normal) == kOn;
}

// Changes only the look and the title. The caller has to update upSever as well, or the request
// would disagree with what is on screen.
void WCCustomView::setToggle(ui::Button& b, bool on) {
  b.setBackgroundImage(ui::imageNamed(on ? "xuanzhe1" : "xuanzhe2"));
  b.setTitle(on ? kOn : kOff);
}

void WCCustomView::updateAcceptLook() {
  bool any = false;
  for (auto& t : toggles_) any = any || t->titleForState(ui::Normal) != kOff;
  HBottomBtn->setBackgroundImage(ui::imageNamed(any ? "eRettangolo-arrotondato-6-copia-3"
                                                    : "eRettangolo-arrotondato-6-copia-2"));
}

void WCCustomView::btnClicked(ui::Button& sender) {
  int index = sender.tag() - kToggleTag;
  if (index < 0 || index > 6) return;
  // The old title has to be read before setToggle overwrites it: a toggle that was off is now to
  // be on.
  bool on = sender.titleForState(ui::Normal) == kOff;
  setToggle(sender, on);
  upSever[index] = on ? "1" : "0";
  // Runs after the line above, so index 7 copies the new value of index 6.
  if (sender.tag() == kMoodFatigueTag) upSever[7] = upSever[6];
  updateAcceptLook();
}

void WCCustomView::takeQueueEntry() {
  auto& queue = NetworkService::shareServeUtil()->wecareAddFriendArray;
  auto mine = queueId(base::Value(friendsId));
  if (!mine) return;
  for (size_t i = 0; i < queue.size(); ++i) {
    auto other =
        queue[i].is_object() ? queueId(queue[i].value("friendsId", base::Value())) : std::nullopt;
    if (other && *other == *mine) {
      // The entry is copied before the erase, since afterwards queue[i] would be its successor or
      // past the end. The index is kept so that a failed send can restore the order.
      takenEntry_ = std::make_pair(i, queue[i]);
      queue.erase(queue.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
  }
}

void WCCustomView::restoreQueueEntry() {
  if (!takenEntry_) return;
  auto& queue = NetworkService::shareServeUtil()->wecareAddFriendArray;
  auto mine = queueId(base::Value(friendsId));
  for (const auto& e : queue) {
    auto other = e.is_object() ? queueId(e.value("friendsId", base::Value())) : std::nullopt;
    if (other && mine && *other == *mine) return;  // a newer push queued it again
  }
  // The queue may have shrunk while the request was under way. An entry taken from index 2 goes to
  // index 1, the end, if only one entry is left.
  size_t at = std::min(takenEntry_->first, queue.size());
  queue.insert(queue.begin() + static_cast<std::ptrdiff_t>(at), takenEntry_->second);
  takenEntry_.reset();
}

void WCCustomView::bottomBtnClicked(ui::Button& sender) {
  // hide() takes the popup out of its superview, which may drop the last owner; this reference
  // keeps the object alive until the method returns.
  auto keep = shared_from_this();
  switch (sender.tag()) {
    case kAcceptTag: {
      bool any = false;
      for (int i = 0; i < 7; ++i) any = any || isOn(i);
      // Nothing shared: the popup stays open and its request stays pending.
      if (!any) {
        // Leaving here, before takeQueueEntry, is what keeps the queue untouched.
        base::log("wecare: accept needs at least one kind of data shared");
        return;
      }
      base::log("wecare: follow request accepted");
      // The entry is taken before the request goes out, because the failure handler restores from
      // takenEntry_. The status must also be set before nerWorking copies it into the body: "1"
      // for accept, "2" for refuse.
      takeQueueEntry();
      frAppstatus = "1";
      nerWorking();
      hide();
      break;
    }
    case kRefuseTag:
      base::log("wecare: follow request refused");
      takeQueueEntry();
      frAppstatus = "2";
      nerWorking();
      hide();
      break;
    case kLaterTag:
      base::log("wecare: follow request put off");
      // Putting off sends no request, so no failure handler runs and the entry stays out of the
      // local queue.
      takeQueueEntry();
      hide();
      base::NotificationCenter::defaultCenter().post(kWecareReloadData);
      break;
    default:
      break;
  }
}

void WCCustomView::nerWorking() {
  if (!WeCareFormat::hasUserId()) return;
  if (frStr.empty() || frStr == "(null)") {
    base::log("wecare: the follow relation id is empty; nothing sent");
    return;
  }
  // The flags are picked by index, not in sequence: careSleepQuality is upSever[3] and careEcg is
  // upSever[2]. A new order in CareFlags::kAll has to be carried over here.
  wcDic = {{"userId", WeCareFormat::userId()}, {"id", frStr},
           {"appstatus", frAppstatus},         {"careHeartRate", upSever[0]},
           {"careSleepQuality", upSever[3]},   {"careMood", upSever[6]},
           {"careFatigue", upSever[7]},        {"careEcg", upSever[2]},
           {"careBreathRate", upSever[5]},     {"careBloodPressure", upSever[1]},
           {"careSteps", upSever[4]}};
  // The handlers keep the popup alive until the reply came.
  auto self = std::static_pointer_cast<WCCustomView>(shared_from_this());
  NetworkService::requestWithUrl(
      WeCareFormat::url(kAnswerPath), "post", wcDic, std::nullopt,
      [self](const base::Value&) {
        // Forgets the entry, so that it cannot return to the queue once the server has answered.
        self->takenEntry_.reset();
        base::NotificationCenter::defaultCenter().post(kWecareReloadData);
        if (auto d = self->delegate.lock()) d->WCCustomViewReloadData();
      },
      [self](const net::NetError&) {
        // The answer did not reach the server: the request stays pending.
        self->restoreQueueEntry();
        ui::ProgressHUD::showErrorWithStatus(text::localized("wecare_No_Internet"));
      });
}

void WCCustomView::showChooseView() {
  auto window = ui::Application::shared()->keyWindow();
  if (!window) return;
  // The dim view goes into the window before the popup, so it lies beneath it. Popups with higher
  // tags stack above without darkening the screen further.
  if (tag() == 0) {
    auto dim = popup::makeCover(ui::Screen::bounds());
    auto service = NetworkService::shareServeUtil();
    // An earlier dim view is removed before its pointer is replaced; otherwise it would stay in
    // the window with nothing here left to remove it.
    if (service->We_CareBackView) service->We_CareBackView->removeFromSuperview();
    service->We_CareBackView = dim;
    window->addSubview(dim);
  }
  window->addSubview(shared_from_this());
  addAnimation("key", popup::popIn());
}

void WCCustomView::hide() {
  auto keep = shared_from_this();
  removeFromSuperview();
  // Closing an upper popup leaves the dim view for those below; it goes with the popup tagged 0.
  if (tag() == 0) {
    auto service = NetworkService::shareServeUtil();
    if (service->We_CareBackView) service->We_CareBackView->removeFromSuperview();
  }
}

void WCCustomView::showPendingRequests() {
  auto window = ui::Application::shared()->keyWindow();
  if (!window) return;
  // This is a copy of the list, so removing views does not disturb the loop.
  auto children = window->subviews();
  for (auto& v : children)
    if (std::dynamic_pointer_cast<WCCustomView>(v)) v->removeFromSuperview();
  auto service = NetworkService::shareServeUtil();
  // The popups above were removed without hide(), so the dim view has to be taken away separately.
  if (service->We_CareBackView) service->We_CareBackView->removeFromSuperview();
  const double w = ui::Screen::width(), h = ui::Screen::height();
  // A copy: the queue may change while popups are made.
  auto queue = service->wecareAddFriendArray;
  for (size_t i = 0; i < queue.size(); ++i) {
    const auto& e = queue[i];
    if (!e.is_object()) continue;
    // A missing text becomes an empty string. For the relation id this means the popup still
    // appears, but nerWorking sends nothing for it.
    auto text = [&e](const char* key) {
      auto t = WeCareFormat::stringOf(e, key);
      return t ? *t : std::string();
    };
    auto popup = initWithFrame({0, h / 4, w, h / 2}, text("id"), e.value("name", base::Value()),
                               text("friendsId"));
    // Must be set before showChooseView, which decides by the tag whether to add the dim view.
    popup->setTag(static_cast<int>(i));
    popup->layer.cornerRadius = 10;
    popup->layer.masksToBounds = true;
    popup->showChooseView();
  }
}
