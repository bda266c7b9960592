/*
 * Builds the help page that selectedControl picks, once, when the view loads. viewDidLoad lays out
 * the title and the back button, then Help() hands over to a single page method. The page methods
 * begin with create_scrollView, because the helpers add their views to scrollView, and then work
 * downwards: paragraph() measures a text and returns its bottom edge, from which the next y is
 * computed. finish() turns the last bottom into the scrollable height. Set selectedControl and the
 * three heart-rate texts before the view loads, since they are read only then.
 */
#include "app/charts/HelpVC.h"

#include <limits>

#include "app/core/HeartRateBands.h"
#include "platform/text/Localization.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"

double HelpVC::W() const {
  return ui::Screen::width();
}

void HelpVC::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::white());
  const double sb = ui::Application::shared()->statusBarHeight();
  // The button keeps this handler and the controller keeps the button, so capturing a shared
  // pointer here would form a cycle that never frees the page. The weak pointer is locked at each
  // tap, and a tap after the controller is gone does nothing.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  backButton = std::make_shared<ui::Button>(ui::Rect{0, 0, 29, 29});
  backButton->setImage(ui::imageNamed("leftArrow"));
  backButton->addTarget([weak](ui::Control&) {
    if (auto s = std::static_pointer_cast<HelpVC>(weak.lock())) s->left2();
  });
  if (navigationController()) {
    navigationItem().setTitle(text::localized("title_info"));
    navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withCustomView(backButton));
  } else {
    // The bar ends at sb + 44, the same y at which create_scrollView starts the page, so the two
    // must change together.
    navBar = std::make_shared<ui::View>(ui::Rect{0, sb, W(), 44});
    auto bg = std::make_shared<ui::ImageView>(ui::Rect{0, 0, W(), 44});
    bg->setImage(ui::imageNamed("Whiteback"));
    navBar->addSubview(bg);
    auto title = std::make_shared<ui::Label>(ui::Rect{W() / 2 - 100, 0, 200, 44});
    title->setText(text::localized("title_info"));
    title->setFont(ui::Font::boldSystem(17));
    title->setTextAlignment(ui::TextAlign::Center);
    navBar->addSubview(title);
    // Centres the 29-point button in the 44-point bar: (44 - 29) / 2 = 7.5.
    backButton->setOrigin({8, 7.5});
    navBar->addSubview(backButton);
    view()->addSubview(navBar);
  }
  Help();
  // Added after Help() so that it lies above the scroll view, whose white background would
  // otherwise cover it.
  crreate_line_view({0, 64, W(), 0.5}, darkGrey(), view());
}

// Pops only when this page is on top of the stack, because popping takes away whichever controller
// is topmost. In the other cases the page is treated as presented and is dismissed.
void HelpVC::left2() {
  if (auto nav = navigationController(); nav && nav->topViewController().get() == this) {
    nav->popViewController(true);
  } else {
    dismissViewController(true);
  }
}

void HelpVC::Help() {
  switch (selectedControl) {
    case 0:
      HR_Help();
      break;
    case 1:
      ECG_Help();
      break;
    case 2:
      BP_Help();
      break;
    case 3:
      BR_Help();
      break;
    case 4:
      HRV_Help();
      break;
    case 5:
      STEP_Help();
      break;
    case 6:
      SLEEP_Help();
      break;
    // No page method runs, so scrollView stays null and paragraphKeys empty; viewDidLoad can still
    // go on, since its last line is added to view() and not to the scroll view.
    default:
      break;
  }
}

// ---- elements ----

void HelpVC::create_scrollView() {
  const double sb = ui::Application::shared()->statusBarHeight();
  // As tall as the whole screen although it starts below the bar, so its lower sb + 44 points hang
  // past the screen's edge. The extra height added in finish() makes up for that.
  scrollView = std::make_shared<ui::ScrollView>(ui::Rect{0, sb + 44, W(), ui::Screen::height()});
  scrollView->setBackgroundColor(ui::Color::white());
  view()->addSubview(scrollView);
}

std::shared_ptr<ui::Label> HelpVC::create_a_label(const std::string& text, const ui::Color& color,
                                                  ui::TextAlign align, double font,
                                                  const ui::Rect& rect,
                                                  const std::shared_ptr<ui::View>& parent) {
  auto l = std::make_shared<ui::Label>(rect);
  l->setText(text);
  l->setTextColor(color);
  l->setTextAlignment(align);
  l->setFont(ui::Font::system(font));
  // The white background is opaque, so a label hides what was added before it within its frame.
  // bandTitle() relies on this, and ECG_Help has to add its icons after their headings.
  l->setBackgroundColor(ui::Color::white());
  parent->addSubview(l);
  return l;
}

double HelpVC::paragraph(const std::string& key, double y) {
  // The height of 21 is only a placeholder, replaced once the text has been measured.
  auto l = std::make_shared<ui::Label>(ui::Rect{20, y, W() - 40, 21});
  l->setText(text::localized(key));
  l->setTextColor(ui::Color::black());
  l->setFont(ui::Font::system(12));
  l->setTextAlignment(ui::TextAlign::Left);
  l->setNumberOfLines(0);
  // Text, font and the unlimited line count (0) must be set before this, as the measured height
  // depends on them. Only the width is bounded, so the height grows with the translated text.
  ui::Size fit = l->sizeThatFits({W() - 40, std::numeric_limits<double>::max()});
  l->setHeight(std::max(fit.height, 0.0));
  scrollView->addSubview(l);
  // The bullet stands left of the text, from x 7 to 13 with the text starting at 20, and its
  // middle at y + 7 is close to the middle of the first 12-point line.
  create_roud_image({7, y + 4, 6, 6});
  paragraphKeys.push_back(key);
  lastBottom = l->bottom();
  return l->bottom();
}

// Each paragraph starts from the measured bottom of the one before. With after = 100 the first
// starts at 110; if it is 30 high it ends at 140 and the next starts at 150. An empty list returns
// `after` unchanged.
double HelpVC::nextParagraphs(const std::vector<std::string>& keys, double after) {
  double bottom = after;
  for (const auto& k : keys) bottom = paragraph(k, bottom + 10);
  return bottom;
}

void HelpVC::create_roud_image(const ui::Rect& rect) {
  auto dot = std::make_shared<ui::ImageView>(rect);
  dot->setImage(ui::imageNamed("yd_point_select"));
  dot->setContentMode(ui::ContentMode::ScaleAspectFit);
  scrollView->addSubview(dot);
}

void HelpVC::crreate_line_view(const ui::Rect& rect, const ui::Color& color,
                               const std::shared_ptr<ui::View>& parent) {
  auto v = std::make_shared<ui::View>(rect);
  v->setBackgroundColor(color);
  parent->addSubview(v);
}

void HelpVC::insetLine(double y) {
  crreate_line_view({20, y, W() - 40, 0.5}, darkGrey(), scrollView);
}

void HelpVC::fullLine(double y) {
  crreate_line_view({0, y, W(), 0.5}, darkGrey(), scrollView);
}

void HelpVC::bandTitle(const std::string& key, double font) {
  // A filled grey box, not a line. The white label added next covers it from 0.5 to 29.5, which
  // leaves half a point of grey showing above and below as two thin rules; in the reverse order
  // the box would hide the title.
  crreate_line_view({0, 0, W(), 30}, darkGrey(), scrollView);
  create_a_label(text::localized(key), darkGrey(), ui::TextAlign::Center, font, {0, 0.5, W(), 29},
                 scrollView);
}

void HelpVC::finish(double bottom) {
  lastBottom = bottom;
  // The 76 points cover the part of the scroll view that hangs below the screen and leave a
  // margin. With a status bar of 20 the hidden part is 64, so 12 points stay visible under the
  // last text.
  scrollView->setContentSize({W(), bottom + 76});
}

// ---- pages ----

void HelpVC::HR_Help() {
  create_scrollView();
  const double w = W();
  const double k = 0.050666666666666665;
  // The tops of the two rows of figures, scaled with the width. On a screen 375 wide, a is 19 and
  // b is 19 + 21 + 15 = 55, which puts the colour bands at S = 86.
  const double a = k * w, b = k * w + 21 + 0.04 * w;
  const auto C = ui::TextAlign::Center, R = ui::TextAlign::Right, L = ui::TextAlign::Left;
  // The left half holds the current value under its caption; the right half holds caption, value
  // and unit side by side. The unit's width of w / 8 + 20 makes up for the shift of 20 to the
  // left, so the row ends exactly at w.
  create_a_label(text::localized("set_heart"), grey(), C, 17, {0, a, w / 2, 21}, scrollView);
  create_a_label(text::localized("set_MAXIMUM"), grey(), R, 14, {w / 2 - 20, a, w / 4, 21},
                 scrollView);
  create_a_label(max_str, valueRed(), C, 15, {3 * w / 4 - 20, a, w / 8, 21}, scrollView);
  create_a_label(text::localized("MBP"), grey(), L, 12, {7 * w / 8 - 20, a, w / 8 + 20, 21},
                 scrollView);
  create_a_label(bpm_str, valueRed(), C, 20, {0, b, w / 2, 21}, scrollView);
  create_a_label(text::localized("set_MINMUN"), grey(), R, 14, {w / 2 - 20, b, w / 4, 21},
                 scrollView);
  create_a_label(min_str, valueRed(), C, 15, {3 * w / 4 - 20, b, w / 8, 21}, scrollView);
  create_a_label(text::localized("MBP"), grey(), L, 12, {7 * w / 8 - 20, b, w / 8 + 20, 21},
                 scrollView);
  const double S = b + 21 + 10;
  // The report's heart-rate page shows the same bands with the same pictures.
  static const char* pictures[6] = {"icon_color_scale1.png", "icon_color_scale2.png",
                                    "icon_color_scale3.png", "icon_color_scale4.png",
                                    "icon_color_scale5.png", "icon_color_scale6.png"};
  // Six equal cells between margins of 10. Each button is one point narrower than its cell, which
  // leaves a gap between neighbours.
  const double cell = (w - 20) / 6;
  for (int i = 0; i < 6; ++i) {
    auto button = std::make_shared<ui::Button>(ui::Rect{10 + i * cell, S, cell - 1, 21});
    button->setBackgroundImage(ui::imageNamed(pictures[i]));
    button->setTitle(text::localized(HeartRateBands::kBands[static_cast<size_t>(i)].key));
    button->titleLabel()->setFont(ui::Font::system(10));
    scrollView->addSubview(button);
  }
  // Six bands have five inner limits, each centred under the border between two bands. On a width
  // of 375 the first border is at 10 + 62.5 - 3.3 = 69.2, and its label runs from 45.7 to 92.6.
  for (int j = 0; j < 5; ++j)
    create_a_label(HeartRateBands::limitText(static_cast<size_t>(j)), grey(), C, 12,
                   {10 + (j + 1) * cell - w / 16, S + 21, w / 8, 21}, scrollView);
  // One line of 21 points: the sentence shrinks a little on a narrow screen.
  auto intro = create_a_label(text::localized("help_HRStr"), ui::Color::black(), L, 12,
                              {20, S + 51, w - 40, 21}, scrollView);
  // The text may shrink from 12 to 9 points at the least.
  intro->setAdjustsFontSizeToFitWidth(true);
  intro->setMinimumScaleFactor(0.75);
  create_roud_image({7, S + 55, 6, 6});
  // This sentence bypasses paragraph(), which would wrap it, so its bullet and key are added by
  // hand, before the next paragraphs to keep the keys in page order.
  paragraphKeys.push_back("help_HRStr");
  double bottom = paragraph("help_HR_twoStr", S + 81);
  bottom = paragraph("help_HR_threeStr", bottom + 21);
  finish(bottom);
}

void HelpVC::ECG_Help() {
  create_scrollView();
  const double w = W();
  bandTitle("seg_ecg", 20);
  double P = paragraph("help_ECG_one_str", 40);
  P = nextParagraphs({"help_ECG_two_str", "help_ECG_four_str"}, P);
  struct Block {
    const char* heading;
    const char* icon;
    const char* text;
  };
  static const Block blocks[4] = {{"help_Sinus", "icon_myreport_jt", "help_ECG_five_str"},
                                  {"help_Tachycardia", "icon_myreport_x", "help_six_str"},
                                  {"help_Arrhythmia", "icon_myreport_x", "help_sevent_str"},
                                  {"help_Bradycardia", "icon_myreport_x", "help_eight_str"}};
  // Each block hangs from the bottom of the one before. With P = 200 the inset line is at 205,
  // heading and icon at 220, the full line at 241 and the text at 251.
  for (const Block& blk : blocks) {
    insetLine(P + 5);
    create_a_label(text::localized(blk.heading), grey(), ui::TextAlign::Center, 15,
                   {20, P + 20, w - 40, 21}, scrollView);
    auto icon = std::make_shared<ui::ImageView>(ui::Rect{w / 2 - 70, P + 20, 21, 21});
    icon->setImage(ui::imageNamed(blk.icon));
    scrollView->addSubview(icon);
    fullLine(P + 41);
    P = paragraph(blk.text, P + 51);
  }
  P = nextParagraphs({"help_nine_str", "help_ten_str", "help_eleven_str"}, P);
  finish(P);
}

// Shows the fixed sample reading 120 over 80 beside the zone picture. The dim flags grey out
// whatever the text below the panel is not about. The caller needs the returned panel for its
// bottom edge, since the height of two thirds of the width varies with the screen.
std::shared_ptr<ui::View> HelpVC::bpPanel(double y, bool border, bool dimSystolic,
                                          bool dimDiastolic, bool dimImage) {
  const double w = W();
  auto panel = std::make_shared<ui::View>(ui::Rect{0, y, w, 2 * w / 3});
  panel->setBackgroundColor(ui::Color::white());
  if (border) {
    panel->setBorderWidth(0.5);
    panel->setBorderColor(darkGrey());
  }
  // The text column ends where the picture begins, at w / 2 - 40. The four texts step down evenly:
  // on a width of 375 their tops are 60, 95, 130 and 165.
  const double col = w / 2 - 40;
  const auto C = ui::TextAlign::Center;
  const ui::Color dimmed = ui::Color::rgb(170, 170, 170);
  create_a_label(text::localized("help_Systolic_Bp"), lightGrey(), C, 12, {0, 0.16 * w, col, 21},
                 panel);
  create_a_label("120", dimSystolic ? dimmed : darkGrey(), C, 20, {0, 95.0 / 375 * w, col, 21},
                 panel);
  create_a_label(text::localized("help_Diastolic_Bp"), lightGrey(), C, 12,
                 {0, 130.0 / 375 * w, col, 21}, panel);
  create_a_label("80", dimDiastolic ? dimmed : darkGrey(), C, 20, {0, 0.44 * w, col, 21}, panel);
  auto image = std::make_shared<ui::ImageView>(ui::Rect{w / 2 - 40, 10, w / 2 + 40, w / 2 + 40});
  image->setImage(ui::imageNamed("four_color"));
  image->setContentMode(ui::ContentMode::ScaleAspectFit);
  if (dimImage) image->setAlpha(0.5);
  panel->addSubview(image);
  scrollView->addSubview(panel);
  return panel;
}

void HelpVC::BP_Help() {
  create_scrollView();
  const double w = W();
  // Half a point above the content, so that the panel's upper border falls outside the visible
  // area.
  bpPanel(-0.5, true, false, false, false);
  double P = paragraph("help_BP_one_str", 2 * w / 3 + 10);
  P = nextParagraphs({"help_BP_two_str", "help_BP_third_str"}, P);
  insetLine(P + 5);
  auto b = bpPanel(P + 20, false, false, true, true);
  fullLine(b->bottom() + 5);
  P = paragraph("help_BP_four_str", b->bottom() + 10);
  insetLine(P + 5);
  auto c = bpPanel(P + 20, false, true, false, true);
  fullLine(c->bottom() + 5);
  P = paragraph("help_BP_six_str", c->bottom() + 10);
  P = nextParagraphs({"help_BP_sevent_str"}, P);
  insetLine(P + 5);
  finish(P);
}

void HelpVC::BR_Help() {
  create_scrollView();
  // This page has no title band, so the first text starts at 10 rather than below a 30-point
  // heading.
  double P = paragraph("help_BR_one_str", 10);
  finish(nextParagraphs(
      {"help_BR_two_str", "help_BR_third_str", "help_BR_four_str", "help_BR_five_str"}, P));
}

void HelpVC::STEP_Help() {
  create_scrollView();
  double P = paragraph("help_STEP_one_str", 10);
  finish(nextParagraphs(
      {"help_STEP_two_str", "help_STEP_third_str", "help_STEP_four_str", "help_STEP_five_str"}, P));
}

void HelpVC::SLEEP_Help() {
  create_scrollView();
  double P = paragraph("help_sleep_one_str", 10);
  finish(nextParagraphs(
      {"help_sleep_two_str", "help_sleep_third_str", "help_sleep_four_str", "help_sleep_five_str"},
      P));
}

// The value text and the progress are separate arguments that the caller must keep in step, such
// as "30" with 0.3.
double HelpVC::levelRow(double T, const std::string& key, const ui::Color& color,
                        const std::string& value, double progress) {
  const double w = W();
  create_a_label(text::localized(key), color, ui::TextAlign::Left, 20, {20, T, w / 4, 21},
                 scrollView);
  auto v = std::make_shared<ui::Label>(ui::Rect{w / 2 - 40, T, 50, 21});
  v->setText(value);
  v->setTextColor(darkGrey());
  v->setFont(ui::Font::system(20));
  v->setTextAlignment(ui::TextAlign::Left);
  v->setNumberOfLines(0);
  // Fits the label to its text, so the text and font must be set first. The line below the row and
  // the returned bottom follow this fitted size.
  v->sizeToFit();
  scrollView->addSubview(v);
  // A 2-point bar drawn ten times as thick, around the same middle.
  auto bar =
      std::make_shared<ui::ProgressView>(ui::Rect{w / 2, v->y() + 10.5 + 1 - 10, w / 2 - 20, 20});
  bar->progressTintColor = color;
  bar->trackTintColor = trackGrey();
  bar->setProgress(progress);
  scrollView->addSubview(bar);
  fullLine(v->bottom() + 10);
  return v->bottom();
}

void HelpVC::HRV_Help() {
  create_scrollView();
  bandTitle("help_HRV_str", 15);
  double P = paragraph("help_HRV_one_str", 39);
  insetLine(P + 5);
  double V = levelRow(P + 30, "help_HRV_fatigue", fatigueBlue(), "30", 0.3);
  // levelRow() returns the bottom of the value, not of the line it draws 10 further down, so
  // adding 20 leaves 10 points below that line.
  P = paragraph("help_HRV_two_str", V + 20);
  P = nextParagraphs({"help_HRV_three_str", "help_HRV_four_str"}, P);
  insetLine(P + 5);
  V = levelRow(P + 30, "help_HRV_mood", moodGreen(), "60", 0.6);
  P = paragraph("help_HRV_five_str", V + 20);
  P = nextParagraphs({"help_HRV_six_str", "help_HRV_seven_str"}, P);
  insetLine(P + 5);
  finish(P);
}
