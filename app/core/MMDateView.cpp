/*
 * Builds a bottom sheet with two buttons over one wheel and passes the confirmed choice to
 * dateBlock as text. The two factories share the button row but differ in the wheel and the
 * confirm handler: comfirmAction reads datePicker, commitAction reads pickView, and the wheel a
 * factory does not create stays null. The list wheel asks the view itself for its rows, which come
 * from dataList. A dateBlock has to be set before the user confirms, or confirming just hides the
 * sheet.
 */
#include "app/core/MMDateView.h"

#include <cstdlib>
#include <ctime>

#include "platform/text/Localization.h"

MMDateView::MMDateView() : ui::PopupView(ui::Rect(0, 0, ui::Screen::kWidth, 266)) {}

void MMDateView::createUIWithAction(std::function<void()> action) {
  type = ui::PopupType::Sheet;
  setBackgroundColor(ui::Color::white());
  setFrame({0, 0, ui::Screen::kWidth, 266});
  const ui::Color titleColor = ui::Color::rgb(231, 97, 83);
  // Both titles stand 10 in from the sheet's sides, clear of the screen's edges.
  btnCancel = std::make_shared<ui::Button>(ui::Rect(10, 0, 80, 50));
  btnCancel->setTitle(text::localized("weCare_follower_cancle"));
  btnCancel->setTitleColor(titleColor);
  // A raw pointer avoids a reference cycle, since the view owns the button and the button keeps
  // this handler.
  MMDateView* raw = this;
  btnCancel->addTarget([raw](ui::Control&) { raw->actionHide(); });
  addSubview(btnCancel);
  btnConfirm = std::make_shared<ui::Button>(ui::Rect(width() - 90, 0, 80, 50));
  btnConfirm->setTitle(text::localized("weCare_follower_confirm"));
  btnConfirm->setTitleColor(titleColor);
  btnConfirm->addTarget([action](ui::Control&) {
    if (action) action();
  });
  addSubview(btnConfirm);
}

std::shared_ptr<MMDateView> MMDateView::init() {
  auto v = std::make_shared<MMDateView>();
  MMDateView* raw = v.get();
  // The wheel is created after this handler, which works because the handler looks it up only when
  // it runs.
  v->createUIWithAction([raw] { raw->comfirmAction(); });
  v->datePicker = std::make_shared<ui::DatePicker>(ui::Rect(0, 50, v->width(), v->height() - 50));
  v->datePicker->datePickerMode = ui::DatePickerMode::Date;
  v->datePicker->locale = "en_US";
  v->addSubview(v->datePicker);
  return v;
}

std::shared_ptr<MMDateView> MMDateView::initWithCurrentTiele(const std::string& current,
                                                             const std::string& titleStr) {
  auto v = std::make_shared<MMDateView>();
  MMDateView* raw = v.get();
  v->createUIWithAction([raw] { raw->commitAction(); });
  v->pickView = std::make_shared<ui::PickerView>(ui::Rect(0, 50, v->width(), v->height() - 50));
  v->pickView->dataSource = v;
  v->pickView->delegate = v;
  v->addSubview(v->pickView);
  v->currentTitle = titleStr;
  // For a value above 30 the row of (value - 30) is selected at first.
  long value = std::atol(current.c_str());
  // Text without a leading number is read as 0 by atol and so leaves the wheel's selection alone.
  if (value > 30) v->pickView->selectRow(static_cast<int>(value - 30), 0);
  return v;
}

const std::vector<long>& MMDateView::dataList() {
  // Filled on first use. Each number equals its index, so row 120 stands for 120.
  if (dataList_.empty())
    for (long i = 0; i <= 300; ++i) dataList_.push_back(i);
  return dataList_;
}

void MMDateView::actionHide() {
  hide();
}

void MMDateView::comfirmAction() {
  // Keeps the view alive to the end of the method, even if dateBlock or hide() drops the last
  // other reference.
  auto keep = shared_from_this();
  std::time_t t = static_cast<std::time_t>(base::toSeconds(datePicker->date()));
  std::tm tm{};
  // The day is the one in the phone's time zone, which near midnight can differ from the UTC day.
  localtime_r(&t, &tm);
  char buf[16];
  std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm);
  if (dateBlock) dateBlock(buf);
  hide();
}

void MMDateView::commitAction() {
  auto keep = shared_from_this();
  int row = pickView->selectedRowInComponent(0);
  const auto& list = dataList();
  // A row outside the list hands over nothing but still hides the sheet. The number goes out
  // without the unit shown on the wheel.
  if (dateBlock && row >= 0 && row < static_cast<int>(list.size()))
    dateBlock(std::to_string(list[row]));
  hide();
}

int MMDateView::pickerView_numberOfRowsInComponent(ui::PickerView&, int) {
  return static_cast<int>(dataList().size());
}

std::string MMDateView::pickerView_titleForRow_forComponent(ui::PickerView&, int row, int) {
  const auto& list = dataList();
  if (row < 0 || row >= static_cast<int>(list.size())) return "";
  return std::to_string(list[row]) + " " + currentTitle;
}
