/*
 * Builds the phone block in three rows: the country button, then two rows that each pair a
 * dialling code with a number field. initWithFrame creates the view and calls build, which must
 * run before any layout because layoutSubviews uses the children. The block only shows and holds
 * text; its owner sets delegates, reads the fields and changes the codes.
 */
#include "app/account/RegisterPhoneView.h"

#include "platform/text/Localization.h"

namespace {

// Rows are 38 high with 12 between them, starting at 10: they cover 10 to 48, 60 to 98 and 110 to
// 148, inside the block's height of 160.
constexpr double kRow = 38;
constexpr double kCodeWidth = 60;
constexpr double kGap = 5;

std::shared_ptr<ui::TextField> numberField(const ui::Rect& frame, const std::string& placeholder) {
  auto tf = std::make_shared<ui::TextField>(frame);
  tf->setPlaceholder(text::localized(placeholder));
  tf->setBackgroundColor(ui::Color::white());
  tf->layer.cornerRadius = 5;
  tf->font = ui::Font::system(17);
  tf->keyboardType = ui::KeyboardType::NumberPad;
  return tf;
}

std::shared_ptr<ui::Label> codeLabel(const ui::Rect& frame) {
  auto l = std::make_shared<ui::Label>(frame);
  l->setText(RegisterPhoneView::kInitialCode);
  l->setTextColor(ui::Color::white());
  l->setFont(ui::Font::system(18));
  l->setTextAlignment(ui::TextAlign::Center);
  return l;
}

}  // namespace

// Use this instead of the bare constructor, which leaves the child pointers null.
std::shared_ptr<RegisterPhoneView> RegisterPhoneView::initWithFrame(const ui::Rect&) {
  auto v = std::make_shared<RegisterPhoneView>();
  v->build();
  return v;
}

RegisterPhoneView::RegisterPhoneView() : ui::View(ui::Rect{0, 0, kWidth, kHeight}) {}

void RegisterPhoneView::build() {
  selectAction = std::make_shared<ui::Button>(ui::Rect{0, 10, kWidth, kRow});
  selectAction->setTitle(kInitialCountry);
  selectAction->setTitleColor(ui::Color::rgb(60, 60, 60));
  selectAction->setBackgroundColor(ui::Color::white());
  selectAction->layer.cornerRadius = 5;
  addSubview(selectAction);

  double y = 10 + kRow + 12;
  areaLabel = codeLabel({0, y, kCodeWidth, kRow});
  // At the block's own width the field gets 315 - 60 - 5 = 250 points.
  phoneNumberTF =
      numberField({kCodeWidth + kGap, y, kWidth - kCodeWidth - kGap, kRow}, "reg_phone_number");
  y += kRow + 12;
  repeatAreaLabel = codeLabel({0, y, kCodeWidth, kRow});
  repeatPhoneTF =
      numberField({kCodeWidth + kGap, y, kWidth - kCodeWidth - kGap, kRow}, "reg_com_phone");
  for (auto& v : std::initializer_list<std::shared_ptr<ui::View>>{areaLabel, phoneNumberTF,
                                                                  repeatAreaLabel, repeatPhoneTF})
    addSubview(v);

  // Each field: a blank left view 7 points wide, shown always; content aspect fit.
  for (auto& tf : {phoneNumberTF, repeatPhoneTF}) {
    tf->leftView = std::make_shared<ui::View>(ui::Rect{10, 0, 7, tf->height()});
    tf->leftViewMode = ui::ViewMode::Always;
    tf->setContentMode(ui::ContentMode::ScaleAspectFit);
  }
}

// The owner may give a width other than kWidth: at 260 the button takes all 260 and each number
// field 260 - 60 - 5 = 195. The code labels keep their 60.
void RegisterPhoneView::layoutSubviews() {
  // The rows keep their places; the fields follow the block's width.
  double w = width();
  selectAction->setWidth(w);
  phoneNumberTF->setWidth(w - kCodeWidth - kGap);
  repeatPhoneTF->setWidth(w - kCodeWidth - kGap);
}
