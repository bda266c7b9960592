#pragma once

// What the two report screens share: the seven measures by day, week and month and their 28
// report paths, the observers and requests of those paths, the drawing of a period from its
// cached reply, the handler that redraws a page when a fresh reply is announced, the share
// panel and the help page. Each screen builds and fills its own pages; where the two screens
// read a reply differently, their rules stand side by side in ReportScreen.cpp.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/reports/MyReportShareView.h"
#include "app/reports/ReportSharing.h"
#include "platform/base/NotificationCenter.h"
#include "platform/base/Timer.h"
#include "platform/base/Value.h"
#include "platform/draw/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class HR_View;
class ECG_View;
class BP_1_View;
class LocationView;
class BR_View;
class HRV_View;
class STEP_View;
class SLEEP_View;
class HelpVC;

class ReportScreen : public MyReportShareViewDelegate {
 public:
  // ---- Measures, periods and endpoints ----
  enum Measure : int { HR = 0, ECG, BP, BR, HRV, STEP, SLEEP, kMeasureCount };
  enum Period : int { Day = 0, Week, Month, kPeriodCount };

  // The statistics endpoint of a measure and period (also its cache file and notification).
  static const std::string& statisticsPath(int measure, int period);
  // The history-list endpoint of a measure.
  static const std::string& listPath(int measure);
  // Every one of the 28 report paths, statistics first.
  static std::vector<std::string> reportPaths();
  // The cached reply of a report path without implausible figures, or null.
  static base::Value cached(const std::string& path);

  // ---- Utilities ----
  // The days of the month holding the date (Gregorian).
  static int64_t get_one_month_days_count(base::TimePoint date);
  // The days of the month of the first 10 characters of a date text, or nothing when they do
  // not read as "yyyy-MM-dd".
  static std::optional<int64_t> monthDaysOfText(const std::string& text);
  // Words between single blanks coloured by place: odd places blue, even places grey.
  static ui::AttributedString illuminatedString(const std::string& text);
  // The picture of a view's bounds.
  static draw::Image getImageFromView(const std::shared_ptr<ui::View>& view);
  // The report screens' bar: shown, transparent (no background, no bottom line), its title
  // dark grey.
  static void setReportBarLook(ui::ViewController& screen);

  // Where the two screens read a period's reply differently.
  struct Rules {
    // The sleep month is that of the first "data" row's date under this key.
    const char* sleepMonthDate;
    // The sleep month's cached reply is written to the log.
    bool logSleepMonth;
    // A queued redraw happens only while its measure and period are still on display.
    bool recheckQueuedRedraw;
  };
  static const Rules kReportRules;        // MyReportVC
  static const Rules kSingleScrollRules;  // MyReportViewController

  virtual ~ReportScreen();

  // The selected measure and period.
  virtual int selectedMeasure() const = 0;
  virtual int selectedPeriod() const = 0;

  // ---- Observers and requests ----
  // Observes the 28 report paths: a statistics reply reaches `periodHandler`, a list reply
  // `listHandler`.
  void createNotifice();
  std::vector<base::Observation> observers;
  bool observing() const { return !observers.empty(); }
  void download_Data_With_Port(const std::string& path);
  void download_Data_With_Port(const std::string& path, const std::string& page);

  // ---- Drawing the statistics ----
  // Draws the cached reply of the selected period of a measure and asks for a fresh one.
  void drawPeriod(int measure);
  // The handler of a statistics reply of a measure and period: redraws the page when it is on
  // display and the reply passes the measure's tests, and names its page as the share source again.
  void periodHandler(int measure, int period);
  // Draws a measure's page with a reply (null: none) and a bucket count.
  void drawMeasure(int measure, const base::Value& reply, int64_t number);
  virtual void listHandler(int measure) = 0;
  virtual void draw_HR_Statistical(int64_t number, const base::Value& dataSource) = 0;
  virtual void draw_ECG_Statistical_dataSource(const base::Value& dataSource) = 0;
  virtual void draw_BP_Statistical_dataSource(const base::Value& dataSource, int64_t number) = 0;
  virtual void draw_BR_Statistical_dataSource(const base::Value& dataSource, int64_t number) = 0;
  virtual void draw_HRV_Statistical_dataSource(const base::Value& dataSource, int64_t number) = 0;
  virtual void draw_STEP_Statistical_dataSource(const base::Value& dataSource, int64_t number) = 0;
  virtual void draw_SLEEP_Statistical_dataSource(const base::Value& dataSource, int64_t number) = 0;

  // While set, statistics replies are neither handled nor drawn (the history list shows).
  bool isList = false;
  base::Timer myTimer;
  // The heart-rate page's figures, which the help page shows.
  std::shared_ptr<ui::Label> maxlabel, minlabel, bpmlabel;
  // The blood-pressure page's reading and zone plot.
  std::shared_ptr<ui::Label> SBP_label, DBP_label;
  std::shared_ptr<LocationView> locaView;

  // ---- What the pages' fills share ----
  // Writes a heart-rate reply's figures and date: a successful reply with rows shows its
  // figures, a successful one without rows no figures, anything else the zero defaults. True
  // when the reply's rows go to the chart.
  bool fillHeartRate(const base::Value& dataSource, ui::Label& dateLabel);
  // Writes a blood-pressure reply (whatever its status) into the page: only a reading that is a
  // pair changes the labels and the zone plot; the date and the rows of the chart follow.
  void fillBloodPressure(const base::Value& dataSource, ui::Label& dateLabel, BP_1_View& chart);
  // Writes a breath-rate reply: a successful reply with rows shows its rate and rows, a
  // successful one without rows "--"; anything else leaves the page as it is.
  void fillBreathRate(const base::Value& dataSource, ui::Label& dateLabel, ui::Label& rate,
                      BR_View& chart);
  // The ECG page's labels, legend icons (sinus, tachycardia, arrhythmia, bradycardia) and ring.
  struct EcgPage {
    ui::Label &date, &verdict, &average, &range;
    std::shared_ptr<ui::ImageView> icons[4];
    ECG_View& ring;
  };
  // Writes an ECG reply: a successful reply with recordings shows its date, heart-rate figures,
  // times, share and verdict; a period without recordings an empty ring, "--" and no verdict;
  // no reply only empties the ring.
  void fillEcg(const base::Value& dataSource, const EcgPage& page);

  // ---- Sharing and help ----
  // The view whose picture sharing sends. Its picture is taken when the person shares, not
  // at every draw: the person shares far less often than a page is drawn.
  std::shared_ptr<ui::View> shareSource;
  draw::Image shareImage() const { return getImageFromView(shareSource); }
  std::shared_ptr<MyReportShareView> myReportShareView;
  std::shared_ptr<ui::ImageView> bgImageView;
  std::shared_ptr<ReportSharing> sharing = std::make_shared<ReportSharing>();
  // Slides the share panel up over a grey backdrop (both made at the first share).
  void showSharePanel();
  // A touch on the screen outside the share panel: hides the panel and its backdrop.
  void touchesBegan();
  // The help page of the selected measure with the heart-rate figures.
  std::shared_ptr<HelpVC> helpPage() const;

 protected:
  // The screen itself.
  virtual ui::ViewController& controller() = 0;
  virtual std::shared_ptr<ReportScreen> reportSelf() = 0;
  virtual const Rules& rules() const = 0;
  // The view that a reply of the measure draws on and whose picture the handler takes (none:
  // nothing is drawn).
  virtual std::shared_ptr<ui::View> replyPage(int measure) const = 0;
  // Closing the screen ends its observers and timer; the help page, a replay or a composer
  // presented over it leaves them running.
  void stopWhenClosing();

 private:
  // Queues a redraw of a measure's page with a reply and a bucket count.
  void queueRedraw(int measure, int period, const base::Value& reply, int64_t number);
};
