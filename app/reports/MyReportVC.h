#pragma once

// The report screen: one measure at a time (heart rate, ECG, blood pressure, breath rate, mood
// and fatigue, steps, sleep) for a day, a week or a month, from the statistics the app server
// computes, with the history list of the measure's records, sharing of the page on display and
// the help page. Each measure has a page built once and filled for every reply, cached or
// fresh; replies reach the screen as notifications named after their endpoint path.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/reports/ReportScreen.h"

class MyReportVC : public ui::ViewController,
                   public ReportScreen,
                   public ui::TableViewDataSource,
                   public ui::TableViewDelegate {
 public:
  MyReportVC();
  ~MyReportVC() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- Shell ----
  void initValue();
  void NavigationController();
  void SegmentedController();
  void DissViewController();
  void first_segmentedControl_method(ui::SegmentedControl& sender);
  void third_segmentedControl_method(int tag);
  void four_segmentedControl_method();

  double NAV_Height = 64;
  double SegmentedControl_Height = 44;
  double titleUnit_Height = 25;
  ui::Rect frame_View;
  int64_t first = 0;
  double firstHeight = 0, secondHeight = 0, thirdHeight = 0, fourHeight = 0, fiveHeight = 0,
         sixHeight = 0, seventHeight = 0;

  std::shared_ptr<ui::ScrollView> ScrollView;
  std::shared_ptr<ui::SegmentedControl> first_segmentedControl;
  std::shared_ptr<ui::SegmentedControl> second_segmentedControl;
  std::shared_ptr<ui::View> third_segmentedControl;
  std::shared_ptr<ui::View> four_segmentedControl;
  std::shared_ptr<ui::View> firstView, secondView, thirdView, fourView, fiveView, sixView,
      sevenView, listView;
  // The page of a measure (nullptr outside 0..6).
  std::shared_ptr<ui::View> pageOf(int measure) const;
  std::shared_ptr<ui::Button> backButton;
  std::array<std::shared_ptr<ui::Button>, 3> actionButtons;

  // ---- Period switches ----
  void myreport_HR_SecondSegmented(ui::SegmentedControl& control);
  void myreport_ECG_SecondSegmented(ui::SegmentedControl& control);
  void myreport_BP_SecondSegmented(ui::SegmentedControl& control);
  void myreport_BR_SecondSegmented(ui::SegmentedControl& control);
  void myreport_MF_SecondSegmented(ui::SegmentedControl& control);
  void myreport_STEPS_SecondSegmented(ui::SegmentedControl& control);
  void myreport_SLEEP_SecondSegmented(ui::SegmentedControl& control);

  // ---- Pages (builders and fills) ----
  void CreateFirstView(const std::shared_ptr<ui::View>& page);
  void CreateSecondView(const std::shared_ptr<ui::View>& page);
  void CreateThirdView(const std::shared_ptr<ui::View>& page);
  void CreateFourView(const std::shared_ptr<ui::View>& page);
  void CreateFiveView(const std::shared_ptr<ui::View>& page);
  void CreateSixView(const std::shared_ptr<ui::View>& page);
  void CreateSevenView(const std::shared_ptr<ui::View>& page);
  void draw_HR_Statistical(int64_t number, const base::Value& dataSource) override;
  void draw_ECG_Statistical_dataSource(const base::Value& dataSource) override;
  void draw_BP_Statistical_dataSource(const base::Value& dataSource, int64_t number) override;
  void draw_BR_Statistical_dataSource(const base::Value& dataSource, int64_t number) override;
  void draw_HRV_Statistical_dataSource(const base::Value& dataSource, int64_t number) override;
  void draw_STEP_Statistical_dataSource(const base::Value& dataSource, int64_t number) override;
  void draw_SLEEP_Statistical_dataSource(const base::Value& dataSource, int64_t number) override;

  // Heart-rate page.
  std::shared_ptr<ui::Label> date_label_0;
  std::shared_ptr<HR_View> hr_View;
  // ECG page.
  std::shared_ptr<ui::Label> date_label_1, state_ECG_label, ECG_Hr_label, max_min_label,
      first_label, second_label, third_label, four_label;
  std::shared_ptr<ui::ImageView> first_imageView, second_imageView, third_imageView, four_imageView;
  std::shared_ptr<ECG_View> Ecg_View;
  // Blood-pressure page.
  std::shared_ptr<ui::Label> date_label_2;
  std::shared_ptr<BP_1_View> bp_1_view;
  // Breath-rate page.
  std::shared_ptr<ui::Label> date_label_3, PER_label;
  std::shared_ptr<BR_View> br_View;
  // Mood and fatigue page.
  std::shared_ptr<ui::Label> date_label_4, fatigue_label, mood_label, tired_label, general_label;
  std::shared_ptr<ui::ProgressView> fatigue_PV, mood_PV;
  std::shared_ptr<HRV_View> hrv_view;
  std::shared_ptr<ui::ImageView> image_View_1, image_View_2;
  // Steps page.
  std::shared_ptr<ui::Label> date_label_5, step_label, distance_steps1, distance_steps2,
      calories_calories;
  std::shared_ptr<STEP_View> step_View;
  std::vector<ui::Color> colorArray_1, colorArray_2, colorArray_3;
  std::vector<ui::Font> fontArray;
  std::vector<std::string> titleArray_1, titleArray_2_1, titleArray_2_2, titleArray_3_1,
      titleArray_3_2;
  // Sleep page.
  std::shared_ptr<ui::Label> date_label_6, Duration_label, Deep_sleep_label, Light_sleep_label,
      Wakeups_label, SleepTitleUnit;
  std::shared_ptr<SLEEP_View> sleep_View;

  // ---- History list ----
  std::array<std::vector<base::Value>, kMeasureCount> lists;  // list_1 .. list_7
  std::vector<base::Value> list_m_array;
  std::shared_ptr<ui::TableView> List_tableView;
  std::shared_ptr<ui::Label> ListTitleLable_1, ListTitleLable_2, ListTitleLable_3;
  std::shared_ptr<ui::ViewController> ECGVideoVC;
  base::Value ecgVedioDic;
  // The page last asked for by a pull up, per measure.
  std::array<int64_t, kMeasureCount> lastPage{};

  void CreateListView(const std::shared_ptr<ui::View>& page);
  std::vector<std::string> myreport_list_selected(int flag);
  void listHandler(int measure) override;
  static std::vector<base::Value> deleteData(const std::vector<base::Value>& rows, int measure);
  static std::vector<base::Value> sorting(std::vector<base::Value> rows, int code);
  void reloadTableView(const std::vector<base::Value>& list);
  std::optional<std::vector<base::Value>> changArray() const;
  void headerRereshing();
  void footerRereshing();
  void Rerefish_timeout();
  void ecgVedioNetworking(const base::Value& row);
  // Whether a downloaded body is a recording: comma-separated whole numbers.
  static bool isSampleText(const std::string& body);

  int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& path) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  double tableView_heightForHeaderInSection(ui::TableView&, int) override { return 0.1; }

  // ---- Sharing ----
  // The page's picture goes to the chosen target through the report sharing.
  void ShareViewSheet(int code) override;
  void sendEmailAction();
  void sendsSMSPicker();
  // The page on display (the selected measure's), whichever page a reply redrew last.
  std::shared_ptr<ui::View> shownPage() const;

  // The selected measure and period (0 when the controls are not built).
  int selectedMeasure() const override;
  int selectedPeriod() const override;

 protected:
  ui::ViewController& controller() override { return *this; }
  std::shared_ptr<ReportScreen> reportSelf() override { return self(); }
  const Rules& rules() const override { return kReportRules; }
  std::shared_ptr<ui::View> replyPage(int measure) const override { return pageOf(measure); }

 private:
  std::shared_ptr<MyReportVC> self();
  // A label of the pages: clear, in the system font of the size.
  static std::shared_ptr<ui::Label> label(const ui::Rect& r, const std::string& text, double font,
                                          const ui::Color& color, ui::TextAlign align,
                                          const std::shared_ptr<ui::View>& parent);
  void bringActionRowForward();
  // Brings the measure's page forward and hides the others.
  void showPage(int measure);
  void setContentHeightForPages();
};
