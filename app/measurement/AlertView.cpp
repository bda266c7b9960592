/*
 * Builds and runs a modal dialog in which two reference values are picked from drop-down lists.
 * The factory creates the dialog hidden inside a dimming view, the owner positions and fills it,
 * and show() then reveals it. One table serves both lists: openList loads it from the pressed
 * row's values, and the table's tag tells the selection handler which label to fill. Either
 * closing button first takes the dialog and its table off the window and then reports to the
 * delegate, so the owner is free to start something new in the callback.
 */
#include "app/measurement/AlertView.h"

#include <cstdlib>

#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"

std::shared_ptr<AlertView> AlertView::initWithFrame(const ui::Rect& frame, const std::string& title,
                                                    const std::string& message,
                                                    std::weak_ptr<AlertViewDelegate> delegate) {
  // Construction and build() are separate steps because build() calls shared_from_this(), which
  // works only once a shared_ptr owns the object.
  auto v = std::make_shared<AlertView>(frame);
  v->delegate = std::move(delegate);
  v->build(title, message);
  return v;
}

AlertView::AlertView(const ui::Rect& frame) : ui::View(frame) {
  // Both lists step by 2, and openList relies on that to turn a value into a row. Systolic 80 to
  // 180 gives 51 entries, diastolic 50 to 120 gives 36.
  for (int v = 80; v <= 180; v += 2) SYS_array.push_back(std::to_string(v));
  for (int v = 50; v <= 120; v += 2) DIA_array.push_back(std::to_string(v));
  m_array = SYS_array;
}

void AlertView::build(const std::string& title, const std::string& message) {
  double W = width();
  double H = height();
  message_ = message;
  setBackgroundColor(ui::Color::white());
  layer.cornerRadius = 10;
  layer.masksToBounds = true;
  // The controls, the table and the dimming view need a shared pointer of the concrete type, hence
  // the cast.
  auto self = std::static_pointer_cast<AlertView>(shared_from_this());

  auto titleLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, W, 40});
  titleLabel->setText(title);
  titleLabel->setTextColor(ui::Color::rgb(123, 124, 127));
  titleLabel->setFont(ui::Font::system(18));
  titleLabel->setTextAlignment(ui::TextAlign::Center);
  titleLabel->setBackgroundColor(ui::Color::white());
  addSubview(titleLabel);
  auto line = std::make_shared<ui::View>(ui::Rect{0, 40, W, 1});
  line->setBackgroundColor(ui::Color::rgb(236, 236, 237));
  addSubview(line);
  messageLabel = std::make_shared<ui::Label>(ui::Rect{20, 51, W - 40, 40});
  messageLabel->setText(message);
  messageLabel->setFont(ui::Font::system(11));
  messageLabel->setTextAlignment(ui::TextAlign::Left);
  messageLabel->setNumberOfLines(0);
  addSubview(messageLabel);

  // One entry per value row: the label pointer is where the new label is stored, so the loop fills
  // labelSYS and labelDIA, which setCurrentSys and setCurrentDia need to exist.
  struct Row {
    const char* caption;
    double y;
    std::shared_ptr<ui::Label>* label;
    void (AlertView::*action)(ui::Control&);
    const char* initial;
  };
  for (const Row& r :
       {Row{"Measurement_Alert_Systolic", 110, &labelSYS, &AlertView::SYSBUTTON, "120"},
        Row{"Measurement_Alert_Diastolic", 160, &labelDIA, &AlertView::DIABUTTON, "80"}}) {
    auto caption = std::make_shared<ui::Label>(ui::Rect{10, r.y, 70, 40});
    caption->setText(text::localized(r.caption));
    caption->setFont(ui::Font::system(15));
    caption->setAdjustsFontSizeToFitWidth(true);
    addSubview(caption);
    auto box = std::make_shared<ui::ImageView>(ui::Rect{80, r.y, W - 90, 40});
    box->setImage(ui::imageNamed("kuang"));
    addSubview(box);
    *r.label = std::make_shared<ui::Label>(ui::Rect{88, r.y, W - 106, 40});
    (*r.label)->setText(r.initial);
    (*r.label)->setFont(ui::Font::system(15));
    (*r.label)->setTextAlignment(ui::TextAlign::Left);
    addSubview(*r.label);
    // Added after the picture and the label and covering both, so a press anywhere on the box
    // opens the list.
    auto button = std::make_shared<ui::Button>(ui::Rect{80, r.y, W - 90, 40});
    button->addTarget(self, r.action);
    addSubview(button);
  }

  buttonNO = std::make_shared<ui::Button>(ui::Rect{20, H - 50, W / 2 - 25, 40});
  buttonNO->setTitle(text::localized("Measurement_buttonNO"));
  buttonNO->setBackgroundColor(ui::Color::rgb(233, 52, 35));
  buttonNO->layer.cornerRadius = 4;
  buttonNO->addTarget(self, &AlertView::NOBUTTON);
  addSubview(buttonNO);
  buttonYES = std::make_shared<ui::Button>(ui::Rect{W / 2 + 5, H - 50, W / 2 - 25, 40});
  buttonYES->setTitle(text::localized("Measurement_buttonYES"));
  buttonYES->setBackgroundColor(ui::Color::rgb(81, 151, 104));
  buttonYES->layer.cornerRadius = 4;
  buttonYES->addTarget(self, &AlertView::OKBUTTON);
  addSubview(buttonYES);

  auto win = ui::Application::shared()->keyWindow();
  window = win;
  auto dimming = std::make_shared<ui::View>(ui::Screen::bounds());
  dimming->setBackgroundColor(ui::Color::white(0.3, 0.5));
  // Hidden until show(), which leaves the owner time to set the centre and the current values.
  dimming->setHidden(true);
  dimming->addSubview(self);
  View = dimming;
  // The table is a child of the window, not of the dialog, because masksToBounds would cut it off:
  // a 150 point list starting at 150 ends at 300, below a dialog 260 high. Being outside the
  // dialog, it has to be removed separately in close().
  TableView = std::make_shared<ui::TableView>(ui::Rect{0, 0, W - 90, 150});
  TableView->setBackgroundColor(ui::Color::white());
  TableView->setHidden(true);
  TableView->setDataSource(self);
  TableView->setDelegate(self);
  // The window is what keeps the dimming view alive, and with it the dialog. Without a key window,
  // View expires when build() returns and show() does nothing.
  if (win) {
    win->addSubview(dimming);
    win->addSubview(TableView);
  }
}

void AlertView::show() {
  if (auto dimming = View.lock()) dimming->setHidden(false);
}

void AlertView::openList(int tag, const std::vector<std::string>& entries,
                         const std::string& current, int firstValue, int defaultRow,
                         double offsetY) {
  double W = width();
  double H = height();
  auto win = window.lock();
  double centreY = win ? win->bounds().center().y : ui::Screen::height() / 2;
  // Places the list in screen coordinates directly below its box, taking the dialog to be centred.
  // With W 250 on a 375 point screen, x is 62.5 + 80 = 142.5, the box's left edge; offsets 150 and
  // 200 are the bottoms of the rows at 110 and 160.
  TableView->setFrame({(ui::Screen::width() - W) / 2 + 80, centreY - H / 2 + offsetY, W - 90, 150});
  TableView->setTag(tag);
  // A toggle, so pressing the button again folds the open list away.
  TableView->setHidden(!TableView->isHidden());
  // The entries must be swapped in before reloadData(), and both before the row is selected, since
  // the row index belongs to the new list.
  m_array = entries;
  TableView->reloadData();
  // Inverts the list's construction: "120" gives (120 - 80) / 2 = row 20, and a diastolic "80"
  // gives (80 - 50) / 2 = row 15. Empty text counts as 0, lands on a negative row and takes
  // defaultRow.
  int row = (std::atoi(current.c_str()) - firstValue) / 2;
  if (row < 0 || row >= static_cast<int>(entries.size())) row = defaultRow;
  TableView->selectRowAtIndexPath({0, row}, true);
  TableView->scrollToRowAtIndexPath({0, row}, true, ui::TableView::ScrollPosition::Middle);
}

void AlertView::SYSBUTTON(ui::Control&) {
  openList(kSystolicListTag, SYS_array, labelSYS->text(), 80, 20, 150);
}

void AlertView::DIABUTTON(ui::Control&) {
  openList(kDiastolicListTag, DIA_array, labelDIA->text(), 50, 15, 200);
}

int AlertView::tableView_numberOfRowsInSection(ui::TableView&, int) {
  return static_cast<int>(m_array.size());
}

std::shared_ptr<ui::TableViewCell> AlertView::tableView_cellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& ip) {
  auto cell = table.dequeueReusableCellWithIdentifier("cell");
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::CellStyle::Subtitle, "cell");
  cell->textLabel()->setText(m_array[ip.row]);
  return cell;
}

void AlertView::tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& ip) {
  if (ip.row < 0 || ip.row >= static_cast<int>(m_array.size())) return;
  (table.tag() == kSystolicListTag ? labelSYS : labelDIA)->setText(m_array[ip.row]);
  table.setHidden(true);
}

void AlertView::close() {
  // Removing the views may drop the last outside reference to this dialog, so it holds itself
  // until the table has been dealt with.
  auto keep = shared_from_this();
  if (auto dimming = View.lock()) dimming->removeFromSuperview();
  removeFromSuperview();
  TableView->setHidden(true);
  TableView->removeFromSuperview();
}

void AlertView::OKBUTTON(ui::Control&) {
  std::string sys = labelSYS->text().empty() ? "120" : labelSYS->text();
  std::string dia = labelDIA->text().empty() ? "80" : labelDIA->text();
  // Compared as numbers, because as texts "80" would sort above "120". Equal values are accepted.
  if (std::atoi(dia.c_str()) > std::atoi(sys.c_str())) {
    messageLabel->setText(text::localized("Measurement_BP_alertInvalid"));
    messageLabel->setTextColor(ui::Color::rgb(227, 18, 61));
    return;
  }
  // The hold inside close() ends when close() returns. This one keeps the dialog valid for the
  // callback, where the owner may drop its own reference.
  auto keep = shared_from_this();
  close();
  base::Value dict = {{"Systolic", sys}, {"Diastolic", dia}};
  if (auto d = delegate.lock()) d->alertView_clickedButtonAtIndex(*this, 1, dict);
}

void AlertView::NOBUTTON(ui::Control&) {
  auto keep = shared_from_this();
  close();
  // Cancelling passes a null value, so a receiver must check the index or the type before looking
  // up keys.
  if (auto d = delegate.lock()) d->alertView_clickedButtonAtIndex(*this, 0, nullptr);
}
