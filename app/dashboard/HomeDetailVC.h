#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/core/EachModel.h"
#include "app/dashboard/GaugeView.h"
#include "app/dashboard/PictureShare.h"
#include "app/dashboard/ShareView.h"
#include "platform/base/Clock.h"
#include "platform/base/NotificationCenter.h"
#include "platform/system/ShareTargets.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

// The day-detail screen of one record, presented modally: its own navigation bar, a header
// with the weekday and time of the record, the panel of the measure (the value with its unit
// and icon, or the steps or sleep panel) closed by a share button and a separator, and under it
// the gauge of the measure. Everything is built once, when the view loads.
//
// Its operations are spread over files: HomeDetailVC.cpp (load, bars, value panel, gauge),
// HomeDetailVCPanels.cpp (the steps and sleep panels and their figures).
class HomeDetailVC : public ui::ViewController, public ShareViewDelegate {
 public:
  // The date of the record that stands for an empty summary tile.
  static constexpr const char* kEmptyRecordDate = "1999-01-01 00:00:00";

  // One row of the measure table.
  struct Measure {
    const char* measuretype;
    const char* unit;  // localisation key; "" for none
    const char* color;
    const char* icon;
    double minimumGaugeHeight;
    int help;  // the help page
    const char* helpImage;
    const char* helpBackground;
    const char* helpTitleColor;
  };
  static const std::array<Measure, 8>& measureTable();
  // The first row whose measuretype equals the text exactly.
  static std::optional<int> measureIndex(const std::string& measuretype);
  // The help page of a measure type ("Energy" included); nothing for other types.
  static std::optional<int> helpPage(const std::string& measuretype);

  HomeDetailVC();
  ~HomeDetailVC() override;

  void setModel(std::shared_ptr<EachModel> m) { model = std::move(m); }
  void setIsLeft(bool left) { isLeft = left; }

  // ---- properties, set before the screen is presented ----
  std::shared_ptr<EachModel> model;
  // The record belongs to the user's own data (sleep totals and the steps of the day come
  // from the user's files).
  bool isSelf = false;
  // 1: the record stands for an empty measurement (only the sleep gauge looks at it).
  int64_t isNull = 0;
  // Opened from the side menu: the bar with the logo and the battery item, no help button.
  bool isLeft = false;

  // ---- what the screen builds ----
  std::shared_ptr<ui::ScrollView> secondView;
  std::shared_ptr<ui::View> headerView;
  std::shared_ptr<ui::View> navBar;
  // The item of the side-menu bar, which carries the battery item; none in the home variant.
  std::shared_ptr<ui::NavigationItem> navItem;
  std::shared_ptr<ui::Button> backButton;
  std::shared_ptr<ui::Button> helpButton;
  std::shared_ptr<ui::View> batteryView;
  std::shared_ptr<ui::Label> dateLabel;
  std::shared_ptr<ui::Label> valueLabel;
  std::shared_ptr<ui::Button> shareButton;
  // The separator that closes the panel; the gauge lies under it.
  std::shared_ptr<ui::View> LineView;
  // The gauge of the measure; none for a type outside the table.
  std::shared_ptr<GaugeView> gauge;
  double line_height = 0.6;
  // Minutes of deep sleep of the shown night (written by getSleepData), and whether the night
  // has that figure at all (a followed person's record may lack it).
  int64_t deepSleepTime = 0;
  bool deepSleepKnown = true;
  std::string colorNumber;
  ui::Color ALLColor = ui::Color::black();

  // ---- load, bars and help (HomeDetailVC.cpp) ----
  void viewDidLoad() override;
  void createNavBar();
  void createNavBarLeft();
  void rightBarButton();
  void BLEisBindNotice(const base::Notification& note);
  void parsingBatteryStateData(const base::Notification& note);
  void rightMenth();
  void left();
  void createBaseInterface();
  void createBpHrBrEFEcgView(double top, const std::string& title, const std::string& unit,
                             const std::string& color, const std::string& image, int tag,
                             const std::shared_ptr<ui::View>& addView);
  // The share button under a panel, and the separator 10 points below it.
  void addShareButton(double top, int tag, const std::shared_ptr<ui::View>& addView);
  // Raises the share panel (HomeDetailVCShare.cpp).
  void shareBtnClicked(int tag);
  // The localised weekday of a date ("week_sun" ... "week_sat").
  static std::string weekdayStringFromDate(base::TimePoint date);
  // "dd / HH:mm"
  static std::string stringFromDate(base::TimePoint date);
  // A "yyyy-MM-dd HH:mm:ss" text in the device's time zone.
  static std::optional<base::TimePoint> dateFromString(const std::string& text);
  // The value text of the value panel: the display text of the record's value; a blood
  // pressure without "/" shows "--".
  static std::string valueText(const EachModel& record);
  // The steps records of the shown record's day.
  EachModelList stepsOfTheDay() const;

  // ---- the steps and sleep panels (HomeDetailVCPanels.cpp) ----
  // The value lines of the steps panel.
  struct StepsFigures {
    std::string metric, metricUnit;      // "762" "step_m", or "3.8" "step_km"
    std::string imperial, imperialUnit;  // "2500" "step_ft", or "2.4" "step_miles"
    std::string calories, caloriesUnit;  // "41" "kcal_str"
  };
  static StepsFigures stepsFigures(const std::string& steps);
  void createSteps(const std::string& steps, double top, int tag,
                   const std::shared_ptr<ui::View>& addview);
  // The sleep totals: "sleep", "deepSleep", "lightSleep" (HH:MM) and "weakUpTime"; each is
  // kNoFigure where a followed person's record lacks it.
  static constexpr const char* kNoFigure = "--";
  std::map<std::string, std::string> getSleepData(bool own);
  // "HH:MM" of a number of minutes.
  static std::string TimeInterToString(int64_t minutes);
  // Minutes of a sleep text: "1:30" is 90, "45" is 45.
  static int64_t sleepTextMinutes(const std::string& text);
  void createSleep(const std::string& total, const std::string& deep, const std::string& light,
                   const std::string& wake, double top, int tag,
                   const std::shared_ptr<ui::View>& addview);
  // The words at even positions in blue, those at odd positions in grey.
  static ui::AttributedString illuminatedString(const std::string& text);
  // The value labels of the sleep panel, top to bottom.
  std::vector<std::shared_ptr<ui::Label>> sleepValueLabels;
  // The value lines of the steps panel: steps, metric, imperial, calories.
  std::vector<std::shared_ptr<ui::Label>> stepsValueLabels;

  // ---- image sharing (HomeDetailVCShare.cpp) ----
  // Where the WhatsApp picture is written (under the sandbox) until it is handed over.
  static constexpr const char* kWhatsAppFile = PictureShare::kWhatsAppFile;
  // How long the LINE picture stays on the pasteboard: long enough for LINE to read it.
  static constexpr double kPasteboardLifetime = PictureShare::kPasteboardLifetime;
  // The share card of the measure index (built off-screen when the view loads).
  void shareImageView(const ui::Rect& rect, const std::string& date, const std::string& title,
                      const std::string& unit, const std::string& image, int tag,
                      const std::string& titleColor);
  // Lowers the share panel (a touch on the grey cover).
  void touchesBegan();
  void ShareViewSheet(long code) override;
  void sendEmailAction();
  void mailComposeController_didFinishWithResult(sys::ShareResult result);
  void sendsSMSPicker();
  void messageComposeViewController_didFinishWithResult(sys::ShareResult result);
  // A result alert's button: the compose sheet goes.
  void alertView_clickedButtonAtIndex(long index);
  static draw::Image getImageFromView(ui::View& view);
  static draw::Image imageWithImage(const draw::Image& image, ui::Size size);

  std::shared_ptr<ui::ImageView> shareView;  // the share card, never on screen
  std::shared_ptr<ShareView> v;              // the panel, made at the first share tap
  std::shared_ptr<ui::ImageView> bgImageView;
  std::shared_ptr<sys::SocialShareSheet> slComposerSheet;
  std::shared_ptr<sys::DocumentInteractionController> documentInteractionController;
  std::shared_ptr<sys::MailComposer> mailComposer;
  std::shared_ptr<sys::MessageComposer> messageComposer;

 private:
  std::shared_ptr<HomeDetailVC> self();
  std::vector<base::Observation> observations_;
};
