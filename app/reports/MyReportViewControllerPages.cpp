// The seven pages of the single-scroll report screen: each builder lays a summary card at the
// top of a new page scroll view and draws the selected period; each statistics method fills the
// card from a reply, puts a new chart under it and takes the share picture. A reply that is
// missing, failed or without figures leaves the card in its neutral state.
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string_view>

#include "app/charts/BP_1_View.h"
#include "app/charts/BR_View.h"
#include "app/charts/ECG_View.h"
#include "app/charts/HRV_View.h"
#include "app/charts/HR_View.h"
#include "app/charts/LocationView.h"
#include "app/charts/SLEEP_View.h"
#include "app/charts/STEP_View.h"
#include "app/core/HeartRateBands.h"
#include "app/core/QDBaseView.h"
#include "app/reports/MyReportVC.h"
#include "app/reports/MyReportViewController.h"
#include "app/reports/ReportPanelText.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/text/Localization.h"

namespace {

const ui::Color kDark = ui::Color::rgb(87, 87, 89);
const ui::Color kMidGrey = ui::Color::rgb(123, 124, 127);
const ui::Color kLightGrey = ui::Color::rgb(197, 199, 200);
const ui::Color kText = ui::Color::rgb(111, 112, 114);
const ui::Color kRed = ui::Color::rgb(226, 0, 25);
const ui::Color kBlue = ui::Color::rgb(10, 113, 180);
const ui::Color kGreen = ui::Color::rgb(29, 226, 168);
const ui::Color kChartGround = ui::Color::rgb(236, 236, 237);
const ui::Color kSystemGrey = ui::Color::rgb(128, 128, 128);
const char* const kNeutral = "--";

std::string L(const std::string& key) {
  return text::localized(key);
}

// The page is laid out for a width of 375 points: a screen of 414 points gives 1.104, so 19 * u
// becomes about 21. Line heights such as 21 are not multiplied, so the gaps follow the screen
// while lines of text keep their height.
double unit() {
  return ui::Screen::width() / 375;
}

// Sets the picture of a mood or fatigue level; every level picture is named here.
void setLevelIcon(ui::ImageView& view, const char* icon) {
  // Names are compared as text through std::string_view; comparing the pointers would only compare
  // addresses. A name outside this table matches nothing and the view keeps the picture it has, so
  // a new level needs its picture added here too. The icon argument must not be null.
  static const char* const kLevelIcons[] = {"wuxiao", "qingxin", "tired",     "verytired",
                                            "clam",   "happy",   "Depression"};
  for (size_t i = 0; i < std::size(kLevelIcons); ++i)
    if (std::string_view(kLevelIcons[i]) == icon) view.setImage(ui::imageNamed(kLevelIcons[i]));
}

}  // namespace

// ---- Factories ----

std::shared_ptr<ui::Label> MyReportViewController::addLabel(
    const std::string& text, const ui::Color& color, ui::TextAlign align, double font,
    const ui::Rect& rect, const std::shared_ptr<ui::View>& parent) {
  // The rect is in the parent's coordinates, and a null parent gives a label that is on no view
  // yet. Callers keep the returned pointer where the text is to change later; fixed headings are
  // left to their parent.
  auto l = std::make_shared<ui::Label>(rect);
  l->setText(text);
  l->setTextColor(color);
  l->setTextAlignment(align);
  l->setFont(ui::Font::system(font));
  if (parent) parent->addSubview(l);
  return l;
}

// Puts the card straight on the page, so scrollView must exist: each builder calls
// create_scrollView() first. A border of 0 sets no line at all. The bordered cards start at minus
// their border's width, -0.5 or -0.6, so the strip of their top line lies just above the page's
// zero.
std::shared_ptr<ui::View> MyReportViewController::addCard(const ui::Rect& rect, double border,
                                                          bool white) {
  auto card = std::make_shared<ui::View>(rect);
  card->setBackgroundColor(white ? ui::Color::white() : ui::Color::clear());
  if (border > 0) {
    card->setBorderWidth(border);
    card->setBorderColor(kDark);
  }
  scrollView->addSubview(card);
  return card;
}

// The chart's caption: one label on the page, rewritten by every redraw.
void MyReportViewController::setCaption(const ui::Rect& rect, const std::string& key, double font) {
  // The label is put on a parent only here, when chartCaption is empty. It therefore has to be
  // empty again whenever a new page scroll view begins, or the caption would stay with the old
  // page.
  if (!chartCaption) {
    chartCaption = addLabel("", kSystemGrey, ui::TextAlign::Left, font, rect, scrollView);
  }
  chartCaption->setFrame(rect);
  chartCaption->setFont(ui::Font::system(font));
  chartCaption->setText(L(key));
  // The statistics methods add their new chart before they set the caption, and several charts
  // reach under it: the breathing chart and its caption share the same top, 190 * u - 1. Without
  // this step a caption kept from an earlier draw would lie beneath the newer chart.
  scrollView->bringSubviewToFront(chartCaption.get());
}

// ---- Heart rate ----

void MyReportViewController::draw_HR(int64_t) {
  // The builders share one order: new scroll view, then the card with its labels, then
  // drawPeriod(), then the share source. The labels kept in members are the ones the matching
  // statistics method writes to later, and it does so without testing them for null.
  create_scrollView();
  const double W = ui::Screen::width(), u = unit();
  const auto center = ui::TextAlign::Center, right = ui::TextAlign::Right,
             left = ui::TextAlign::Left;
  auto card = addCard({0, 0, W, 211 * u}, 0, true);
  date_label =
      addLabel(ReportPanelText::nowText(), kLightGrey, center, 13, {0, 19 * u, W, 21}, card);
  addLabel(L("set_heart"), kText, center, 20, {0, 56 * u, W / 2, 21}, card)
      ->setAdjustsFontSizeToFitWidth(true);
  addLabel(L("set_MAXIMUM"), kText, right, 14, {W / 2 - 10, 56 * u, W / 4, 21}, card);
  // Heading, figure and unit stand edge to edge on one line. At a width of 375 the heading ends at
  // 271.25, the figure takes 271.25 to 318.125 and the unit starts at 318.125; the lowest rate
  // repeats the same columns one line below.
  maxlabel = addLabel("00", kRed, center, 14, {3 * W / 4 - 10, 56 * u, W / 8, 21}, card);
  addLabel(L("Myreport_Hr_info_bpm"), kText, left, 14, {7 * W / 8 - 10, 56 * u, W / 8 + 20, 21},
           card);
  bpmlabel = addLabel(L("bpmlabel"), kRed, center, 20, {0, 71 * u + 21, W / 2, 21}, card);
  addLabel(L("set_MINMUN"), kText, right, 14, {W / 2 - 10, 71 * u + 21, W / 4, 21}, card);
  minlabel = addLabel("00", kRed, center, 14, {3 * W / 4 - 10, 71 * u + 21, W / 8, 21}, card);
  addLabel(L("Myreport_Hr_info_bpm"), kText, left, 14,
           {7 * W / 8 - 10, 71 * u + 21, W / 8 + 20, 21}, card);
  const char* kScaleImages[] = {"icon_color_scale1.png", "icon_color_scale2.png",
                                "icon_color_scale3.png", "icon_color_scale4.png",
                                "icon_color_scale5.png", "icon_color_scale6.png"};
  // Six cells share the width left by a margin of 10 on each side, and each is drawn 1 point
  // narrower to leave a gap. At 375 points b is about 59.17, so cell 1 starts at 69.17. The first
  // limit's label starts at 45.73 and is 46.875 wide, which centres it on that same 69.17. Cell,
  // title and picture go by one index, so the order of the pictures must follow kBands.
  const double b = (W - 20) / 6;
  for (int i = 0; i < 6; ++i) {
    auto button = std::make_shared<ui::Button>(ui::Rect{i * b + 10, 71 * u + 52, b - 1, 21});
    button->setTitle(L(HeartRateBands::kBands[static_cast<size_t>(i)].key));
    button->titleLabel()->setFont(ui::Font::system(9));
    button->setBackgroundImage(ui::imageNamed(kScaleImages[i]));
    button->setSelected(false);
    card->addSubview(button);
  }
  // The limits between the bands, each under the edge of two cells.
  for (int k = 1; k <= 5; ++k)
    addLabel(HeartRateBands::limitText(static_cast<size_t>(k - 1)), kText, center, 12,
             {k * b + 10 - W / 16, 71 * u + 73, W / 8, 21}, card);
  addLabel(L("set_HEART_RATE"), kText, center, 17, {0, 71 * u + 103, W, 21}, card);
  // This must come after the card is complete: draw_HR_Statistical dereferences date_label, which
  // would be empty or belong to an earlier page if the period were drawn first.
  drawPeriod(HR);
  shareSource = scrollView;
}

// Can run again and again on one page: it replaces the chart and rewrites the caption, while the
// card stays. draw_HR must have run before, since date_label and scrollView are used as they are.
void MyReportViewController::draw_HR_Statistical(int64_t number, const base::Value& dataSource) {
  const double W = ui::Screen::width(), u = unit();
  if (hr_View) hr_View->removeFromSuperview();
  // The member stays empty while fillHeartRate runs, so the card is filled with no chart in place.
  // Blood pressure and breathing go the other way round: their new chart is made first and handed
  // to the fill method.
  hr_View.reset();
  // Figures only from a successful reply with rows; a successful one without rows shows
  // no figures, anything else the zero defaults.
  const bool rows = fillHeartRate(dataSource, *date_label);
  hr_View = std::make_shared<HR_View>(ui::Rect{0, 211 * u + 10, W, 200});
  hr_View->setBackgroundColor(ui::Color::white());
  hr_View->setNumber(number);
  // The chart goes on the page either way; without rows it is simply given no data.
  if (rows) hr_View->setDataSource(dataSource);
  scrollView->addSubview(hr_View);
  // 15 points under where it would run into the heading "HEART RATE" on its line.
  setCaption({10, 211 * u - 20, 180, 25}, "myReport_titleUnit_HR", 10);
  shareSource = scrollView;
}

// ---- ECG ----

void MyReportViewController::draw_ECG() {
  // The card's first height, 161 * u, is provisional. It gets its final one below, once the legend
  // under the three lines of text has been placed.
  create_scrollView();
  const double W = ui::Screen::width(), u = unit();
  const auto center = ui::TextAlign::Center;
  auto card = addCard({0, -0.5, W, 161 * u}, 0.5, true);
  date_label =
      addLabel(ReportPanelText::nowText(), kLightGrey, center, 13, {0, 19 * u, W, 21}, card);
  // No verdict until a report with recordings says one.
  state_ECG_label = addLabel(kNeutral, kText, center, 17, {0, 19 * u + 21, W, 21}, card);
  ECG_Hr_label = addLabel(L("ECG_Hr_label"), kText, center, 15, {0, 19 * u + 42, W, 21}, card);
  max_min_label = addLabel(L("max_min_label"), kText, center, 15, {0, 19 * u + 63, W, 21}, card);
  struct Legend {
    std::shared_ptr<ui::ImageView>* icon;
    std::shared_ptr<ui::Label>* text;
    double iconX, textX, y;
    const char* key;
  };
  // Each entry points at the members to fill, so one loop creates all four pairs. The first and
  // third entries form the left column, the second and fourth the right one. An icon is 15.75 wide
  // and starts that much before its text: 24.25 + 15.75 = 40, and likewise W / 3 + 64.25 leads to
  // W / 3 + 80.
  const Legend legends[] = {
      {&first_imageView, &first_label, 24.25, 40, 84, "help_Sinus"},
      {&second_imageView, &second_label, W / 3 + 64.25, W / 3 + 80, 84, "help_Tachycardia"},
      {&third_imageView, &third_label, 24.25, 40, 105, "help_Arrhythmia"},
      {&four_imageView, &four_label, W / 3 + 64.25, W / 3 + 80, 105, "help_Bradycardia"},
  };
  auto qd = QDBaseView::sharedInstance();
  for (const auto& l : legends) {
    *l.text = addLabel(L(l.key), kText, center, 17, {l.textX, 19 * u + l.y, W / 3, 21}, card);
    *l.icon = std::make_shared<ui::ImageView>();
    // The extra 2.625 is half of 21 - 15.75 and centres the icon on its line of text. All four
    // start with the same picture; draw_ECG_Statistical_dataSource hands these views to fillEcg in
    // this order.
    qd->createImageView(*l.icon, {l.iconX, 19 * u + l.y + 2.625, 15.75, 15.75}, ui::Color::clear(),
                        "icon_myreport_x.png", ui::ContentMode::ScaleAspectFit, card);
  }
  // The last icon ends at 19 * u + 123.375, so the card becomes 19 * u + 133.375 high. The chart's
  // place is computed apart from this, so a change to the legend's height has to be carried over
  // to draw_ECG_Statistical_dataSource by hand.
  card->setFrame({0, -0.5, W, four_imageView->bottom() + 10});
  drawPeriod(ECG);
  shareSource = scrollView;
}

// Needs the labels and icons of draw_ECG, which are dereferenced below. The old chart is taken off
// first, because each call adds a new one and they would otherwise pile up on the page.
void MyReportViewController::draw_ECG_Statistical_dataSource(const base::Value& dataSource) {
  const double W = ui::Screen::width(), u = unit();
  if (Ecg_View) Ecg_View->removeFromSuperview();
  // The chart is a fixed square of 200 points, centred across the page. Its top, 19 * u + 163.375,
  // leaves about 30 points under the card.
  Ecg_View = std::make_shared<ECG_View>(ui::Rect{(W - 200) / 2, 19 * u + 143.375 + 20, 200, 200});
  Ecg_View->setBackgroundColor(ui::Color::clear());
  scrollView->addSubview(Ecg_View);
  // The chart ends at 19 * u + 363.375, which is 382.375 on a screen 375 points wide, where the
  // page is 556 high.
  scrollView->setContentSize({W, 186 * u + 370});
  // The chart is passed by reference along with the labels, so it has to be created before this
  // call. The four icons go in legend order: sinus, tachycardia, arrhythmia, bradycardia.
  fillEcg(dataSource, {*date_label,
                       *state_ECG_label,
                       *ECG_Hr_label,
                       *max_min_label,
                       {first_imageView, second_imageView, third_imageView, four_imageView},
                       *Ecg_View});
  shareSource = scrollView;
}

// ---- Blood pressure ----

void MyReportViewController::draw_BP() {
  // The card is split at W / 2 - 40: the two pressures with their headings on the left, the zone
  // plot on the right.
  create_scrollView();
  const double W = ui::Screen::width(), u = unit();
  const auto center = ui::TextAlign::Center;
  auto card = addCard({0, -0.5, W, 200 * u}, 0.5, true);
  // 3 points up: on the line at 19u its figures touch the "300" of the zone plot under it.
  date_label =
      addLabel(ReportPanelText::nowText(), kLightGrey, center, 13, {0, 19 * u - 3, W, 21}, card);
  addLabel(L("Systolic_Bp"), kLightGrey, center, 12, {0, 60 * u, W / 2 - 40, 21}, card);
  SBP_label = addLabel("--", kDark, center, 20, {0, 95 * u, W / 2 - 40, 21}, card);
  addLabel(L("Diastolic_Bp"), kLightGrey, center, 12, {0, 130 * u, W / 2 - 40, 21}, card);
  DBP_label = addLabel("--", kDark, center, 20, {0, 165 * u, W / 2 - 40, 21}, card);
  // The plot starts under the date line and ends level with the card's height: 19 * u + 21 plus
  // 181 * u - 21 is 200 * u. Its right edge is at W - 20.
  locaView =
      std::make_shared<LocationView>(ui::Rect{W / 2 - 40, 19 * u + 21, W / 2 + 20, 181 * u - 21});
  locaView->setBackgroundColor(ui::Color::clear());
  locaView->setDBP(0);
  locaView->setSBP(0);
  card->addSubview(locaView);
  addLabel(L("Blood_Pressure"), kMidGrey, center, 20, {0, 200 * u, W, 40}, scrollView);
  // Heading and chart take the page to 200 * u + 40 + 200 * u, so 100 points stay free below the
  // chart. The chart's height is set in the statistics method, and the two must change together.
  scrollView->setContentSize({W, 400 * u + 140});
  drawPeriod(BP);
  shareSource = scrollView;
}

// The chart starts at 200 * u + 40, right under the heading that draw_BP puts on the page. It is
// created and placed before fillBloodPressure, which takes it by reference.
void MyReportViewController::draw_BP_Statistical_dataSource(const base::Value& dataSource,
                                                            int64_t number) {
  const double W = ui::Screen::width(), u = unit();
  if (bp_1_view) bp_1_view->removeFromSuperview();
  bp_1_view = std::make_shared<BP_1_View>(ui::Rect{0, 200 * u + 40, W, 200 * u});
  bp_1_view->setBackgroundColor(ui::Color::white());
  bp_1_view->setNumber(number);
  scrollView->addSubview(bp_1_view);
  // A reply is drawn whatever its status, as on the report screen.
  fillBloodPressure(dataSource, *date_label, *bp_1_view);
  setCaption({10, 200 * u + 20, 180, 25}, "myReport_titleUnit_BP", 9);
  shareSource = scrollView;
}

// ---- Breathing rate ----

void MyReportViewController::draw_BR() {
  // The page height set below counts on a chart of 250 * u that starts 1 point above the card's
  // nominal height of 190 * u: it ends at 440 * u - 1, with 101 points left under it.
  create_scrollView();
  const double W = ui::Screen::width(), u = unit();
  const auto center = ui::TextAlign::Center;
  auto card = addCard({0, -0.6, W, 190 * u}, 0.6, true);
  date_label =
      addLabel(ReportPanelText::nowText(), kLightGrey, center, 13, {0, 19 * u, W, 21}, card);
  // No rate until a report with readings gives one.
  PER_label =
      addLabel("--", ui::Color::rgb(227, 17, 111), center, 60, {0, 19 * u + 21, W, 50}, card);
  addLabel(L("Per_minute"), kDark, center, 20, {0, 19 * u + 71, W, 30}, card);
  addLabel(L("RESPIRATORY_RATE"), kLightGrey, center, 17, {0, 19 * u + 101, W, 30}, card);
  scrollView->setContentSize({W, 440 * u + 100});
  drawPeriod(BR);
  shareSource = scrollView;
}

// Replaces the chart and leaves the card in place. PER_label and date_label are dereferenced for
// fillBreathRate, so draw_BR has to come first.
void MyReportViewController::draw_BR_Statistical_dataSource(const base::Value& dataSource,
                                                            int64_t number) {
  const double W = ui::Screen::width(), u = unit();
  if (br_View) br_View->removeFromSuperview();
  br_View = std::make_shared<BR_View>(ui::Rect{0, 190 * u - 1, W, 250 * u});
  br_View->setBackgroundColor(ui::Color::white());
  br_View->setNumber(number);
  scrollView->addSubview(br_View);
  fillBreathRate(dataSource, *date_label, *PER_label, *br_View);
  // The caption lies on the chart's own first 25 points, so it shows only because setCaption
  // brings it to the front.
  setCaption({30, 190 * u - 1, 200, 25}, "myReport_titleUnit_BR", 11);
  shareSource = scrollView;
}

// ---- Mood and fatigue ----

void MyReportViewController::draw_HRV() {
  create_scrollView();
  const double W = ui::Screen::width(), u = unit();
  const auto center = ui::TextAlign::Center, right = ui::TextAlign::Right,
             left = ui::TextAlign::Left;
  auto card = addCard({0, -0.6, W, 205 * u}, 0.6, true);
  date_label =
      addLabel(ReportPanelText::nowText(), kLightGrey, center, 13, {0, 19 * u, W, 21}, card);
  addLabel(L("FATIGUE"), kMidGrey, right, 15, {0, 75 * u, 93.75 * u, 21}, card);
  addLabel(L("MOOD"), kMidGrey, right, 15, {0, 125 * u, 93.75 * u, 21}, card);
  fatigue_label = addLabel("--", kMidGrey, left, 15, {W - 50, 75 * u, 50, 21}, card);
  mood_label = addLabel("--", kMidGrey, left, 15, {W - 50, 125 * u, 50, 21}, card);
  // Builds a progress bar on the card and returns it for its member. It starts 5 points after the
  // heading and ends at 375 * u - 55, that is W - 55, which leaves 5 points before the level's
  // number at W - 50. Progress starts at 0, to go with the "--" beside it.
  auto bar = [&](double y, const ui::Color& tint) {
    auto pv =
        std::make_shared<ui::ProgressView>(ui::Rect{93.75 * u + 5, y + 10.5, 281.25 * u - 60, 21});
    pv->progressTintColor = tint;
    pv->trackTintColor = ui::Color::rgb(246, 246, 246);
    pv->setProgress(0);
    card->addSubview(pv);
    return pv;
  };
  fatigue_PV = bar(75 * u, kBlue);
  mood_PV = bar(125 * u, kGreen);
  auto qd = QDBaseView::sharedInstance();
  image_View_1 = std::make_shared<ui::ImageView>();
  qd->createImageView(image_View_1, {75 * u, 175 * u, 21, 21}, ui::Color::clear(), "wuxiao",
                      ui::ContentMode::ScaleAspectFit, card);
  tired_label = addLabel(L("tired_label"), kBlue, left, 13,
                         {image_View_1->right() + 5, image_View_1->y(), 60, 21}, card);
  // The fatigue word has 60 points: a long one shrinks to fit.
  tired_label->setAdjustsFontSizeToFitWidth(true);
  tired_label->setMinimumScaleFactor(0.7);
  // This view gets no picture here: it stays blank until a mood row brings one, while the fatigue
  // view starts with a picture.
  image_View_2 = std::make_shared<ui::ImageView>(ui::Rect{W / 2 + 10, 175 * u, 21, 21});
  image_View_2->setContentMode(ui::ContentMode::ScaleAspectFit);
  card->addSubview(image_View_2);
  general_label = addLabel(L("tired_label"), kGreen, left, 13,
                           {image_View_2->right() + 5, image_View_2->y(), 80, 21}, card);
  scrollView->setContentSize({W, 205 * u + 100 + 250 * u});
  drawPeriod(HRV);
}

// Card and chart read different parts of the reply: the card the rows of "newfatigue", the chart
// the lists "fatigue" and "mood". A reply that is not an object leaves the card as it is and the
// chart without data.
void MyReportViewController::draw_HRV_Statistical_dataSource(const base::Value& dataSource,
                                                             int64_t number) {
  const double W = ui::Screen::width(), u = unit();
  if (hrv_view) hrv_view->removeFromSuperview();
  hrv_view = std::make_shared<HRV_View>(ui::Rect{0, 205 * u, W, 250 * u});
  hrv_view->setBackgroundColor(ui::Color::white());
  hrv_view->setNumber(number);
  scrollView->addSubview(hrv_view);
  // A reply is drawn whatever its status, as on the report screen.
  if (dataSource.is_object()) {
    const base::Value rows = ReportPanelText::member(dataSource, "newfatigue");
    std::string date;
    if (rows.is_array()) {
      // The date comes from the first row, whatever its type. The levels come from the last row of
      // each type, since later rows overwrite earlier ones: with Fatigue, Mood, Fatigue, the third
      // row's word is the one that stays. A row of another type changes no level.
      bool first = true;
      for (const auto& row : rows) {
        if (first) date = ReportPanelText::shown(row, "measuredate");
        first = false;
        const std::string type = ReportPanelText::shown(row, "measuretype"),
                          word = ReportPanelText::shown(row, "measureData");
        if (type == "Fatigue") {
          const auto level = ReportPanelText::fatigueLevel(word);
          fatigue_PV->setProgress(level.progress);
          fatigue_label->setText(level.number);
          tired_label->setText(L(level.key));
          setLevelIcon(*image_View_1, level.icon);
        } else if (type == "Mood") {
          const auto level = ReportPanelText::moodLevel(word);
          mood_PV->setProgress(level.progress);
          mood_label->setText(level.number);
          general_label->setText(L(level.key));
          setLevelIcon(*image_View_2, level.icon);
        }
      }
    }
    // With no rows the date is still empty here, so an object reply without "newfatigue" blanks
    // the date line.
    date_label->setText(date);
    hrv_view->setFatigue_arr(ReportPanelText::member(dataSource, "fatigue"));
    hrv_view->setMood_arr(ReportPanelText::member(dataSource, "mood"));
  }
  shareSource = scrollView;
}

// ---- Steps ----

MyReportViewController::StepFigures MyReportViewController::stepFigures(
    const std::string& stepsText) {
  // The two distance units and the calorie unit are text keys, not words: the caller passes them
  // through L() before showing them.
  StepFigures out;
  // The distance and calories as the first report screen shows them for the same total.
  const ReportPanelText::StepLines lines = ReportPanelText::stepLines(stepsText);
  out.distance1 = lines.distance1;
  out.unit1 = lines.unit1;
  out.distance2 = lines.distance2;
  out.unit2 = lines.unit2;
  out.calories = lines.calories;
  out.calorieUnit = lines.calorieUnit;
  return out;
}

// The card is clear and has no border, so the thin line along the page's top is drawn separately.
void MyReportViewController::draw_STEP() {
  create_scrollView();
  const double W = ui::Screen::width(), u = unit();
  const auto right = ui::TextAlign::Right, left = ui::TextAlign::Left;
  auto card = addCard({0, -0.6, W, 19 * u + 160}, 0, false);
  auto qd = QDBaseView::sharedInstance();
  qd->createLineView({0, -0.6, W, 0.6}, kDark, scrollView);
  date_label = addLabel(ReportPanelText::nowText(), kLightGrey, ui::TextAlign::Center, 13,
                        {0, 19 * u, W, 21}, card);
  const char* kIcons[] = {"icon_step", "icon_range", "icon_kll"};
  const char* kTitles[] = {"Steps_in_total", "Distance_str", "Calories_burned"};
  double tops[3];
  for (int k = 0; k < 3; ++k) {
    // Rows are 50 points high and the first starts 10 points below the top of the date line: at a
    // width of 375 the tops are 29, 79 and 129. They are kept in tops so that figures and units
    // line up with their icons. The distance row is split into two lines of 25, one for each unit.
    const double top = 19 * u + 10 + 50 * k;
    tops[k] = top;
    auto icon = std::make_shared<ui::ImageView>();
    qd->createImageView(icon, {20, top, 50, 50}, ui::Color::clear(), kIcons[k],
                        ui::ContentMode::ScaleAspectFit, card);
    addLabel(L(kTitles[k]), kMidGrey, left, 17, {80, top, 150, 50}, card);
    qd->createLineView({0, top + 50, W, 0.6}, kLightGrey, card);
  }
  const ui::Color green = ui::Color::rgb(55, 169, 98), purple = ui::Color::rgb(137, 58, 95),
                  orange = ui::Color::rgb(255, 131, 60);
  // The figures end on one line, 45 points from the right edge, and each unit starts a space
  // after its figure, as "140677 steps" is read.
  const double unitX = W - 41, unitW = 36, figureEnd = W - 45;
  addLabel(L("step_str"), kMidGrey, left, 11, {unitX, tops[0], unitW, 50}, card);
  step_label = addLabel("--", green, right, 15, {figureEnd - 80, tops[0], 80, 50}, card);
  distance_label1 = addLabel(L("step_m"), kMidGrey, left, 11, {unitX, tops[1], unitW, 25}, card);
  distance_label2 =
      addLabel(L("step_ft"), kMidGrey, left, 11, {unitX, tops[1] + 25, unitW, 25}, card);
  distance_steps1 = addLabel("--", purple, right, 15, {figureEnd - 80, tops[1], 80, 25}, card);
  distance_steps2 = addLabel("--", purple, right, 15, {figureEnd - 80, tops[1] + 25, 80, 25}, card);
  calories_unit = addLabel(L("kcal_str"), kMidGrey, left, 15, {unitX, tops[2], unitW, 50}, card);
  calories_calories = addLabel("--", orange, right, 15, {figureEnd - 95, tops[2], 95, 50}, card);
  // The card is 19 * u + 160 high, which is also where the last row ends and the chart begins, so
  // 100 points stay free under a chart of 250 * u.
  scrollView->setContentSize({W, card->height() + 100 + 250 * u});
  drawPeriod(STEP);
  shareSource = scrollView;
}

// A reply whose status is not one changes no label and gives the chart no data; only the empty
// chart and the caption are renewed. draw_STEP must have run, as the chart's position is read from
// calories_calories.
void MyReportViewController::draw_STEP_Statistical_dataSource(const base::Value& dataSource,
                                                              int64_t number) {
  const double W = ui::Screen::width(), u = unit();
  // The card's rows sit in the card, which starts at -0.6 on the page.
  const double below = calories_calories->bottom() - 0.6 + 0.6;
  if (step_View) step_View->removeFromSuperview();
  step_View = std::make_shared<STEP_View>(ui::Rect{0, below, W, 250 * u});
  step_View->setBackgroundColor(kChartGround);
  step_View->setNumber(number);
  scrollView->addSubview(step_View);
  if (ReportPanelText::statusOne(dataSource)) {
    date_label->setText(ReportPanelText::shown(dataSource, "measuredate"));
    // A period without step records has no total: "--", not the reply's 0.
    const bool rows = ReportPanelText::hasRows(dataSource);
    step_label->setText(rows ? ReportPanelText::shown(dataSource, "stepsInTotal") : "--");
    // The total is read back from the label, so distance and calories are worked out from exactly
    // the text shown, including the "--" of a period without records.
    const StepFigures f = stepFigures(step_label->text());
    distance_label1->setText(L(f.unit1));
    distance_label2->setText(L(f.unit2));
    distance_steps1->setText(f.distance1);
    distance_steps2->setText(f.distance2);
    calories_calories->setText(f.calories);
    calories_unit->setText(L(f.calorieUnit));
    step_View->setDataSource(ReportPanelText::member(dataSource, "info"));
  }
  setCaption({50, below - 5, 100, 25}, "myReport_titleUnit_Steps", 8);
  shareSource = scrollView;
}

// ---- Sleep ----

void MyReportViewController::draw_SLEEP() {
  // Like the steps page, this one takes its measures from its rows: the last row fixes the card's
  // height, the page's height and later the chart's top.
  create_scrollView();
  const double W = ui::Screen::width(), u = unit();
  auto card = addCard({0, -0.6, W, 200 * u}, 0.6, true);
  date_label = addLabel(ReportPanelText::nowText(), kLightGrey, ui::TextAlign::Center, 15,
                        {0, 19 * u, W, 21}, card);
  const double D = 19 * u + 21;
  const char* kIcons[] = {"zuvo-main-sleep", "deepSleep", "lightSleep", "wakeupSleep"};
  const char* kTitles[] = {"Duration_str", "Deep_sleep", "Light_sleep", "Wake_ups"};
  // Pointers to the label members let one loop fill all four. The order must match kIcons and
  // kTitles, and the wake-ups must stay last, because the loop gives index 3 its own placeholder
  // text.
  std::shared_ptr<ui::Label>* values[] = {&Duration_label, &Deep_sleep_label, &Light_sleep_label,
                                          &Wakeups_label};
  auto qd = QDBaseView::sharedInstance();
  for (int k = 0; k < 4; ++k) {
    qd->createImageViewRect({20, D + 42 * k - 4.5, 30, 30}, ui::Color::clear(), kIcons[k],
                            ui::ContentMode::ScaleAspectFit, card);
    addLabel(L(kTitles[k]), kMidGrey, ui::TextAlign::Left, 11, {60, D + 42 * k, W / 2 - 20, 30},
             card);
    *values[k] =
        addLabel("", kMidGrey, ui::TextAlign::Right, 13, {W / 2, D + 42 * k, W / 2 - 10, 30}, card);
    (*values[k])
        ->setAttributedText(
            MyReportVC::illuminatedString(L(k == 3 ? "Wakeups_label_str" : "sleep_time_str")));
  }
  // The last row ends at 19 * u + 177 inside the card. The added 0.6 makes up for the card's start
  // at -0.6, so its lower edge falls at 19 * u + 177 on the page, exactly where the chart begins.
  card->setFrame({0, -0.6, W, Wakeups_label->bottom() + 0.6});
  scrollView->setContentSize({W, card->height() + 150 + 250 * u});
  drawPeriod(SLEEP);
  shareSource = scrollView;
}

// The chart is placed by Wakeups_label, so draw_SLEEP has to come first. It is put on the page
// whatever the reply holds and gets data only from a successful reply with at least one row.
void MyReportViewController::draw_SLEEP_Statistical_dataSource(const base::Value& dataSource,
                                                               int64_t number) {
  const double W = ui::Screen::width(), u = unit();
  if (sleep_View) sleep_View->removeFromSuperview();
  sleep_View = std::make_shared<SLEEP_View>(ui::Rect{0, Wakeups_label->bottom(), W, 250 * u});
  sleep_View->setBackgroundColor(kChartGround);
  sleep_View->setNumber(number);
  scrollView->addSubview(sleep_View);
  const base::Value data = ReportPanelText::member(dataSource, "data");
  // The test for an empty array has to come before front(), which needs an element to return.
  if (ReportPanelText::statusOne(dataSource) && data.is_array() && !data.empty()) {
    // The card shows the first row alone, while the chart below is given the whole reply. The
    // reference stays valid because data lives until the method ends.
    const base::Value& row = data.front();
    date_label->setText(ReportPanelText::shown(row, "date"));
    const std::string hour = L("time_hour"), minute = L("time_min");
    const std::pair<std::shared_ptr<ui::Label>, const char*> lines[] = {
        {Duration_label, "measureData"},
        {Deep_sleep_label, "deepSleepTime"},
        {Light_sleep_label, "lightSleepTime"}};
    // A time without ":" cannot be read: its line keeps what it shows.
    for (const auto& [label, key] : lines)
      if (auto t = ReportPanelText::hoursAndMinutes(ReportPanelText::shown(row, key), hour, minute))
        label->setAttributedText(MyReportVC::illuminatedString(*t));
    Wakeups_label->setAttributedText(MyReportVC::illuminatedString(ReportPanelText::wakeupsLine(
        ReportPanelText::intOf(ReportPanelText::shown(row, "wakeupTimes")), L("sleep_times"))));
    sleep_View->setDataSource(dataSource);
  }
  shareSource = scrollView;
}
