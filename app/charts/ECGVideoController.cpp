/*
 * Replays a stored ECG recording as a moving curve under a header with its date and verdict.
 * viewDidLoad resets the filters, splits the sample file into texts and starts a repeating timer
 * if there are any. Each tick converts a few samples, runs them through the display filters and
 * pushes them into array, which is then given to the waveform view. The tick that reaches the last
 * sample stops the timer and asks whether to leave. The back arrow and the alert's return button
 * close the screen in the same way, dropping the samples and the timer first.
 */
#include "app/charts/ECGVideoController.h"

#include <cctype>
#include <limits>
#include <utility>

#include "app/charts/ECG_View.h"
#include "app/charts/HelpVC.h"
#include "app/core/NetworkService.h"
#include "app/measurement/DisplayFilters.h"
#include "platform/base/Log.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/ImageView.h"

namespace {

// A row value as text: texts as they are, numbers in decimal, anything else empty.
std::string textOf(const base::Value& row, const char* key) {
  // find is meant for objects, so any other kind of row is answered with an empty text.
  if (!row.is_object()) return {};
  auto it = row.find(key);
  if (it == row.end()) return {};
  if (it->is_string()) return it->get<std::string>();
  if (it->is_number_integer()) return std::to_string(it->get<int64_t>());
  if (it->is_number_unsigned()) return std::to_string(it->get<uint64_t>());
  return {};
}

}  // namespace

ECGVideoController::ECGVideoController() : ary(base::Value::object()) {}

void ECGVideoController::setAry(const base::Value& row) {
  // Anything that is not an object becomes an empty row, so the screen still loads and shows "--"
  // for the date.
  ary = row.is_object() ? row : base::Value::object();
}

// ---- dates ----

std::optional<base::TimePoint> ECGVideoController::dateFromString(const std::string& text) {
  return text::parseDate("yyyy-MM-dd HH:mm:ss", text);
}

std::string ECGVideoController::stringFromDate(base::TimePoint date) {
  return text::formatDate("dd / HH:mm", date);
}

std::string ECGVideoController::weekdayStringFromDate(base::TimePoint date) {
  static const std::pair<const char*, const char*> kKeys[] = {
      {"Sun", "week_sun"},  {"Mon", "week_mon"}, {"Tue", "week_tue"}, {"Wed", "week_wed"},
      {"Thu", "week_thur"}, {"Fri", "week_fri"}, {"Sat", "week_sat"}};
  // Matched against the English short names in the table, so the formatter has to give those; any
  // other name ends in an empty text.
  const std::string day = text::formatDate("EEE", date);
  for (const auto& [name, key] : kKeys)
    if (day == name) return text::localized(key);
  return {};
}

std::string ECGVideoController::dateLine(const std::string& measuredate) {
  auto date = dateFromString(measuredate);
  // A text that does not parse shows as "--". A recording of the 5th at half past eight shows the
  // weekday followed by "05 / 08:30".
  if (!date) return "--";
  return weekdayStringFromDate(*date) + " " + stringFromDate(*date);
}

// ---- samples ----

std::vector<std::string> ECGVideoController::splitSamples(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  while (true) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) {
      // The rest after the last comma is always added, even when empty: "1,2," gives "1", "2" and
      // "", and an empty text gives one empty entry. The result therefore has at least one entry.
      out.emplace_back(text.substr(start));
      return out;
    }
    out.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
}

// Reads leading spaces, one sign and digits, and stops at the first other character: " -12x" gives
// -12, "3.7" gives 3, and a text without digits gives 0. It never throws, so a damaged entry
// cannot stop the replay.
int32_t ECGVideoController::sampleValue(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int64_t value = 0;
  // One more than the largest int32, so that -2147483648 can be read exactly. The positive case is
  // cut to 2147483647 on return.
  constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > kLimit) value = kLimit;  // saturates; the digits that follow change nothing
  }
  if (negative) return static_cast<int32_t>(-value);
  return static_cast<int32_t>(std::min<int64_t>(value, std::numeric_limits<int32_t>::max()));
}

// ---- loading ----

void ECGVideoController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  // A replay starts with fresh filter histories; the sample counter and the scaling window of
  // the chain carry on, as for a live ECG.
  ecgRemoveBaseline(0, 1);
  ecgLowPassFir(0, 1);
  ecgBiquadReset();

  // The screen can be loaded with lists already in use, so both are emptied before the new file is
  // read.
  count = kDisplayWindow;
  array.clear();
  dataSource.clear();
  const std::string measuredate = textOf(ary, "measuredate");
  // The recording's measuredate is what finds its sample file. If there is none, dataSource stays
  // empty, no timer starts and the screen shows only the header and an empty waveform area.
  if (auto text = NetworkService::shareServeUtil()->readECGDataStringFileName(measuredate)) {
    dataSource = splitSamples(*text);
  } else {
    base::log("ECG replay: no sample file for the recording of ", measuredate);
  }
  if (!dataSource.empty()) {
    std::weak_ptr<ECGVideoController> weak =
        std::static_pointer_cast<ECGVideoController>(shared_from_this());
    // The timer belongs to the controller, so it holds it weakly; a strong capture would let the
    // two keep each other alive. moveViewToLeft writes to originalView, which buildWaveformArea
    // makes further down, so the first tick has to come after this method is through.
    ecgTimer = base::Timer::repeating(base::seconds(kTickSeconds), [weak] {
      if (auto self = weak.lock()) self->moveViewToLeft();
    });
  }
  view()->setBackgroundColor(ui::Color::white());
  buildNavigationBar();
  buildHeader();
  buildWaveformArea();
  // One before the first sample: the first tick adds 1 and so plays index 0.
  num = -1;
}

void ECGVideoController::buildNavigationBar() {
  const double w = ui::Screen::width();
  const double sb = ui::Application::shared()->statusBarHeight();
  // The button handlers lock this for each tap. The controller owns the buttons, so a strong
  // capture would form a cycle.
  std::weak_ptr<ECGVideoController> weak =
      std::static_pointer_cast<ECGVideoController>(shared_from_this());
  navBar = std::make_shared<ui::View>(ui::Rect{0, sb, w, 44});
  auto bg = std::make_shared<ui::ImageView>(ui::Rect{0, 0, w, 44});
  bg->setImage(ui::imageNamed("Whiteback"));
  navBar->addSubview(bg);
  auto title = std::make_shared<ui::Label>(ui::Rect{w / 2 - 100, 0, 200, 44});
  title->setText("ECG");
  title->setFont(ui::Font::boldSystem(17));
  title->setTextAlignment(ui::TextAlign::Center);
  navBar->addSubview(title);

  backButton = std::make_shared<ui::Button>(ui::Rect{8, 7, 30, 30});
  backButton->setImage(ui::imageNamed("leftArrow"));
  backButton->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->left();
  });
  navBar->addSubview(backButton);

  infoButton = std::make_shared<ui::Button>(ui::Rect{w - 88 - 8, 0, 88, 44});
  infoButton->setImage(ui::imageNamed("info_ECG"));
  infoButton->setContentMode(ui::ContentMode::ScaleAspectFit);
  infoButton->addTarget([weak](ui::Control&) {
    if (auto s = weak.lock()) s->rightMenth();
  });
  navBar->addSubview(infoButton);
  view()->addSubview(navBar);
}

void ECGVideoController::buildHeader() {
  const double w = ui::Screen::width();
  const double h = ui::Screen::height();
  const double sb = ui::Application::shared()->statusBarHeight();
  // The header starts below the status bar and the 44-point bar and takes h / 2.5, a figure
  // buildWaveformArea repeats to start right under it. Change them together.
  firstView = std::make_shared<ui::View>(ui::Rect{0, sb + 44, w, h / 2.5});
  firstView->setBackgroundColor(ui::Color::clear());
  view()->addSubview(firstView);

  dateLabel = std::make_shared<ui::Label>(ui::Rect{0, 0, w, 40});
  dateLabel->setText(dateLine(textOf(ary, "measuredate")));
  dateLabel->setTextColor(ui::Color::rgb(197, 199, 200));
  dateLabel->setFont(ui::Font::system(15));
  dateLabel->setTextAlignment(ui::TextAlign::Center);
  firstView->addSubview(dateLabel);

  // Fills the space between the date and the icon: with h = 800 the header is 320 high, the
  // verdict runs from 40 to 200 and the icon from 200 to 260.
  verdictLabel = std::make_shared<ui::Label>(ui::Rect{0, 40, w, h / 2.5 - 160});
  // Only the exact text "Abnormal" counts; any other value, a missing one included, takes the
  // normal text and colour.
  const bool abnormal = textOf(ary, "measureData") == "Abnormal";
  verdictLabel->setText(text::localized(abnormal ? "groud_Abnormal" : "Draw_Normal"));
  // Each verdict in its colour on the ring of the report: green normal, orange abnormal.
  verdictLabel->setTextColor(abnormal ? ECG_View::abnormalColor() : ECG_View::normalColor());
  verdictLabel->setFont(ui::Font::system(40));
  verdictLabel->setTextAlignment(ui::TextAlign::Center);
  firstView->addSubview(verdictLabel);

  auto icon = std::make_shared<ui::ImageView>(ui::Rect{w / 2 - 30, h / 2.5 - 120, 60, 60});
  icon->setImage(ui::imageNamed("zuvo-main-egc"));
  icon->setContentMode(ui::ContentMode::ScaleAspectFit);
  firstView->addSubview(icon);

  create_line_view({0, h / 2.5, w, 1}, ui::Color::rgb(87, 87, 89), firstView);
}

void ECGVideoController::buildWaveformArea() {
  const double w = ui::Screen::width();
  const double h = ui::Screen::height();
  const double sb = ui::Application::shared()->statusBarHeight();
  secondView =
      std::make_shared<ui::ScrollView>(ui::Rect{0, sb + 44 + h / 2.5, w, h - sb - 44 - h / 2.5});
  secondView->setBackgroundColor(ui::Color::clear());
  view()->addSubview(secondView);
  originalView = ECGOriginalView::make({0, 0, w, h - h / 2.5 - 1});
  // The same window that limits array in moveViewToLeft, so the view's count and the list's length
  // belong together.
  originalView->count = kDisplayWindow;
  secondView->addSubview(originalView);
}

std::shared_ptr<ui::View> ECGVideoController::create_line_view(
    const ui::Rect& frame, const ui::Color& color, const std::shared_ptr<ui::View>& parent) {
  auto line = std::make_shared<ui::View>(frame);
  line->setBackgroundColor(color);
  parent->addSubview(line);
  return line;
}

// ---- playback ----

void ECGVideoController::moveViewToLeft() {
  // Also keeps the remainder below from dividing by zero.
  if (dataSource.empty()) return;
  const auto n = static_cast<int64_t>(dataSource.size());
  for (int k = 0; k < kSamplesPerTick; ++k) {
    num = (num + 1) % n;
    const int32_t sample = sampleValue(dataSource[static_cast<std::size_t>(num)]);
    // Every sample has to pass through here once and in order, because the filters carry a history
    // from one sample to the next. The band filter comes before the rest of the chain.
    const int32_t display = ecgProcessSample(ecgBiquadFilter(sample));
    // One in at the front; the oldest goes once the list reaches the display window.
    ECGOriginalView::insertNewest(array, display, static_cast<std::size_t>(kDisplayWindow - 1));
    // The recording plays once: the tick that reaches its last sample ends there, whatever
    // its place in the tick.
    if (num == n - 1) break;
  }
  // The view gets the list once per tick, after the whole batch, not once per sample.
  originalView->setCunrrentPoint(array);
  originalView->count = kDisplayWindow;
  // With 10 samples num ends at 9. The break above keeps it there, so a batch with room left does
  // not wrap round to sample 0, and the end is noticed in the same tick.
  if (num == n - 1) {
    stopPlayback();
    showEndAlert();
  }
}

void ECGVideoController::stopPlayback() {
  // Reached more than once in a normal run, at the end of the recording and again on leaving, and
  // also when no timer was ever started. The empty timer put in its place makes a repeat harmless.
  ecgTimer.cancel();
  ecgTimer = base::Timer();
}

void ECGVideoController::showEndAlert() {
  endAlert = ui::AlertController::make(text::localized("ECG_play_end"), "");
  std::weak_ptr<ECGVideoController> weak =
      std::static_pointer_cast<ECGVideoController>(shared_from_this());
  // The index given here decides what happens: 0 leaves the screen, 1 only closes the alert.
  endAlert->addAction({text::localized("ECGVedio_return"), ui::AlertActionStyle::Cancel, [weak] {
                         if (auto s = weak.lock()) s->alertView_clickedButtonAtIndex(0);
                       }});
  endAlert->addAction(
      {text::localized("weCare_follower_confirm"), ui::AlertActionStyle::Default, [weak] {
         if (auto s = weak.lock()) s->alertView_clickedButtonAtIndex(1);
       }});
  presentViewController(endAlert, true);
}

void ECGVideoController::alertView_clickedButtonAtIndex(int64_t index) {
  // After confirm the screen stays with the last stretch of the curve on show, as array is kept
  // and the timer has already been stopped.
  if (index != 0) return;
  dataSource.clear();
  array.clear();
  stopPlayback();
  dismissViewController(true);
}

// Can be tapped in the middle of a replay, so the timer is stopped before the screen is dismissed.
void ECGVideoController::left() {
  dataSource.clear();
  array.clear();
  stopPlayback();
  dismissViewController(true);
}

void ECGVideoController::rightMenth() {
  // The page explains the ECG, whose help is page 1.
  auto help = std::make_shared<HelpVC>();
  help->selectedControl = 1;
  presentViewController(help, true);
}
