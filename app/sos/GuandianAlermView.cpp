/*
 * Loads the user's followers into a popup and collects a guardian choice for each one that has an
 * id. showAlermView puts up the popup and a touch-blocking view and starts the request, and
 * listArrived then fills the rows and the starting selection. Each toggle comes back from a cell
 * through the delegate method and replaces that follower's entry in select_array_. That array
 * feeds the cells as they are drawn and is what OK hands over.
 */
#include "app/sos/GuandianAlermView.h"

#include "app/core/NetworkService.h"
#include "app/core/PopupPresentation.h"
#include "app/core/SettingsKeys.h"
#include "app/sos/GuardianSettings.h"
#include "platform/base/Log.h"
#include "platform/store/UserDefaults.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/Window.h"

std::shared_ptr<GuandianAlermView> GuandianAlermView::initWithFrame(const ui::Rect& frame) {
  auto v = std::make_shared<GuandianAlermView>(frame);
  // Building is a separate step because build calls shared_from_this, which works only once
  // make_shared has finished and a shared_ptr owns the view.
  v->build();
  return v;
}

GuandianAlermView::GuandianAlermView(const ui::Rect& frame) : ui::View(frame) {}

void GuandianAlermView::build() {
  auto self = std::static_pointer_cast<GuandianAlermView>(shared_from_this());
  double w = width(), h = height();
  setBackgroundColor(ui::Color::white());
  layer.cornerRadius = 10;
  setClipsToBounds(true);

  auto header = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, 40});
  header->setImage(ui::imageNamed("kzrGreen"));
  addSubview(header);
  auto title = std::make_shared<ui::Label>(ui::Rect{0, 0, w, 40});
  title->setText(text::localized("weCare_UserInfo"));
  title->setTextAlignment(ui::TextAlign::Center);
  title->setTextColor(ui::Color::white());
  addSubview(title);

  // The table lies between the 40 high header and a strip of 60 for the button. With a height of
  // 300 it runs from 40 to 240, and the button from 250 to 290.
  tableView = std::make_shared<ui::TableView>(ui::Rect{0, 40, w, h - 100});
  tableView->separatorStyle = ui::SeparatorStyle::None;
  tableView->showsVerticalScrollIndicator = false;
  tableView->setDataSource(self);
  tableView->setDelegate(self);
  addSubview(tableView);

  // Covers the same band as the table and is added after it, so the text appears on top of the
  // empty list.
  noticeLabel = std::make_shared<ui::Label>(ui::Rect{20, 40, w - 40, h - 100});
  noticeLabel->setNumberOfLines(0);
  noticeLabel->setTextAlignment(ui::TextAlign::Center);
  noticeLabel->setFont(ui::Font::system(16));
  noticeLabel->setTextColor(ui::Color::rgb(123, 124, 127));
  noticeLabel->setHidden(true);
  addSubview(noticeLabel);

  okButton = std::make_shared<ui::Button>(ui::Rect{w / 3, tableView->bottom() + 10, w / 3, 40});
  okButton->setTitle(text::localized("GuardianVC_OK"));
  okButton->setBackgroundImage(ui::imageNamed("GreenColorButton.png"));
  okButton->addTarget(self, &GuandianAlermView::OKButtonMethod);
  addSubview(okButton);
}

void GuandianAlermView::setCurrentArray(const base::Value& choices) {
  currentArray = choices.is_array() ? choices : base::Value::array();
}

void GuandianAlermView::showAlermView() {
  auto window = ui::Application::shared()->keyWindow();
  // Without a key window nothing is shown and no request is sent.
  if (!window) return;
  auto bounds = ui::Screen::bounds();
  backView = popup::makeCover(bounds);
  popup::present(*window, backView, shared_from_this());
  // Nothing can be touched until the follower list has come or failed.
  VIEW = std::make_shared<ui::View>(bounds);
  // This view must be added after the popup to lie above it and take the touches. endLoading
  // removes it, so each way the request can end has to go through there.
  VIEW->setBackgroundColor(ui::Color::white(0.2, 0));
  window->addSubview(VIEW);
  NETWORKFOLLOWER();
}

void GuandianAlermView::NETWORKFOLLOWER() {
  ui::ProgressHUD::show();
  auto& defaults = store::UserDefaults::standard();
  // The callbacks hold the popup weakly, so a pending request does not keep it alive.
  std::weak_ptr<GuandianAlermView> weak =
      std::static_pointer_cast<GuandianAlermView>(shared_from_this());
  NetworkService::requestWithUrl(
      defaults.stringForKey(SettingsKey::URL) + kFollowerPath, "POST",
      {{"userId", defaults.stringForKey(SettingsKey::UserIDZuvo)}}, std::nullopt,
      [weak](const base::Value& reply) {
        if (auto s = weak.lock()) s->listArrived(reply);
      },
      [weak](const net::NetError& error) {
        base::log("guardian chooser: the follower list failed (", error.reason, ")");
        if (auto s = weak.lock()) {
          s->endLoading();
          s->showNotice("guardian_followers_failed");
        }
      });
}

void GuandianAlermView::endLoading() {
  if (VIEW) VIEW->removeFromSuperview();
  VIEW.reset();
  ui::ProgressHUD::dismiss();
}

void GuandianAlermView::listArrived(const base::Value& reply) {
  // Comes before any check of the reply, so that a refused or malformed one also unblocks the
  // screen.
  endLoading();
  m_array.clear();
  currentArray = base::Value::array();
  select_array_ = base::Value::array();
  auto code = GuardianSettings::textOf(reply, "statusCode");
  // A missing status code is treated like any code other than 1.
  if (!code || GuardianSettings::integerValue(*code) != 1) {
    base::log("guardian chooser: the server did not give the follower list");
    showNotice("guardian_followers_failed");
    return;
  }
  auto info = reply.find("info");
  if (info == reply.end() || !info->is_array()) {
    base::log("guardian chooser: the follower list is not a list");
    tableView->reloadData();
    showNotice("guardian_followers_failed");
    return;
  }
  followingInfoModel maker;
  for (const auto& row : *info) {
    if (!row.is_object()) {
      base::log("guardian chooser: a follower row that is not a dictionary skipped");
      continue;
    }
    auto model = maker.setDictionaryToModel(row);
    // Only rows with appstatus 1 are listed; the others get neither a row nor a choice.
    if (GuardianSettings::integerValue(model->appstatus) != 1) continue;
    m_array.push_back(model);
    // A follower without a user id is listed but cannot be chosen: a choice would go up with
    // an empty id and match every other follower without one.
    if (!::FollowingTableViewCell::followerId(base::Value(model->userId))) {
      base::log("guardian chooser: a follower row without a user id is shown but cannot be chosen");
      continue;
    }
    // m_array can be longer than this list, because a follower without an id has a row but no
    // entry here. Two listed followers, one without an id, give two rows and one choice. Choices
    // must therefore be matched by id and not by row number.
    currentArray.push_back({{"friendId", model->userId}, {"isGuardian", model->isGuardian}});
  }
  // The selection starts as the server's flags, one choice per listed follower; toggles
  // replace their follower's choice.
  select_array_ = currentArray;
  // The reload follows the assignment of select_array_, since every cell takes its copy of the
  // choices from there.
  tableView->reloadData();
  if (m_array.empty()) showNotice("guardian_no_followers");
}

void GuandianAlermView::showNotice(const char* key) {
  noticeLabel->setText(text::localized(key));
  noticeLabel->setHidden(false);
}

int GuandianAlermView::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(m_array.size());
}

std::shared_ptr<ui::TableViewCell> GuandianAlermView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  // The leading :: is needed because inside this class the plain name means the delegate method
  // and not the cell type.
  auto cell = ::FollowingTableViewCell::cellWithTableView(table);
  cell->delegate = std::static_pointer_cast<GuandianAlermView>(shared_from_this());
  // The tag is the row's index in m_array, which the cell's buttonMethod uses to find its
  // follower. It and the fields below are set before cellForModel, which reads currentarray. The
  // selection is passed anew each time, so a row scrolled away and back shows its latest toggle.
  cell->button->setTag(ip.row);
  cell->array = m_array;
  cell->currentarray = select_array_;
  if (ip.row >= 0 && static_cast<size_t>(ip.row) < m_array.size() && m_array[ip.row])
    cell->cellForModel(*m_array[ip.row]);
  return cell;
}

void GuandianAlermView::FollowingTableViewCell(const base::Value& choice) {
  if (!choice.is_object() || !choice.contains("friendId") ||
      !::FollowingTableViewCell::followerId(choice["friendId"])) {
    base::log("guardian chooser: a choice without a follower id is left out");
    return;
  }
  // The follower's old entry is removed and the new one goes to the end, so the order may change.
  // With 7 off and 9 on, switching 7 on leaves 9 on followed by 7 on. The loop must stop after
  // erase, which invalidates the iterator.
  for (auto it = select_array_.begin(); it != select_array_.end(); ++it) {
    if (it->is_object() && it->contains("friendId") &&
        ::FollowingTableViewCell::sameFollower((*it)["friendId"], choice["friendId"])) {
      select_array_.erase(it);
      break;
    }
  }
  select_array_.push_back(choice);
}

void GuandianAlermView::hideGuandian() {
  if (VIEW) VIEW->removeFromSuperview();
  if (backView) backView->removeFromSuperview();
  removeFromSuperview();
}

void GuandianAlermView::OKButtonMethod() {
  // Taking the view out of its superview can release the last other reference to it, so this one
  // keeps it alive until the delegate call has returned.
  auto keep = shared_from_this();
  hideGuandian();
  base::Value chosen = select_array_;
  if (auto d = delegate.lock()) d->GuandianAlermViewDidDissMiss(*this, chosen);
}
