// The pages of blood pressure, breath rate, mood and fatigue, steps and sleep: their fixed
// texts, and the fills that write a reply's figures into them, recreate their chart and keep the
// share picture. The blood-pressure and breath-rate builders end with their period switch, so
// opening the screen asks for those day reports too.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/HRV_View.h"
#include "app/charts/LocationView.h"
#include "app/charts/SLEEP_View.h"
#include "app/charts/STEP_View.h"
#include "app/core/QDBaseView.h"
#include "app/reports/MyReportVC.h"
#include "app/reports/ReportPanelText.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/text/Localization.h"
#include "platform/ui/Slider.h"

namespace {

// Sets the picture of a mood or fatigue level; every level picture is named here.
void setLevelIcon(ui::ImageView& view, const char* icon) {
  // A name outside this table leaves the picture already in view, because the loop sets an image
  // only on a match. A level that brings a new picture therefore needs its name added here. The
  // comparison goes by text, not by pointer, and needs a non-null icon, since its length is read.
  static const char* const kLevelIcons[] = {"wuxiao", "qingxin", "tired",     "verytired",
                                            "clam",   "happy",   "Depression"};
  for (size_t i = 0; i < std::size(kLevelIcons); ++i)
    if (std::string_view(kLevelIcons[i]) == icon) view.setImage(ui::imageNamed(kLevelIcons[i]));
}

// Used well beyond the date lines: it also colours the blood-pressure captions, the breath-rate
// caption and the dividing lines of the steps page, so a change here shows on all of those.
const ui::Color kDateGrey = ui::Color::fromHex("c5c7c8");
const ui::Color kDarkGrey = ui::Color::fromHex("575759");
const ui::Color kGrey = ui::Color::fromHex("7b7c7f");
const ui::Color kSystemGrey = ui::Color::rgb(128, 128, 128);

// Every fixed text goes through this lookup. The strings passed in are keys, so a unit or level
// key coming from ReportPanelText has to go through it as well before it is shown.
std::string L(const std::string& key) {
  return text::localized(key);
}

}  // namespace

// ---- blood pressure ----

void MyReportVC::CreateThirdView(const std::shared_ptr<ui::View>& page) {
  // The text column and locaView share the band from 40 to 190: four rows of 37.5 make the 150 of
  // its height. On a screen 375 wide the column runs from 10 to 155, and locaView starts at 375 -
  // 220 = 155, so widening either one makes them overlap.
  const double W = ui::Screen::width();
  const auto center = ui::TextAlign::Center;
  date_label_2 = label({0, 0, W, 40}, ReportPanelText::nowText(), 13, kDateGrey, center, page);
  label({10, 40, W - 230, 37.5}, L("Systolic_Bp"), 15, kDateGrey, center, page);
  SBP_label = label({10, 77.5, W - 230, 37.5}, "--", 20, kDarkGrey, center, page);
  label({10, 115, W - 230, 37.5}, L("Diastolic_Bp"), 15, kDateGrey, center, page);
  DBP_label = label({10, 152.5, W - 230, 37.5}, "--", 20, kDarkGrey, center, page);
  label({0, 190, W, 40}, L("Blood_Pressure"), 20, kGrey, center, page);
  // A second build of the page must take the old view off first; replacing the pointer alone would
  // not remove it from its parent.
  if (locaView) locaView->removeFromSuperview();
  locaView = std::make_shared<LocationView>(ui::Rect{W - 220, 40, 200, 150});
  locaView->setBackgroundColor(ui::Color::clear());
  page->addSubview(locaView);
  auto unit = label({10, 230, W - 20, 21}, L("myReport_titleUnit_BP"), 13, kSystemGrey,
                    ui::TextAlign::Left, page);
  // The chart starts where the fixed texts end, here 230 + 21 = 251.
  // draw_BP_Statistical_dataSource takes both the chart's top and its height from this value, so a
  // row added above must move the unit label down too.
  thirdHeight = unit->bottom();
  // Comes last because drawing a report needs date_label_2, the two figure labels, locaView and
  // thirdHeight, all set above. second_segmentedControl must exist before this page is built,
  // since it is dereferenced here.
  myreport_BP_SecondSegmented(*second_segmentedControl);
  shareSource = thirdView;
}

void MyReportVC::draw_BP_Statistical_dataSource(const base::Value& dataSource, int64_t number) {
  const double W = ui::Screen::width();
  // Each report gets a new chart, so nothing drawn for the previous period can remain in it. The
  // old one has to leave the page first, or both would lie on top of each other.
  if (bp_1_view) bp_1_view->removeFromSuperview();
  bp_1_view =
      std::make_shared<BP_1_View>(ui::Rect{0, thirdHeight, W, frame_View.height - thirdHeight});
  bp_1_view->setBackgroundColor(ui::Color::white());
  // The number belongs to the period of the report and is given to the fresh chart before its
  // data, as in the other draw methods here.
  bp_1_view->setNumber(number);
  thirdView->addSubview(bp_1_view);
  if (dataSource.is_object()) {
    // The reading is shown only when it is a pair; otherwise the labels and the plot stay.
    fillBloodPressure(dataSource, *date_label_2, *bp_1_view);
  } else {
    // A reply that is not an object carries no reading: locaView goes back to 0 for both
    // pressures, and the new chart is left without data.
    locaView->setDBP(0);
    locaView->setSBP(0);
  }
  shareSource = thirdView;
}

// ---- breath rate ----

void MyReportVC::CreateFourView(const std::shared_ptr<ui::View>& page) {
  const double W = ui::Screen::width();
  const auto center = ui::TextAlign::Center;
  date_label_3 = label({0, 0, W, 40}, ReportPanelText::nowText(), 13, kDateGrey, center, page);
  // No rate until a report with readings gives one.
  PER_label = label({0, 40, W, 60}, "--", 60, ui::Color::fromHex("e3116f"), center, page);
  label({0, 100, W, 40}, L("Per_minute"), 20, kDarkGrey, center, page);
  label({0, 140, W, 40}, L("RESPIRATORY_RATE"), 17, kDateGrey, center, page);
  auto unit = label({10, 180, W - 10, 21}, L("myReport_titleUnit_BR"), 11, kSystemGrey,
                    ui::TextAlign::Left, page);
  // The top of the breath-rate chart: 180 + 21 = 201. It must be set before the period switch
  // below, because draw_BR_Statistical_dataSource sizes the chart from it.
  fourHeight = unit->bottom();
  myreport_BR_SecondSegmented(*second_segmentedControl);
  shareSource = fourView;
}

void MyReportVC::draw_BR_Statistical_dataSource(const base::Value& dataSource, int64_t number) {
  const double W = ui::Screen::width();
  if (br_View) br_View->removeFromSuperview();
  // The chart takes what is left of frame_View under the fixed texts. With fourHeight at 201 and a
  // frame 500 high it would be 299 high, so the frame has to be taller than the texts.
  br_View = std::make_shared<BR_View>(ui::Rect{0, fourHeight, W, frame_View.height - fourHeight});
  br_View->setBackgroundColor(ui::Color::white());
  br_View->setNumber(number);
  fourView->addSubview(br_View);
  // The reply is handed on without a type test, unlike the blood-pressure one, so fillBreathRate
  // has to cope with a reply of any shape, including one that is not an object.
  fillBreathRate(dataSource, *date_label_3, *PER_label, *br_View);
  shareSource = fourView;
}

// ---- mood and fatigue ----

void MyReportVC::CreateFiveView(const std::shared_ptr<ui::View>& page) {
  const double W = ui::Screen::width();
  const auto center = ui::TextAlign::Center, right = ui::TextAlign::Right,
             left = ui::TextAlign::Left;
  auto qd = QDBaseView::sharedInstance();
  date_label_4 = label({0, 0, W, 40}, ReportPanelText::nowText(), 13, kDateGrey, center, page);
  // Builds one bar of the fatigue or mood row. It runs from 60 to W - 40, exactly where the figure
  // label of its row begins. The y passed in is the middle of the 21-high text row: 40 + 10.5 =
  // 50.5 and 81 + 10.5 = 91.5.
  auto bar = [&](double y, const ui::Color& tint) {
    auto pv = std::make_shared<ui::ProgressView>(ui::Rect{60, y, W - 100, 21});
    pv->progressTintColor = tint;
    pv->trackTintColor = ui::Color::fromHex("f6f6f6");
    pv->setProgress(0);
    page->addSubview(pv);
    return pv;
  };
  // The captions and figures beside the bars shrink to fit their narrow frames.
  auto shrinks = [](const std::shared_ptr<ui::Label>& l) {
    l->setAdjustsFontSizeToFitWidth(true);
    // At 0.7 the 15-point text may go down to 10.5 points. The label is returned so the call can
    // wrap label() and its result still be stored in a field.
    l->setMinimumScaleFactor(0.7);
    return l;
  };
  shrinks(label({10, 40, 50, 21}, L("FATIGUE"), 15, kGrey, right, page));
  fatigue_PV = bar(50.5, ui::Color::fromHex("0a71b4"));
  fatigue_label = shrinks(label({W - 40, 40, 30, 21}, "--", 15, kGrey, left, page));
  shrinks(label({10, 81, 50, 21}, L("MOOD"), 15, kGrey, right, page));
  mood_PV = bar(91.5, ui::Color::fromHex("1de2a8"));
  mood_label = shrinks(label({W - 40, 81, 30, 21}, "--", 15, kGrey, left, page));
  // The image views are made here and only set up by createImageView. They are kept in fields
  // because draw_HRV_Statistical_dataSource later changes their pictures through setLevelIcon.
  image_View_1 = std::make_shared<ui::ImageView>();
  qd->createImageView(image_View_1, {W / 4, 122, 21, 21}, ui::Color::clear(), "wuxiao",
                      ui::ContentMode::ScaleAspectFit, page);
  // Icon and text of a level share a quarter of the width: at 375 the icon starts at 93.75 and the
  // text runs from 114.75 to 187.5. The mood pair repeats this from three quarters of the width
  // and ends at the screen's edge.
  tired_label = label({W / 4 + 21, 122, W / 4 - 21, 21}, L("tired_label"), 13,
                      ui::Color::fromHex("0a71b4"), left, page);
  image_View_2 = std::make_shared<ui::ImageView>();
  qd->createImageView(image_View_2, {3 * W / 4, 122, 21, 21}, ui::Color::clear(), "",
                      ui::ContentMode::ScaleAspectFit, page);
  general_label = label({3 * W / 4 + 21, 122, W / 4 - 21, 21}, L("tired_label"), 13,
                        ui::Color::fromHex("1de2a8"), left, page);
  // Adds a gap of 20 under the level texts, so the chart starts at 122 + 21 + 20 = 163.
  fiveHeight = general_label->bottom() + 20;
  shareSource = fiveView;
}

void MyReportVC::draw_HRV_Statistical_dataSource(const base::Value& dataSource, int64_t number) {
  const double W = ui::Screen::width();
  if (hrv_view) hrv_view->removeFromSuperview();
  hrv_view = std::make_shared<HRV_View>(ui::Rect{0, fiveHeight, W, frame_View.height - fiveHeight});
  hrv_view->setBackgroundColor(ui::Color::white());
  hrv_view->setNumber(number);
  fiveView->addSubview(hrv_view);
  // Without an object none of the labels, bars or icons is touched, and the new chart gets no
  // rows.
  if (dataSource.is_object()) {
    const base::Value rows = ReportPanelText::member(dataSource, "newfatigue");
    std::string date;
    bool first = true;
    if (rows.is_array()) {
      for (const auto& row : rows) {
        // The page's date is that of the first row, whatever its type. With no rows, or when
        // "newfatigue" is not an array, date stays empty and the date label is cleared below.
        if (first) date = ReportPanelText::verbatim(ReportPanelText::member(row, "measuredate"));
        first = false;
        const std::string type =
            ReportPanelText::verbatim(ReportPanelText::member(row, "measuretype"));
        const std::string word =
            ReportPanelText::verbatim(ReportPanelText::member(row, "measureData"));
        // The type decides which half of the page a row fills; rows of other types are skipped. If
        // a type occurs twice, the later row wins, as each row overwrites the bar, text, figure
        // and icon of the one before.
        if (type == "Fatigue") {
          const auto level = ReportPanelText::fatigueLevel(word);
          fatigue_PV->setProgress(level.progress);
          tired_label->setText(L(level.key));
          fatigue_label->setText(level.number);
          setLevelIcon(*image_View_1, level.icon);
        } else if (type == "Mood") {
          const auto level = ReportPanelText::moodLevel(word);
          mood_PV->setProgress(level.progress);
          general_label->setText(L(level.key));
          mood_label->setText(level.number);
          setLevelIcon(*image_View_2, level.icon);
        }
      }
    }
    date_label_4->setText(date);
    // The chart draws from two lists of its own, "fatigue" and "mood", while the bars and texts
    // above come from "newfatigue". One can be present without the other.
    hrv_view->setFatigue_arr(ReportPanelText::member(dataSource, "fatigue"));
    hrv_view->setMood_arr(ReportPanelText::member(dataSource, "mood"));
  }
  shareSource = fiveView;
}

// ---- steps ----

void MyReportVC::CreateSixView(const std::shared_ptr<ui::View>& page) {
  const double W = ui::Screen::width();
  auto qd = QDBaseView::sharedInstance();
  date_label_5 =
      label({0, 0, W, 40}, ReportPanelText::nowText(), 13, kDateGrey, ui::TextAlign::Center, page);
  const char* icons[] = {"icon_step", "icon_range", "icon_kll"};
  const char* captions[] = {"Steps_in_total", "Distance_str", "Calories_burned"};
  // Rows of 50 from 40 down: tops at 40, 90 and 140, each closed by a line at its bottom. The last
  // line is at 190, where the unit label begins. The icons and captions are paired by index, so
  // their order must match.
  for (int i = 0; i < 3; ++i) {
    const double y = 40 + 50 * i;
    qd->createImageViewRect({20, y, 50, 50}, ui::Color::clear(), icons[i],
                            ui::ContentMode::ScaleAspectFit, page);
    label({80, y, W - 190, 50}, L(captions[i]), 17, kGrey, ui::TextAlign::Left, page);
    qd->createLineView({0, y + 50, W, 0.6}, kDateGrey, page);
  }
  // Colours, fonts and texts run in parallel: entry 0 is the figure, 1 the space, 2 the unit. Only
  // the figure gets the row's colour. All these lists must keep three entries, and the draw method
  // uses the same colours and fonts again.
  colorArray_1 = {ui::Color::fromHex("37a962"), kGrey, kGrey};
  colorArray_2 = {ui::Color::fromHex("893a5f"), kGrey, kGrey};
  colorArray_3 = {ui::Color::fromHex("ff833c"), kGrey, kGrey};
  fontArray = {ui::Font::system(15), ui::Font::system(15), ui::Font::system(15)};
  titleArray_1 = {"--", " ", L("step_str")};
  titleArray_2_1 = {"--", " ", L("step_m")};
  titleArray_2_2 = {"--", " ", L("step_ft")};
  titleArray_3_1 = {"--", " ", L("kcal_str")};
  titleArray_3_2 = {"--", " ", L("kcal_str")};
  auto line = [&](const ui::Rect& r, const std::vector<ui::Color>& colors,
                  const std::vector<std::string>& parts) {
    auto l = std::make_shared<ui::Label>();
    qd->createMutableLabel(l, r, colors, parts, fontArray, ui::TextAlign::Center,
                           ui::Color::clear(), page);
    return l;
  };
  // The figures' column is 125 points wide, its right edge 10 from the screen's: a month's
  // steps ("140677 steps") stay on one line with their unit, clear of the captions' text.
  const double x = W - 135, w = 125;
  step_label = line({x, 40, w, 50}, colorArray_1, titleArray_1);
  // The distance row holds two lines of 25 each, from 90 to 115 and from 115 to 140, one for each
  // of the two units.
  distance_steps1 = line({x, 90, w, 25}, colorArray_2, titleArray_2_1);
  distance_steps2 = line({x, 115, w, 25}, colorArray_2, titleArray_2_2);
  calories_calories = line({x, 140, w, 50}, colorArray_3, titleArray_3_1);
  auto unit = label({10, 190, W - 20, 25}, "(" + L("seg_step") + ")", 11, kSystemGrey,
                    ui::TextAlign::Left, page);
  // The chart's top: 190 + 25 = 215.
  sixHeight = unit->bottom();
  shareSource = sixView;
}

void MyReportVC::draw_STEP_Statistical_dataSource(const base::Value& dataSource, int64_t number) {
  const double W = ui::Screen::width();
  auto qd = QDBaseView::sharedInstance();
  if (step_View) step_View->removeFromSuperview();
  step_View = std::make_shared<STEP_View>(ui::Rect{0, sixHeight, W, frame_View.height - sixHeight});
  step_View->setBackgroundColor(ui::Color::fromHex("ececed"));
  step_View->setNumber(number);
  sixView->addSubview(step_View);
  // Starts with the defaults, which stay when the status test fails or the period has no rows. All
  // four labels are rewritten from it below in every case, so no figure of an earlier period
  // survives, though the date label changes only on a good status.
  ReportPanelText::StepLines lines;
  if (ReportPanelText::statusOne(dataSource)) {
    date_label_5->setText(ReportPanelText::shown(dataSource, "measuredate"));
    // A period without step records has no total: "--", not the reply's 0.
    if (ReportPanelText::hasRows(dataSource))
      lines = ReportPanelText::stepLines(ReportPanelText::shown(dataSource, "stepsInTotal"));
    step_View->setDataSource(ReportPanelText::member(dataSource, "info"));
  } else {
    step_View->setDataSource(nullptr);
  }
  titleArray_1 = {lines.steps, " ", L("step_str")};
  // The units are keys chosen together with the figures, so they replace the units set when the
  // page was built and have to be localized here.
  titleArray_2_1 = {lines.distance1, " ", L(lines.unit1)};
  titleArray_2_2 = {lines.distance2, " ", L(lines.unit2)};
  titleArray_3_1 = {lines.calories, " ", L(lines.calorieUnit)};
  // This form of the call takes no frame and no parent: it rewrites the text of a label that is
  // already on the page. CreateSixView must have run before, as it makes the labels and fills the
  // colours and fonts.
  qd->createMutableLabel(step_label, colorArray_1, titleArray_1, fontArray, ui::TextAlign::Center,
                         ui::Color::clear());
  qd->createMutableLabel(distance_steps1, colorArray_2, titleArray_2_1, fontArray,
                         ui::TextAlign::Center, ui::Color::clear());
  qd->createMutableLabel(distance_steps2, colorArray_2, titleArray_2_2, fontArray,
                         ui::TextAlign::Center, ui::Color::clear());
  qd->createMutableLabel(calories_calories, colorArray_3, titleArray_3_1, fontArray,
                         ui::TextAlign::Center, ui::Color::clear());
  shareSource = sixView;
}

// ---- sleep ----

void MyReportVC::CreateSevenView(const std::shared_ptr<ui::View>& page) {
  const double W = ui::Screen::width();
  // Captions and values get equal columns: at 375 wide each is 157.5, the captions from 50 to
  // 207.5 and the values from there to 365, which leaves 10 at the right edge.
  const double V = (W - 60) / 2;
  auto qd = QDBaseView::sharedInstance();
  date_label_6 =
      label({0, 0, W, 44}, ReportPanelText::nowText(), 13, kDateGrey, ui::TextAlign::Center, page);
  const char* icons[] = {"zuvo-main-sleep", "deepSleep", "lightSleep", "wakeupSleep"};
  const char* captions[] = {"Duration_str", "Deep_sleep", "Light_sleep", "Wake_ups"};
  // The addresses of the label fields let the loop store each new label in its own field. The
  // order must match the icons and captions, or a figure would end up beside the wrong caption.
  std::shared_ptr<ui::Label>* values[] = {&Duration_label, &Deep_sleep_label, &Light_sleep_label,
                                          &Wakeups_label};
  for (int i = 0; i < 4; ++i) {
    const double y = 44 + 40 * i;
    qd->createImageViewRect({10, y, 30, 30}, ui::Color::clear(), icons[i],
                            ui::ContentMode::ScaleAspectFit, page);
    label({50, y, V, 30}, L(captions[i]), 11, kGrey, ui::TextAlign::Left, page);
    *values[i] = label({V + 50, y, V, 30}, "", 13, kGrey, ui::TextAlign::Right, page);
    (*values[i])
        ->setAttributedText(illuminatedString(L(i == 3 ? "Wakeups_label_str" : "sleep_time_str")));
  }
  // Kept in a field because the draw method has to raise it above each new chart. Its top follows
  // from the rows: the last one starts at 44 + 3 * 40 = 164 and is 30 high, which gives 194.
  SleepTitleUnit = label({10, 194, W - 20, 25}, "(" + L("seg_unitLabel") + ")", 11, kSystemGrey,
                         ui::TextAlign::Left, page);
  seventHeight = SleepTitleUnit->bottom();
  shareSource = sevenView;
}

void MyReportVC::draw_SLEEP_Statistical_dataSource(const base::Value& dataSource, int64_t number) {
  const double W = ui::Screen::width();
  if (sleep_View) sleep_View->removeFromSuperview();
  sleep_View =
      std::make_shared<SLEEP_View>(ui::Rect{0, seventHeight, W, frame_View.height - seventHeight});
  sleep_View->setBackgroundColor(ui::Color::fromHex("ececed"));
  sleep_View->setNumber(number);
  sevenView->addSubview(sleep_View);
  // The chart was just added and so lies above everything else on the page; raising the unit label
  // keeps it visible where the two meet.
  sevenView->bringSubviewToFront(SleepTitleUnit.get());

  const std::string hour = L("time_hour"), minute = L("time_min"), times = L("sleep_times");
  // The texts for no data are the starting point and are replaced only by a usable reply, so the
  // labels below always get a value and never keep the last period's.
  ReportPanelText::SleepLines lines = ReportPanelText::sleepNoData(hour, minute, times);
  const base::Value data = ReportPanelText::member(dataSource, "data");
  // The emptiness test has to come before front(), which needs at least one element. A reply that
  // fails any of the three tests leaves the date label as it was and the new chart without data.
  if (ReportPanelText::statusOne(dataSource) && data.is_array() && !data.empty()) {
    // A reference into data, so data must stay alive while summary is in use. Only this first
    // entry feeds the labels and the date; the chart gets the whole reply.
    const base::Value& summary = data.front();
    sleep_View->setDataSource(dataSource);
    date_label_6->setText(
        ReportPanelText::verbatim(ReportPanelText::member(summary, "stopSleepTime")));
    lines = ReportPanelText::sleepLines(summary, hour, minute, times);
  }
  Duration_label->setAttributedText(illuminatedString(lines.duration));
  Deep_sleep_label->setAttributedText(illuminatedString(lines.deep));
  Light_sleep_label->setAttributedText(illuminatedString(lines.light));
  Wakeups_label->setAttributedText(illuminatedString(lines.wakeups));
  shareSource = sevenView;
}
