/*
 * Supplies one table of three label keys for both the drawn rows and matchText, so their row
 * indexes agree.
 */
#include "app/dashboard/MoodView.h"

#include "platform/text/Localization.h"

namespace {
constexpr std::array<const char*, 3> kRows{"groud_excitement", "groud_calm", "groud_depression"};
}

MoodView::MoodView(const ui::Rect& frame)
    : RowGaugeView(frame, Look{kRows, ui::Color::rgb(212, 241, 215), 0.6, 0.6}) {}

std::string MoodView::matchText(int row) const {
  return text::localized(kRows[row]);
}
