#pragma once

// Plays back one stored ECG recording as a moving waveform in real time, through the same
// display filter chain as the live ECG screen: 5 samples every 0.02 s (250 per second). The
// page shows the recording's weekday, day and time and its verdict above the waveform; when
// the last sample has been played on a tick's last slot, an alert offers to leave.
//
// Loops: the end test looks only at the last sample of each tick, so a recording whose length
// is not a multiple of 5 plays several passes (at most five) before the alert.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/measurement/ECGOriginalView.h"
#include "platform/base/Clock.h"
#include "platform/base/Timer.h"
#include "platform/base/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlays.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

class ECGVideoController : public ui::ViewController {
 public:
  static constexpr int64_t kDisplayWindow = 700;
  static constexpr int kSamplesPerTick = 5;
  static constexpr double kTickSeconds = 0.02;

  ECGVideoController();

  // The history row: "id", "measuredate" ("yyyy-MM-dd HH:mm:ss"), "measureData" ("Normal" or
  // "Abnormal"). Set before the page is presented.
  void setAry(const base::Value& row);

  void viewDidLoad() override;
  // One playback tick.
  void moveViewToLeft();
  // Back button: stops playback and closes the page.
  void left();
  // Info button: the help page of the ECG.
  void rightMenth();
  // The end alert's buttons: 0 closes the page, 1 stays on the last frame.
  void alertView_clickedButtonAtIndex(int64_t index);

  static std::optional<base::TimePoint> dateFromString(const std::string& text);
  static std::string stringFromDate(base::TimePoint date);
  static std::string weekdayStringFromDate(base::TimePoint date);
  // The header's date line: weekday, day and time, or "--" for a date that does not parse.
  static std::string dateLine(const std::string& measuredate);
  // The stored samples split at every comma (an empty text is one empty sample).
  static std::vector<std::string> splitSamples(std::string_view text);
  // A sample text as a 32-bit integer: leading blanks skipped, reading stops at the first
  // character that is not part of the number, no number reads 0, out of range saturates.
  static int32_t sampleValue(std::string_view text);

  base::Value ary;
  std::vector<std::string> dataSource;
  std::vector<int64_t> array;  // display values, newest first, at most 699
  int64_t count = kDisplayWindow;
  int64_t num = -1;
  base::Timer ecgTimer;
  std::shared_ptr<ECGOriginalView> originalView;
  std::shared_ptr<ui::View> firstView;
  std::shared_ptr<ui::ScrollView> secondView;
  std::shared_ptr<ui::View> navBar;
  std::shared_ptr<ui::Label> dateLabel;
  std::shared_ptr<ui::Label> verdictLabel;
  std::shared_ptr<ui::Button> backButton;
  std::shared_ptr<ui::Button> infoButton;
  std::shared_ptr<ui::AlertController> endAlert;

 private:
  void buildNavigationBar();
  void buildHeader();
  void buildWaveformArea();
  void stopPlayback();
  void showEndAlert();
  std::shared_ptr<ui::View> create_line_view(const ui::Rect& frame, const ui::Color& color,
                                             const std::shared_ptr<ui::View>& parent);
};
