// The window overlay, the title with a tip, styled text, the time of a date text, the sorts of
// measurement records and the timed progress message.
#include <cstdio>
#include <ctime>

#include "app/core/QDBaseView.h"
#include "platform/base/DispatchQueue.h"
#include "platform/draw/Text.h"
#include "platform/text/Localization.h"

// Removes an overlay that is still attached before making a new one, so repeated calls do not
// stack dimming layers. Without a key window the view is created but not shown.
void QDBaseView::ShowWindow() {
  if (windows && windows->superview()) windows->removeFromSuperview();
  windows = std::make_shared<ui::View>(ui::Screen::bounds());
  windows->setBackgroundColor(ui::Color::white(0.3, 0.5));
  if (auto win = ui::Application::shared()->keyWindow()) win->addSubview(windows);
}

// Only detaches the view; the pointer is kept, which is why ShowWindow checks the superview as
// well. Calling it twice or before ShowWindow is harmless.
void QDBaseView::HideWindow() {
  if (windows) windows->removeFromSuperview();
}

std::shared_ptr<ui::View> QDBaseView::AddBETATip(double height, const std::string& title) {
  auto titleLabel = std::make_shared<ui::Label>();
  titleLabel->setText(title);
  titleLabel->setFont(ui::Font::system(17));
  titleLabel->setTextAlignment(ui::TextAlign::Center);
  titleLabel->sizeToFit();
  // Needs the height from sizeToFit above. The title is centered vertically, while the badge stays
  // at the top like a superscript.
  titleLabel->setY((height - titleLabel->height()) / 2);
  auto beta = std::make_shared<ui::Label>();
  beta->setText(text::localized("BETA"));
  beta->setFont(ui::Font::system(13));
  beta->setTextColor(ui::Color::rgb(55, 169, 98));
  beta->sizeToFit();
  // A thin space after the title: straight after it, the badge's corner touches the title's
  // last letter and the two read as one word.
  constexpr double kGap = 3;
  beta->setOrigin({titleLabel->right() + kGap, 0});
  double w = titleLabel->width() + kGap + beta->width();
  // Title, gap and badge are centered on the screen as one block: with widths 80 and 30 the block
  // is 113 wide, and on a 375 wide screen it starts at 131.
  auto container = std::make_shared<ui::View>(ui::Rect((ui::Screen::kWidth - w) / 2, 0, w, height));
  container->addSubview(titleLabel);
  container->addSubview(beta);
  return container;
}

ui::AttributedString QDBaseView::MutableAttributedString(const std::string& text,
                                                         const std::vector<std::string>& titleArray,
                                                         const std::vector<ui::Color>& colorArray,
                                                         const std::vector<ui::Font>& fontArray) {
  ui::AttributedString out(text);
  size_t at = 0;
  // Spans are counted in bytes and follow one another, so titleArray must list the pieces in the
  // order they have in text. A piece that runs past the end is cut to what is left.
  for (size_t i = 0; i < titleArray.size() && at < text.size(); ++i) {
    size_t len = std::min(titleArray[i].size(), text.size() - at);
    if (i < colorArray.size()) out.addColor(at, len, colorArray[i]);
    if (i < fontArray.size()) out.addFont(at, len, fontArray[i]);
    at += len;
  }
  return out;
}

// Returns seconds since the epoch for a local time, or 0 for text that does not fit, so callers
// cannot tell a bad text from the epoch itself.
double QDBaseView::TimeIntervalWithDateString(const std::string& text) {
  // Exactly "yyyy-MM-dd HH:mm:ss".
  static const char kForm[] = "dddd-dd-dd dd:dd:dd";
  if (text.size() != sizeof(kForm) - 1) return 0;
  for (size_t i = 0; i < text.size(); ++i) {
    bool digit = text[i] >= '0' && text[i] <= '9';
    if (kForm[i] == 'd' ? !digit : text[i] != kForm[i]) return 0;
  }
  std::tm tm{};
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0;
  if (std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d", &y, &mo, &d, &h, &mi, &s) != 6) return 0;
  if (mo < 1 || mo > 12 || d < 1 || d > 31 || h > 23 || mi > 59 || s > 59) return 0;
  tm.tm_year = y - 1900;
  tm.tm_mon = mo - 1;
  tm.tm_mday = d;
  tm.tm_hour = h;
  tm.tm_min = mi;
  tm.tm_sec = s;
  // A negative value lets mktime decide whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  // A day that does not exist (30 February) does not fit the form.
  if (t == -1 || tm.tm_mday != d || tm.tm_mon != mo - 1) return 0;
  return static_cast<double>(t);
}

// Turns hour and minute into one comparable number: "2024-03-05 14:07:30" gives 1407. Text that is
// too short or has other characters there gives 0, the same key as midnight.
long QDBaseView::timeOfDayKey(const std::string& measuredate) {
  if (measuredate.size() < 16) return 0;
  std::string hm = measuredate.substr(11, 2) + measuredate.substr(14, 2);
  long v = 0;
  for (char c : hm) {
    if (c < '0' || c > '9') return 0;
    v = v * 10 + (c - '0');
  }
  return v;
}

// Sorts the "array" list of each entry in place and returns the same reference. An entry without a
// usable list gets an empty one, so later readers find an array in every object; entries that are
// not objects are skipped.
base::Value& QDBaseView::sorting(base::Value& array) {
  if (!array.is_array()) return array;
  for (auto& dict : array) {
    if (!dict.is_object()) continue;
    auto it = dict.find("array");
    if (it == dict.end() || !it->is_array() || it->empty()) {
      dict["array"] = base::Value::array();
      continue;
    }
    auto& list = *it;
    // Runs getMax over the whole list as many times as it has entries, so the work grows quickly
    // with long lists.
    for (size_t pass = 0; pass < list.size(); ++pass) getMax(list, static_cast<long>(list.size()));
  }
  return array;
}

// May be called from any thread, since the display work is queued on the main one. It returns
// before the message appears, and the lambda holds its own copy of the text.
void QDBaseView::ProgressOverlayTime(long seconds, const std::string& message) {
  base::DispatchQueue::main().async([seconds, message] {
    ui::ProgressHUD::setAnimationDuration(static_cast<double>(seconds));
    ui::ProgressHUD::showInfoWithStatus(message);
  });
}

ui::Size QDBaseView::FromStringToGetHeight(const std::string& text, const ui::Font& font,
                                           double width) {
  return draw::measureText(text, font, width);
}
