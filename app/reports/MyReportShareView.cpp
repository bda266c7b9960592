/*
 * Lays out the share targets as a grid of icons, titles and tap areas, and passes the code of a
 * tapped one to the delegate. The constructor builds everything, with pictures and titles taken by
 * index from ShareView. The index also gives the cell and the code, so the order of ShareView's
 * targets decides which code a picture sends.
 */
#include "app/reports/MyReportShareView.h"

#include <cmath>

#include "app/core/QDBaseView.h"
#include "app/dashboard/ShareView.h"
#include "platform/text/Localization.h"
#include "platform/ui/Types.h"

namespace {

// A target's tap area: found and listed by the title shown over it.
class TapArea : public ui::Button {
 public:
  explicit TapArea(const ui::Rect& frame) : ui::Button(frame) {}
  std::string title;
  // The title label is a separate subview, so the area gives the same text itself to be found by.
  std::vector<std::string> matchTexts() const override { return {title}; }
  std::string dumpText() const override { return "[" + title + "]"; }
};

}  // namespace

MyReportShareView::MyReportShareView(const ui::Rect& frame) : ui::View(frame) {
  setBackgroundColor(ui::Color::white());
  setClipsToBounds(true);
  setFloating(true);  // over the screen until a target or Cancel is tapped
  initSubView();
}

// Rounds down after each added column, so the loss builds up: a width of 375 gives edges 0, 93,
// 186 and 279, where 3 * 375 / 4 would be 281.25.
double MyReportShareView::columnEdge(int k, double width) {
  double x = 0;
  for (int i = 0; i < k; ++i) x = std::floor(x + width / 4);
  return x;
}

void MyReportShareView::initSubView() {
  const double W = width();
  const double H = ui::Screen::height();
  const ui::Color light = ui::Color::rgb(197, 199, 200);
  for (double y : {85.0, 170.0}) {
    auto line = std::make_shared<ui::View>(ui::Rect{0, y, ui::Screen::width(), 0.5});
    line->setBackgroundColor(light);
    addSubview(line);
  }
  for (int k = 1; k <= 3; ++k) {
    auto line = std::make_shared<ui::View>(ui::Rect{columnEdge(k, W), 0, 0.5, 255});
    line->setBackgroundColor(light);
    addSubview(line);
  }
  // Smaller titles for screens exactly 480 or 568 points high; other heights get 12.
  double font = H == 480 ? 8 : H == 568 ? 9 : 12;
  for (int p = 0; p < kTargets; ++p) {
    // Target 9 lands in row 2, column 1, and its code is 666 + 9 = 675.
    int row = p / 4, column = p % 4;
    double edge = columnEdge(column, W);
    // The member is reused for each target, so after the loop it holds the last icon; the same
    // goes for shareClicked and titleTextLab.
    shareBtn = std::make_shared<ui::Button>(
        ui::Rect{(W / 4 - 60) / 2 + column * W / 4, 85.0 * row, 60, 60});
    shareBtn->setBackgroundImage(ShareView::targetPicture(static_cast<size_t>(p)));
    shareBtn->setContentMode(ui::ContentMode::ScaleAspectFit);
    // The icon takes no touches, which leaves them to the tap area over the whole cell.
    shareBtn->setUserInteractionEnabled(false);
    addSubview(shareBtn);
    auto area = std::make_shared<TapArea>(ui::Rect{edge, 85.0 * row, W / 4, 85});
    area->title = text::localized(ShareView::targets()[p].title);
    shareClicked = area;
    shareClicked->setTag(kFirstCode + p);
    int tag = kFirstCode + p;
    // This runs inside the constructor, where shared_from_this() has no owner to share yet.
    View* raw = this;
    shareClicked->addTarget(
        [raw, tag](ui::Control&) { static_cast<MyReportShareView*>(raw)->shareBtnClickedd(tag); });
    addSubview(shareClicked);
    // The title lies over the tap area's lower part (inside it, so a tap on the title is a
    // tap on the target).
    titleTextLab = std::make_shared<ui::Label>(ui::Rect{0, 50, W / 4, 35});
    titleTextLab->setTextAlignment(ui::TextAlign::Center);
    titleTextLab->setFont(ui::Font::system(font));
    titleTextLab->setText(text::localized(ShareView::targets()[p].title));
    titleTextLab->setUserInteractionEnabled(false);
    shareClicked->addSubview(titleTextLab);
  }
}

void MyReportShareView::shareBtnClickedd(int tag) {
  // With no living delegate the tap has no effect.
  if (auto d = delegate.lock()) d->ShareViewSheet(tag);
}
