/*
 * Shows the accepted people in a table and passes the user's choice to a delegate. initWithFrame()
 * filters the rows first and builds the table afterwards, so arrayData is complete before the
 * table asks for its rows. A chosen row reaches the delegate as the same shared record, and a tap
 * on the footer reaches it as myZuvoPush(). The delegate is held weakly, and once it is gone the
 * taps are reported to nobody.
 */
#include "app/wecare/CarePeople.h"

#include "app/wecare/CarePeopleCell.h"
#include "app/wecare/WeCareFormat.h"
#include "platform/text/Localization.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

std::shared_ptr<CarePeople> CarePeople::initWithFrame(
    const ui::Rect& frame, const std::vector<std::shared_ptr<followingModel>>& ary,
    const std::string& userName) {
  auto v = std::make_shared<CarePeople>(frame);
  v->setBackgroundColor(ui::Color::white());
  v->nameStr = userName;
  for (const auto& row : ary) {
    if (!row) continue;
    // A row whose status cannot be read as a number is left out like a pending or refused one: 1
    // passes, 0 and 2 do not.
    auto status = WeCareFormat::numberOf(row->followerInfoDic, "appstatus");
    if (status && *status == static_cast<int>(FollowAppStatus::Accepted))
      v->arrayData.push_back(row);
  }
  v->initView();
  return v;
}

// Needs a view already owned by a shared_ptr, since shared_from_this() throws otherwise. That is
// why it runs from initWithFrame() and not from the constructor.
void CarePeople::initView() {
  tableView = std::make_shared<ui::TableView>(bounds());
  tableView->separatorColor = ui::Color::black();
  auto self = std::static_pointer_cast<CarePeople>(shared_from_this());
  tableView->setDataSource(self);
  tableView->setDelegate(self);

  const double w = ui::Screen::width();
  auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, w, 40});
  footer->setBackgroundColor(ui::Color::white());
  auto line = [&footer, w](double y) {
    auto l = std::make_shared<ui::View>(ui::Rect{0, y, w, 1});
    l->setBackgroundColor(ui::Color::lightGray());
    footer->addSubview(l);
  };
  line(0);
  auto icon = std::make_shared<ui::ImageView>(ui::Rect{15, 8, 20, 20});
  icon->setImage(ui::imageNamed("myTimelineHome"));
  footer->addSubview(icon);
  auto label = std::make_shared<ui::Label>(ui::Rect{55, 8, 100, 20});
  label->setTextColor(ui::Color::gray());
  label->setText(text::localized("weCare_myZuvo"));
  footer->addSubview(label);
  // Added after the icon and the label so that it lies over them and takes taps across the whole
  // footer.
  auto button = std::make_shared<ui::Button>(ui::Rect{0, 0, w, 40});
  // The view owns the button through the footer, so a strong pointer in the button's callback
  // would form a cycle and keep the view alive.
  std::weak_ptr<CarePeople> weak = self;
  button->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->titleBtnClicked();
  });
  footer->addSubview(button);
  line(40);
  tableView->setTableFooterView(footer);
  addSubview(tableView);
}

void CarePeople::titleBtnClicked() {
  if (auto d = delegate.lock()) d->myZuvoPush();
}

int CarePeople::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(arrayData.size());
}

std::shared_ptr<ui::TableViewCell> CarePeople::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell =
      std::dynamic_pointer_cast<CarePeopleCell>(table.dequeueReusableCellWithIdentifier("myCelll"));
  if (!cell) cell = CarePeopleCell::make("myCelll");
  if (ip.row >= 0 && ip.row < static_cast<int>(arrayData.size()))
    cell->setCellWithInfo(arrayData[static_cast<size_t>(ip.row)]);
  cell->setBackgroundColor(ui::Color::white());
  return cell;
}

void CarePeople::tableView_willDisplayCell_forRowAtIndexPath(ui::TableView&,
                                                             ui::TableViewCell& cell,
                                                             const ui::IndexPath&) {
  cell.separatorInset = {0, 0, 0, 0};
  cell.layoutMargins = {0, 0, 0, 0};
}

void CarePeople::tableView_didSelectRowAtIndexPath(ui::TableView&, const ui::IndexPath& ip) {
  // The delegate call or the removal below may release the last other owner of this view; this
  // pointer keeps it alive until the method returns.
  auto keep = shared_from_this();
  // isYes must be true for a choice to be reported. It is cleared before the delegate runs, so a
  // further tap reports nothing, while the view is removed in either case.
  if (isYes && ip.row >= 0 && ip.row < static_cast<int>(arrayData.size())) {
    isYes = false;
    if (auto d = delegate.lock()) d->acceptCarePelpleInfo(arrayData[static_cast<size_t>(ip.row)]);
  }
  removeFromSuperview();
}
