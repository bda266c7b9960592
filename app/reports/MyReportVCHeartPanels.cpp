// The heart-rate and ECG pages of the report screen: their fixed texts and legends, and the
// fills that write a reply's figures into them, redraw their chart and keep the share picture.
#include <cstdio>

#include "app/charts/ECG_View.h"
#include "app/charts/HR_View.h"
#include "app/core/HeartRateBands.h"
#include "app/core/QDBaseView.h"
#include "app/reports/MyReportVC.h"
#include "app/reports/ReportPanelText.h"
#include "platform/base/Json.h"
#include "platform/base/RunLoop.h"
#include "platform/text/Localization.h"

namespace {

const ui::Color kDateGrey = ui::Color::fromHex("c5c7c8");
const ui::Color kTextGrey = ui::Color::fromHex("6f7072");
const ui::Color kValueRed = ui::Color::fromHex("e20019");
const char* const kNeutral = "--";

}  // namespace

// Makes a label and passes it to the shared createLabel together with its parent, so callers here
// do not add it to the page themselves. They store the result when a later fill must change the
// text and drop it for fixed captions.
std::shared_ptr<ui::Label> MyReportVC::label(const ui::Rect& r, const std::string& text,
                                             double font, const ui::Color& color,
                                             ui::TextAlign align,
                                             const std::shared_ptr<ui::View>& parent) {
  auto l = std::make_shared<ui::Label>();
  QDBaseView::sharedInstance()->createLabel(l, r, color, ui::Color::clear(), ui::Font::system(font),
                                            align, text, parent);
  return l;
}

void MyReportVC::CreateFirstView(const std::shared_ptr<ui::View>& page) {
  const double W = ui::Screen::width();
  // c is the width of a caption beside a 40 point figure, b the width of a band cell. At W = 320,
  // c is 55 and the right half ends at 160 + 55 + 40 + 55 = 310; b is 48.33 and six cells with
  // gaps of 2 run from 10 to 310.
  const double c = (W / 2 - 50) / 2, b = (W - 30) / 6;
  const auto center = ui::TextAlign::Center;
  date_label_0 = label({0, 0, W, 40}, ReportPanelText::nowText(), 13, kDateGrey, center, page);
  auto caption =
      label({10, 40, W / 2 - 10, 40}, text::localized("set_heart"), 20, kTextGrey, center, page);
  caption->setAdjustsFontSizeToFitWidth(true);
  // The captions beside the figures are narrow on a small screen: they shrink to fit.
  label({W / 2, 40, c, 40}, text::localized("set_MAXIMUM"), 14, kTextGrey, ui::TextAlign::Right,
        page)
      ->setAdjustsFontSizeToFitWidth(true);
  maxlabel = label({W / 2 + c, 40, 40, 40}, "00", 14, kValueRed, center, page);
  label({W / 2 + c + 40, 40, c, 40}, text::localized("Myreport_Hr_info_bpm"), 14, kTextGrey,
        ui::TextAlign::Left, page);
  bpmlabel =
      label({10, 80, W / 2 - 10, 40}, text::localized("bpmlabel"), 20, kValueRed, center, page);
  label({W / 2, 80, c, 40}, text::localized("set_MINMUN"), 14, kTextGrey, ui::TextAlign::Right,
        page)
      ->setAdjustsFontSizeToFitWidth(true);
  minlabel = label({W / 2 + c, 80, 40, 40}, "00", 14, kValueRed, center, page);
  label({W / 2 + c + 40, 80, c, 40}, text::localized("Myreport_Hr_info_bpm"), 14, kTextGrey,
        ui::TextAlign::Left, page);
  const char* kScaleImages[] = {"icon_color_scale1.png", "icon_color_scale2.png",
                                "icon_color_scale3.png", "icon_color_scale4.png",
                                "icon_color_scale5.png", "icon_color_scale6.png"};
  for (int i = 0; i < 6; ++i) {
    auto button = std::make_shared<ui::Button>(ui::Rect{10 + i * (b + 2), 130, b, 21});
    button->setTitle(text::localized(HeartRateBands::kBands[static_cast<size_t>(i)].key));
    button->titleLabel()->setFont(ui::Font::system(9));
    button->setBackgroundImage(ui::imageNamed(kScaleImages[i]));
    button->setSelected(false);
    page->addSubview(button);
  }
  // The limits between the bands, each under the edge of two cells.
  for (int i = 0; i < 5; ++i)
    label({10 + (i + 1) * (b + 2) - b / 2, 151, b, 21},
          HeartRateBands::limitText(static_cast<size_t>(i)), 12, kTextGrey, center, page);
  label({0, 191, W, 21}, text::localized("set_HEART_RATE"), 17, kTextGrey, center, page);
  label({10, 212, W - 20, 21}, text::localized("myReport_titleUnit_HR"), 10,
        ui::Color::rgb(128, 128, 128), ui::TextAlign::Left, page);
  // The bottom of the unit line, 212 + 21. draw_HR_Statistical puts the chart's top here, so it
  // must be set before the call below, which can already draw a cached reply.
  firstHeight = 233;
  // The handler ignores its argument, but the control is dereferenced to make the call, so
  // second_segmentedControl must exist before this page is built.
  myreport_HR_SecondSegmented(*second_segmentedControl);
}

void MyReportVC::draw_HR_Statistical(int64_t number, const base::Value& dataSource) {
  const double W = ui::Screen::width();
  // Only a successful reply with rows shows figures and reaches the chart; an error reply or
  // one without data leaves the page neutral.
  const bool rows = fillHeartRate(dataSource, *date_label_0);
  // Each draw makes a new chart. The old one has to leave the page before the member is
  // overwritten, or it would stay there as a subview beneath the new one.
  if (hr_View) hr_View->removeFromSuperview();
  hr_View = std::make_shared<HR_View>(ui::Rect{0, firstHeight, W, frame_View.height - firstHeight});
  hr_View->setBackgroundColor(ui::Color::white());
  hr_View->setNumber(number);
  // Without rows the chart is still built and added, just with no data source, so figures of an
  // earlier reply do not stay in view.
  if (rows) hr_View->setDataSource(dataSource);
  firstView->addSubview(hr_View);
  // Each fill points the share picture at its own page, so after several replies this names the
  // page drawn last, which need not be the one on display.
  shareSource = firstView;
}

void MyReportVC::CreateSecondView(const std::shared_ptr<ui::View>& page) {
  const double W = ui::Screen::width();
  const double L = (W - 82) / 2;
  const auto center = ui::TextAlign::Center, left = ui::TextAlign::Left;
  auto qd = QDBaseView::sharedInstance();
  date_label_1 = label({0, 0, W, 30}, ReportPanelText::nowText(), 13, kDateGrey, center, page);
  // No verdict before a report with recordings came.
  state_ECG_label = label({0, 30, W, 30}, kNeutral, 17, kTextGrey, center, page);
  ECG_Hr_label =
      label({0, 60, W, 30}, text::localized("ECG_Hr_label"), 15, kTextGrey, center, page);
  max_min_label =
      label({0, 90, W, 30}, text::localized("max_min_label"), 15, kTextGrey, center, page);
  // icon and text point at the members themselves, so the loop below fills first_imageView,
  // first_label and the rest, which the fill needs later.
  struct Legend {
    std::shared_ptr<ui::ImageView>* icon;
    std::shared_ptr<ui::Label>* text;
    double x, y;
    const char* key;
  };
  // Two columns and two rows, 21 points apart. At W = 320, L is 119: the left text runs from 41 to
  // 160, the right one from 181 to 301 less one point, ending 20 short of the edge.
  const Legend legends[] = {
      {&first_imageView, &first_label, 20, 120, "help_Sinus"},
      {&second_imageView, &second_label, W / 2, 120, "help_Tachycardia"},
      {&third_imageView, &third_label, 20, 141, "help_Arrhythmia"},
      {&four_imageView, &four_label, W / 2, 141, "help_Bradycardia"},
  };
  for (const auto& l : legends) {
    *l.icon = std::make_shared<ui::ImageView>();
    // The offset 2.625 is (21 - 15.75) / 2 and centres the icon in its 21 point row: at y = 120 it
    // covers 122.625 to 138.375.
    qd->createImageView(*l.icon, {l.x, l.y + 2.625, 15.75, 15.75}, ui::Color::clear(),
                        "icon_myreport_x.png", ui::ContentMode::ScaleAspectFit, page);
    *l.text = label({l.x + 21, l.y, L, 21}, text::localized(l.key), 17, kTextGrey, left, page);
  }
  // Stays last: the draw it can start reads the third icon's position and dereferences the labels
  // made above.
  myreport_ECG_SecondSegmented(*second_segmentedControl);
}

void MyReportVC::draw_ECG_Statistical_dataSource(const base::Value& dataSource) {
  const double W = ui::Screen::width();
  if (Ecg_View) Ecg_View->removeFromSuperview();
  // The chart is 200 points square, centred, and hangs below the legend: the third icon ends at
  // 141 + 2.625 + 15.75 = 159.375, so the top is 179.375. third_imageView must therefore exist.
  Ecg_View =
      std::make_shared<ECG_View>(ui::Rect{(W - 200) / 2, third_imageView->bottom() + 20, 200, 200});
  Ecg_View->setBackgroundColor(ui::Color::clear());
  secondView->addSubview(Ecg_View);
  // The labels and the chart are passed dereferenced, so the page must be built and the new chart
  // assigned before this call.
  fillEcg(dataSource, {*date_label_1,
                       *state_ECG_label,
                       *ECG_Hr_label,
                       *max_min_label,
                       {first_imageView, second_imageView, third_imageView, four_imageView},
                       *Ecg_View});
  shareSource = secondView;
}
