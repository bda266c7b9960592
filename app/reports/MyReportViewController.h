#pragma once

// The single-scroll report screen: the same seven measures by day, week and month as the report
// screen, drawn one at a time on a page scroll view that is built anew whenever the measure or
// the period changes; the history list of the measure replaces the page, with its own paging;
// the page on display can be shared as a picture and the measure's help page pushed. A page
// draws the cached reply of its endpoint first and asks for a fresh one; the reply's
// notification redraws it from the cache. Nothing in the app opens it.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/core/DismissViewController.h"
#include "app/reports/ReportScreen.h"

class MyReportViewController : public DismissViewController,
                               public ReportScreen,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate {
 public:
  // The history list of a measure: the reply's "interface", its rows key, the centre column's
  // title key and the sort type of its rows (121 "measuredate", 122 the sleep rows' "date", 123
  // "moodtime").
  struct ListKind {
    const char* name;
    const char* rowsKey;
    const char* columnKey;
    int sortType;
    bool statusTest;
    bool nameTest;
  };
  static const ListKind& listKind(int measure);
  // Rows newest first by the key of the sort type; type 122 reads the day of "date" only.
  static std::vector<base::Value> sorting(std::vector<base::Value> rows, int type);

  MyReportViewController();
  ~MyReportViewController() override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- Shell ----
  void create_Segmented_UI();
  void create_third_segmented_control();
  void create_four_segmented_control();
  void create_scrollView();
  // A tab (or the trend button, with no sender): rebuilds the page of the selected measure and
  // period.
  void first_segmentedControl_method(ui::SegmentedControl* sender);
  void third_segmentedControl_method(int tag);
  void four_segmentedControl_method(int tag);
  void list(int measure);
  void create_List_Array(const std::vector<std::string>& titles, int measure);
  void headerRereshing();
  void footerRereshing();
  void Rerefish_timeout();

  int selectedMeasure() const override;
  int selectedPeriod() const override;

  std::shared_ptr<ui::SegmentedControl> first_segmentedControl, second_segmentedControl;
  std::shared_ptr<ui::View> blackView;
  std::vector<std::shared_ptr<ui::Button>> third_segmentedControl;  // the action row
  std::shared_ptr<ui::Button> four_segmentedControl;                // the trend button
  std::shared_ptr<ui::ScrollView> scrollView;  // the page, or the list while it shows

  // The handler of a list reply.
  void listHandler(int measure) override;

  // ---- Pages ----
  void draw_HR(int64_t number);
  void draw_ECG();
  void draw_BP();
  void draw_BR();
  void draw_HRV();
  void draw_STEP();
  void draw_SLEEP();
  void draw_HR_Statistical(int64_t number, const base::Value& dataSource) override;
  void draw_ECG_Statistical_dataSource(const base::Value& dataSource) override;
  void draw_BP_Statistical_dataSource(const base::Value& dataSource, int64_t number) override;
  void draw_BR_Statistical_dataSource(const base::Value& dataSource, int64_t number) override;
  void draw_HRV_Statistical_dataSource(const base::Value& dataSource, int64_t number) override;
  void draw_STEP_Statistical_dataSource(const base::Value& dataSource, int64_t number) override;
  void draw_SLEEP_Statistical_dataSource(const base::Value& dataSource, int64_t number) override;

  // The figures of the steps page from a step total: metres text, distance lines and calories.
  struct StepFigures {
    std::string distance1, unit1, distance2, unit2, calories, calorieUnit;
  };
  static StepFigures stepFigures(const std::string& stepsText);

  std::shared_ptr<ui::Label> date_label;
  std::shared_ptr<HR_View> hr_View;
  std::shared_ptr<ui::Label> state_ECG_label, ECG_Hr_label, max_min_label, first_label,
      second_label, third_label, four_label;
  std::shared_ptr<ui::ImageView> first_imageView, second_imageView, third_imageView, four_imageView;
  std::shared_ptr<ECG_View> Ecg_View;
  std::shared_ptr<BP_1_View> bp_1_view;
  std::shared_ptr<ui::Label> PER_label;
  std::shared_ptr<BR_View> br_View;
  std::shared_ptr<ui::Label> fatigue_label, mood_label, tired_label, general_label;
  std::shared_ptr<ui::ProgressView> fatigue_PV, mood_PV;
  std::shared_ptr<ui::ImageView> image_View_1, image_View_2;
  std::shared_ptr<HRV_View> hrv_view;
  std::shared_ptr<ui::Label> distance_label1, distance_label2, step_label, distance_steps1,
      distance_steps2, calories_calories, calories_unit;
  std::shared_ptr<STEP_View> step_View;
  std::shared_ptr<ui::Label> Duration_label, Deep_sleep_label, Light_sleep_label, Wakeups_label;
  std::shared_ptr<SLEEP_View> sleep_View;
  std::shared_ptr<ui::Label> chartCaption;

  // ---- History list ----
  std::vector<base::Value> list_m_array;
  std::shared_ptr<ui::TableView> List_tableView;
  std::vector<std::shared_ptr<ui::Label>> listTitles;
  // The list page last asked for, so a pull up always asks for the next one.
  int64_t lastPage = 0;
  std::shared_ptr<ui::ViewController> ECGVideoVC;
  base::Value ecgVedioDic;
  void ecgVedioNetworking(size_t index);

  int tableView_numberOfRowsInSection(ui::TableView& table, int section) override;
  std::shared_ptr<ui::TableViewCell> tableView_cellForRowAtIndexPath(
      ui::TableView& table, const ui::IndexPath& path) override;
  void tableView_didSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) override;
  double tableView_heightForHeaderInSection(ui::TableView&, int) override { return 0.1; }

  // ---- Sharing ----
  void ShareViewSheet(int code) override;

 protected:
  ui::ViewController& controller() override { return *this; }
  std::shared_ptr<ReportScreen> reportSelf() override { return self(); }
  const Rules& rules() const override { return kSingleScrollRules; }
  // Every reply draws on the page scroll view, which the history list replaces.
  std::shared_ptr<ui::View> replyPage(int) const override { return scrollView; }

 private:
  std::shared_ptr<MyReportViewController> self();
  // Removes the page or list scroll view and the charts and table it holds.
  void removeScrollView();
  void removeCharts();
  std::shared_ptr<ui::Label> addLabel(const std::string& text, const ui::Color& color,
                                      ui::TextAlign align, double font, const ui::Rect& rect,
                                      const std::shared_ptr<ui::View>& parent);
  std::shared_ptr<ui::View> addCard(const ui::Rect& rect, double border, bool white);
  void setCaption(const ui::Rect& rect, const std::string& key, double font);
};
